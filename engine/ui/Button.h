#pragma once
// A button: a normal, a pressed and a disabled image. While a touch holds it
// the pressed image shows (without one, the normal image is drawn a little
// larger; with the pressed action on, the pressed image and the title grow
// the same way in a short zoom); a disabled button shows its disabled image
// (or the normal one). The button takes the size of its normal image. A
// title, when it has one, is a label drawn over the images in the middle of
// the button.
//
// With nine-slice on, the images are sliced at their cap insets and drawn
// at the button's size: a 160 x 44 button made from a 40 x 40 image keeps
// the image's corners and stretches its edges and middle. Without it the
// images keep their own size in the middle of the button.
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/TextAlignment.h"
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

    /// Nine-slice on: the images are sliced and drawn at the button's size.
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    /// The cap insets of all three images (zero: thirds).
    void setCapInsets(const Rect& capInsets);
    void setCapInsetsNormalRenderer(const Rect& capInsets);
    void setCapInsetsPressedRenderer(const Rect& capInsets);
    void setCapInsetsDisabledRenderer(const Rect& capInsets);
    const Rect& getCapInsetsNormalRenderer() const { return _capInsetsNormal; }
    const Rect& getCapInsetsPressedRenderer() const { return _capInsetsPressed; }
    const Rect& getCapInsetsDisabledRenderer() const { return _capInsetsDisabled; }

    /// How much larger the normal image grows while pressed without a pressed image.
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }
    /// A short zoom of the pressed image and the title while pressed.
    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
    bool isPressedActionEnabled() const { return _pressedActionEnabled; }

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
    /// The title's label, made (empty) when the button has none yet.
    Label* getTitleLabel() { return titleLabel(); }
    /// Another label as the title (null takes the title away); a label
    /// that has a parent already is refused (logged).
    void setTitleLabel(Label* label);
    void setTitleAlignment(TextHAlignment hAlignment);
    void setTitleAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);

    void setContentSize(const Size& size) override;
    /// The normal image's own size (the title's without an image).
    Size getVirtualRendererSize() const override;
    /// The image shown now.
    Node* getVirtualRenderer() override;
    Size getNormalTextureSize() const;

    Scale9Sprite* getRendererNormal() const { return _buttonNormal; }
    Scale9Sprite* getRendererClicked() const { return _buttonClicked; }
    Scale9Sprite* getRendererDisabled() const { return _buttonDisabled; }

protected:
    Button() = default;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    Widget* createCloneInstance() override { return Button::create(); }
    void copySpecialProperties(Widget* model) override;
    /// Shows one image and hides the others.
    void show(Node* image);
    /// The title's label, made on first use.
    Label* titleLabel();
    /// Loads one image into its slot with its cap insets.
    void loadImage(RefPtr<Scale9Sprite>* slot, ImageSource* source, const Rect& capInsets,
                   const std::string& name, TextureResType texType);
    /// Places (and, sliced, sizes) the images and the title for the button's size.
    void layOut();
    /// Zooms a node to `scale` in a short action (pressed action) or at once.
    void zoom(Node* node, float scale, bool animated);

    RefPtr<Scale9Sprite> _buttonNormal;
    RefPtr<Scale9Sprite> _buttonClicked;
    RefPtr<Scale9Sprite> _buttonDisabled;
    ImageSource _normalSource, _pressedSource, _disabledSource;
    bool _scale9Enabled = false;
    bool _pressedActionEnabled = false;
    Rect _capInsetsNormal, _capInsetsPressed, _capInsetsDisabled;
    float _zoomScale = 0.1f;
    RefPtr<Label> _titleRenderer;  // a child, held as well
    Color3B _titleColor{255, 255, 255};
    float _titleFontSize = 14;
    std::string _titleFontName;
};

}  // namespace ui
}  // namespace engine
