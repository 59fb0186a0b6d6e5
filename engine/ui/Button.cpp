#include "engine/ui/Button.h"

#include "engine/scene/Sprite.h"

namespace engine {
namespace ui {

Button* Button::create() {
    auto* button = new Button();
    button->init();
    button->autorelease();
    return button;
}

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disableImage, TextureResType texType) {
    Button* button = create();
    button->loadTextures(normalImage, selectedImage, disableImage, texType);
    return button;
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType texType) {
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

void Button::loadTextureNormal(const std::string& normal, TextureResType texType) {
    replaceImage(&_buttonNormal, makeImage(normal, texType), -2);
    if (_buttonNormal) setContentSize(_buttonNormal->getContentSize());
    for (Node* image : {_buttonNormal, _buttonClicked, _buttonDisabled}) centreImage(image);
    updateLook();
}

void Button::loadTexturePressed(const std::string& selected, TextureResType texType) {
    replaceImage(&_buttonClicked, makeImage(selected, texType), -2);
    centreImage(_buttonClicked);
    updateLook();
}

void Button::loadTextureDisabled(const std::string& disabled, TextureResType texType) {
    replaceImage(&_buttonDisabled, makeImage(disabled, texType), -2);
    centreImage(_buttonDisabled);
    updateLook();
}

void Button::show(Node* image) {
    for (Node* each : {_buttonNormal, _buttonClicked, _buttonDisabled})
        if (each) each->setVisible(each == image);
}

void Button::onPressStateChangedToNormal() {
    show(_buttonNormal);
    scaleImage(_buttonNormal, 1.0f, 1.0f);
}

void Button::onPressStateChangedToPressed() {
    if (_buttonClicked) {
        show(_buttonClicked);
    } else {
        show(_buttonNormal);
        scaleImage(_buttonNormal, 1.0f + _zoomScale, 1.0f + _zoomScale);
    }
}

void Button::onPressStateChangedToDisabled() {
    show(_buttonDisabled ? _buttonDisabled : _buttonNormal);
    scaleImage(_buttonNormal, 1.0f, 1.0f);
}

}  // namespace ui
}  // namespace engine
