/*
 * Gives UTF-8 text measuring and drawing through one of two back ends: an Xlib font set when the
 * locale supports one, else the core "fixed" font. width and draw try the set first, then the
 * font. When neither loads, the ascent and height keep their defaults of 11 and 14.
 */
#include "platform/x11/XText.h"


namespace platform {
namespace x11 {

XText::XText(Display* display, int pixelSize, const std::string& family) : _display(display) {
    if (XSupportsLocale()) {
        // X font names have no room for '-', '*', '?' or ',' inside a field.
        std::string name;
        for (char c : family)
            if (c != '-' && c != '*' && c != '?' && c != ',') name += c;
        // A size of 14 gives "14-*" for the pixel and point fields; 0 gives "*-120", any pixel
        // size at 12 points.
        const std::string size = pixelSize > 0 ? std::to_string(pixelSize) + "-*" : "*-120";
        std::string pattern;
        // The pattern lists the requested family first, then any family, then "fixed", so a family
        // that cannot be found falls back.
        if (!name.empty()) pattern += "-*-" + name + "-medium-r-normal--" + size + "-*-*-*-*-*-*,";
        pattern += "-*-*-medium-r-normal--" + size + "-*-*-*-*-*-*,fixed";
        char** missing = nullptr;
        int missingCount = 0;
        char* fallback = nullptr;
        _set = XCreateFontSet(display, pattern.c_str(), &missing, &missingCount, &fallback);
        // Missing charsets do not stop the set from being used; only their list is freed.
        if (missing) XFreeStringList(missing);
    }
    if (_set) {
        XFontSetExtents* extents = XExtentsOfFontSet(_set);
        // The logical extent's y is negative above the baseline, so negating it gives the ascent.
        _ascent = -extents->max_logical_extent.y;
        _height = extents->max_logical_extent.height;
    } else {
        _font = XLoadQueryFont(display, "fixed");
        if (_font) {
            _ascent = _font->ascent;
            _height = _font->ascent + _font->descent;
        }
    }
}

XText::~XText() {
    if (_set) XFreeFontSet(_display, _set);
    if (_font) XFreeFont(_display, _font);
}

int XText::width(const std::string& text) const {
    if (_set) {
        XRectangle ink, logical;
        Xutf8TextExtents(_set, text.c_str(), static_cast<int>(text.size()), &ink, &logical);
        return logical.width;
    }
    // With no font at all, the width is estimated at 7 pixels per byte, so "abc" gives 21.
    return _font ? XTextWidth(_font, text.c_str(), static_cast<int>(text.size())) : static_cast<int>(text.size()) * 7;
}

void XText::draw(Drawable drawable, GC gc, int x, int baseline, const std::string& text) const {
    if (_set)
        Xutf8DrawString(_display, drawable, _set, gc, x, baseline, text.c_str(), static_cast<int>(text.size()));
    else
        XDrawString(_display, drawable, gc, x, baseline, text.c_str(), static_cast<int>(text.size()));
}

void XText::useIn(GC gc) const {
    if (_font) XSetFont(_display, gc, _font->fid);
}

}  // namespace x11
}  // namespace platform
