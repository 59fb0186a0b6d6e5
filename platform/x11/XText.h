#pragma once
// UTF-8 text on an X11 drawable: a font set where the locale supports one,
// else the server's core "fixed" font.
#include <X11/Xlib.h>

#include <string>

namespace platform {
namespace x11 {

class XText {
public:
    /// `pixelSize` 0: the font set's default size; `family` empty: any
    /// family (one that cannot be found falls back to any).
    explicit XText(Display* display, int pixelSize = 0, const std::string& family = std::string());
    ~XText();
    XText(const XText&) = delete;
    XText& operator=(const XText&) = delete;

    int width(const std::string& text) const;
    void draw(Drawable drawable, GC gc, int x, int baseline, const std::string& text) const;
    /// Makes `gc` draw with the core font (a font set needs nothing).
    void useIn(GC gc) const;
    int ascent() const { return _ascent; }
    int height() const { return _height; }

private:
    Display* _display;
    XFontSet _set = nullptr;
    XFontStruct* _font = nullptr;
    int _ascent = 11;
    int _height = 14;
};

}  // namespace x11
}  // namespace platform
