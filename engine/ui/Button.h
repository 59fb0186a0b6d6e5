#pragma once
// A button: a normal, a pressed and a disabled image. While a touch holds it
// the pressed image shows (without one, the normal image is drawn a little
// larger); a disabled button shows its disabled image (or the normal one).
// The button takes the size of its normal image.
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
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

    Node* _buttonNormal = nullptr;
    Node* _buttonClicked = nullptr;
    Node* _buttonDisabled = nullptr;
    float _zoomScale = 0.1f;
};

}  // namespace ui
}  // namespace engine
