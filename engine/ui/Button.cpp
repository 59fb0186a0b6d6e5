/*
 * Builds a button from up to three nine-slice images and an optional title label. Each loadTexture
 * call goes through loadImage, which swaps the image in its slot and records its name and type. It
 * then calls layOut to centre the images and title, sizing the images to the button when
 * nine-slice is on, and then updateLook. The press-state overrides use show to pick the one
 * visible image and zoom to scale images and title. Because sources and cap insets are recorded,
 * copySpecialProperties can rebuild the same images on a clone instead of sharing the model's
 * nodes.
 */
#include "engine/ui/Button.h"

#include "engine/actions/ActionTransforms.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine {
namespace ui {

namespace {

// How long the pressed action's zoom takes, in seconds.
constexpr float kZoomTime = 0.05f;
// Tells the zoom's action apart from a script's actions on the same node.
constexpr int kZoomActionTag = 0x5A00;

}  // namespace

Button* Button::create() {
    auto* button = new Button();
    button->init();
    button->autorelease();
    return button;
}

// The default empty names for the pressed and disabled images go straight to loadTextures, so what
// they yield is up to makeSlicedImage.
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
    // Each load lays out and calls updateLook on its own, so this work runs three times.
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

void Button::loadImage(RefPtr<Scale9Sprite>* slot, ImageSource* source, const Rect& capInsets,
                       const std::string& name, TextureResType texType) {
    // Z order -2 keeps every image below the title, which is added at 1. A source is recorded only
    // when an image was made, so a failed or empty load leaves an empty source for a clone to
    // copy.
    replaceImage(slot, makeSlicedImage(name, texType), -2);
    *source = *slot ? ImageSource{name, texType} : ImageSource{};
    // Insets and slicing apply only to an image that exists; the stored insets stay for the next
    // load.
    if (!*slot) return;
    (*slot)->setCapInsets(capInsets);
    (*slot)->setScale9Enabled(_scale9Enabled);
}

// With slicing off the button takes the image's size. With slicing on it does so only while both
// sides are still zero or less. For example, a 0 x 0 sliced button with a 40 x 40 image becomes 40
// x 40. A 160 x 44 one stays that size and layOut stretches the image. A 0 x 44 one keeps 0 x 44,
// because only one side is unset.
void Button::loadTextureNormal(const std::string& normal, TextureResType texType) {
    loadImage(&_buttonNormal, &_normalSource, _capInsetsNormal, normal, texType);
    // Unsliced, the button takes the image's size; sliced, the image takes the button's.
    if (_buttonNormal && (!_scale9Enabled || (_contentSize.width <= 0 && _contentSize.height <= 0)))
        setContentSize(_buttonNormal->getOriginalSize());
    // Needed even though setContentSize lays out, since that call is skipped when a sliced button
    // already has a size.
    layOut();
    updateLook();
}

// Pressed and disabled images never change the button's size.
void Button::loadTexturePressed(const std::string& selected, TextureResType texType) {
    loadImage(&_buttonClicked, &_pressedSource, _capInsetsPressed, selected, texType);
    layOut();
    updateLook();
}

void Button::loadTextureDisabled(const std::string& disabled, TextureResType texType) {
    loadImage(&_buttonDisabled, &_disabledSource, _capInsetsDisabled, disabled, texType);
    layOut();
    updateLook();
}

void Button::setScale9Enabled(bool enabled) {
    // An unchanged setting returns before any image or layout work.
    if (enabled == _scale9Enabled) return;
    _scale9Enabled = enabled;
    for (Scale9Sprite* image : {_buttonNormal.get(), _buttonClicked.get(), _buttonDisabled.get()})
        if (image) {
            image->setScale9Enabled(enabled);
            // Unsliced, an image is drawn at its own size again.
            if (!enabled) image->setContentSize(image->getOriginalSize());
        }
    // With slicing on, this stretches the images to the button; the button's own size is left as
    // it is.
    layOut();
}

// Insets are stored even with no image loaded, so a later load applies them.
void Button::setCapInsets(const Rect& capInsets) {
    setCapInsetsNormalRenderer(capInsets);
    setCapInsetsPressedRenderer(capInsets);
    setCapInsetsDisabledRenderer(capInsets);
}

void Button::setCapInsetsNormalRenderer(const Rect& capInsets) {
    _capInsetsNormal = capInsets;
    if (_buttonNormal) _buttonNormal->setCapInsets(capInsets);
}

void Button::setCapInsetsPressedRenderer(const Rect& capInsets) {
    _capInsetsPressed = capInsets;
    if (_buttonClicked) _buttonClicked->setCapInsets(capInsets);
}

void Button::setCapInsetsDisabledRenderer(const Rect& capInsets) {
    _capInsetsDisabled = capInsets;
    if (_buttonDisabled) _buttonDisabled->setCapInsets(capInsets);
}

// Every resize re-lays out, so sliced images follow the button's size.
void Button::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    layOut();
}

// Images are sized only when sliced; unsliced ones keep the size setScale9Enabled or the load gave
// them.
void Button::layOut() {
    for (Scale9Sprite* image : {_buttonNormal.get(), _buttonClicked.get(), _buttonDisabled.get()}) {
        if (!image) continue;
        centreImage(image);
        if (_scale9Enabled) image->setPreferredSize(_contentSize);
    }
    centreImage(_titleRenderer);
}

Size Button::getNormalTextureSize() const { return _buttonNormal ? _buttonNormal->getOriginalSize() : Size(); }

// A button with only a title measures by its label, and one with neither by its own size.
Size Button::getVirtualRendererSize() const {
    if (_buttonNormal) return _buttonNormal->getOriginalSize();
    if (_titleRenderer) return _titleRenderer->getContentSize();
    return _contentSize;
}

// Disabled wins over pressed, each only if loaded; the normal image, possibly null, is the
// fallback.
Node* Button::getVirtualRenderer() {
    if (!_enabled && _buttonDisabled) return _buttonDisabled;
    if (_highlighted && _buttonClicked) return _buttonClicked;
    return _buttonNormal;
}

// The stored font name, size and colour are applied at creation, so setters called before the
// first title still count. Callers check for null in case creation fails.
Label* Button::titleLabel() {
    if (_titleRenderer) return _titleRenderer;
    _titleRenderer = Label::createWithSystemFont("", _titleFontName, _titleFontSize);
    if (!_titleRenderer) return nullptr;
    _titleRenderer->setTextColor(Color4B(_titleColor));
    addChild(_titleRenderer, 1);  // over the images
    centreImage(_titleRenderer);
    return _titleRenderer;
}

// The same label returns before the parent check, since its parent is this button. A label that
// already has a parent is refused, so it is never added twice.
void Button::setTitleLabel(Label* label) {
    if (label == _titleRenderer) return;
    if (label && label->getParent()) {
        log("Button::setTitleLabel: the label is in the scene already; the title stays");
        return;
    }
    if (_titleRenderer) removeChild(_titleRenderer, true);
    _titleRenderer = label;
    if (!label) return;
    addChild(label, 1);
    centreImage(label);
}

// Creates an empty title label if there is none, so alignment alone adds one.
void Button::setTitleAlignment(TextHAlignment hAlignment) {
    if (Label* label = titleLabel()) label->setHorizontalAlignment(hAlignment);
}

void Button::setTitleAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (Label* label = titleLabel()) label->setAlignment(hAlignment, vAlignment);
}

// Without a label the current text reads as "", so setting "" creates no label.
void Button::setTitleText(const std::string& text) {
    if (text == getTitleText()) return;
    if (Label* label = titleLabel()) label->setString(text);
}

std::string Button::getTitleText() const { return _titleRenderer ? _titleRenderer->getString() : std::string(); }

void Button::setTitleColor(const Color3B& color) {
    _titleColor = color;
    if (_titleRenderer) _titleRenderer->setTextColor(Color4B(color));
}

void Button::setTitleFontSize(float size) {
    _titleFontSize = size;
    if (_titleRenderer) _titleRenderer->setSystemFontSize(size);
}

void Button::setTitleFontName(const std::string& name) {
    _titleFontName = name;
    if (_titleRenderer) _titleRenderer->setSystemFontName(name);
}

// Each loaded image is visible only if it is `image`; null hides all three. The title is not
// touched.
void Button::show(Node* image) {
    for (Node* each : {_buttonNormal.get(), _buttonClicked.get(), _buttonDisabled.get()})
        if (each) each->setVisible(each == image);
}

// Only the tagged zoom is stopped first, so press and release in quick succession don't leave two
// zooms on the node while a script's actions on it keep running. A node that isn't running is
// scaled at once. For example, with _zoomScale 0.1 the pressed scale is 1.1, reached over 0.05 s.
void Button::zoom(Node* node, float scale, bool animated) {
    if (!node) return;
    node->stopActionByTag(kZoomActionTag);
    if (!animated || !node->isRunning()) {
        node->setScale(scale);
        return;
    }
    Action* action = ScaleTo::create(kZoomTime, scale);
    action->setTag(kZoomActionTag);
    node->runAction(action);
}

// The normal image snaps back every time because a press without a pressed image enlarged it.
void Button::onPressStateChangedToNormal() {
    show(_buttonNormal);
    zoom(_buttonNormal, 1.0f, false);
    if (_pressedActionEnabled) {
        zoom(_buttonClicked, 1.0f, false);
        zoom(_titleRenderer, 1.0f, true);
    }
}

// Without a pressed image, the normal image grows at once whether or not the pressed action is on;
// with 0.1 it is drawn at 1.1.
void Button::onPressStateChangedToPressed() {
    if (_buttonClicked) {
        show(_buttonClicked);
        if (_pressedActionEnabled) {
            zoom(_buttonClicked, 1.0f + _zoomScale, true);
            zoom(_titleRenderer, 1.0f + _zoomScale, true);
        }
    } else {
        show(_buttonNormal);
        zoom(_buttonNormal, 1.0f + _zoomScale, false);
        if (_pressedActionEnabled) zoom(_titleRenderer, 1.0f + _zoomScale, true);
    }
}

// Everything snaps back without animation, including the title.
void Button::onPressStateChangedToDisabled() {
    show(_buttonDisabled ? _buttonDisabled : _buttonNormal);
    zoom(_buttonNormal, 1.0f, false);
    if (_pressedActionEnabled) {
        zoom(_buttonClicked, 1.0f, false);
        zoom(_titleRenderer, 1.0f, false);
    }
}

// Insets and slicing are copied before the textures so loadImage applies them to the new images.
void Button::copySpecialProperties(Widget* model) {
    auto* button = dynamic_cast<Button*>(model);
    if (!button) return;
    _capInsetsNormal = button->_capInsetsNormal;
    _capInsetsPressed = button->_capInsetsPressed;
    _capInsetsDisabled = button->_capInsetsDisabled;
    setScale9Enabled(button->_scale9Enabled);
    loadTextureNormal(button->_normalSource.name, button->_normalSource.type);
    loadTexturePressed(button->_pressedSource.name, button->_pressedSource.type);
    loadTextureDisabled(button->_disabledSource.name, button->_disabledSource.type);
    _zoomScale = button->_zoomScale;
    _pressedActionEnabled = button->_pressedActionEnabled;
    _titleColor = button->_titleColor;
    _titleFontSize = button->_titleFontSize;
    _titleFontName = button->_titleFontName;
    // Font fields are assigned above, so a label titleLabel makes here starts with them.
    if (Label* title = button->getTitleRenderer()) {
        if (Label* label = titleLabel()) {
            label->setString(title->getString());
            label->setAlignment(title->getHorizontalAlignment(), title->getVerticalAlignment());
        }
    }
}

}  // namespace ui
}  // namespace engine
