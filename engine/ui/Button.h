#pragma once
// A button: a normal, a pressed and a disabled image. While a touch holds it
// the pressed image shows (without one, the normal image is drawn a little
// larger); a disabled button shows its disabled image (or the normal one).
// The button takes the size of its normal image. A title, when it has one,
// is a label drawn over the images in the middle of the button.
#include "engine/base/RefPtr.h"
#include <string>

#include "engine/ui/Widget.h"

namespace engine {

class Label;

namespace ui {

class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                          const std::string& disableImage = "", TextureResType texType = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled = "",
                      TextureResType texType = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& normal, TextureResType texType = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& selected, TextureResType texType = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& disabled, TextureResType texType = TextureResType::LOCAL);

    /// How much larger the normal image grows while pressed without a pressed image.
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    void setTitleText(const std::string& text);
    /// "" while the button has no title.
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const { return _titleColor; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return _titleFontSize; }
    /// A system font's family name ("" is the system's sans-serif).
    void setTitleFontName(const std::string& name);
    const std::string& getTitleFontName() const { return _titleFontName; }
    /// The title's label; null until a title is set.
    Label* getTitleRenderer() const { return _titleRenderer; }

    void setContentSize(const Size& size) override;

    Node* getRendererNormal() const { return _buttonNormal; }
    Node* getRendererClicked() const { return _buttonClicked; }
    Node* getRendererDisabled() const { return _buttonDisabled; }

protected:
    Button() = default;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    /// Shows one image and hides the others.
    void show(Node* image);
    /// The title's label, made on first use.
    Label* titleLabel();

    RefPtr<Node> _buttonNormal;
    RefPtr<Node> _buttonClicked;
    RefPtr<Node> _buttonDisabled;
    float _zoomScale = 0.1f;
    RefPtr<Label> _titleRenderer;  // a child, held as well
    Color3B _titleColor{255, 255, 255};
    float _titleFontSize = 14;
    std::string _titleFontName;
};

}  // namespace ui
}  // namespace engine
