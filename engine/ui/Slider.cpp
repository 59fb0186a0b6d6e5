/*
 * Builds a slider widget from a bar image, an optional progress bar and a ball node that carries
 * up to three images (normal, pressed, disabled). Changes to textures, size, nine-slice or
 * percentage end in layOut, which puts the ball at the percentage's fraction of the width and
 * stretches or squeezes the progress bar up to it. Touches convert the touch point into the
 * slider's own space, map its x to a percentage through percentAt, and report each step through
 * the callback. Each image's file and type are kept, so copySpecialProperties can reload the same
 * files into a clone.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace ui {

Slider* Slider::create() {
    auto* slider = new Slider();
    slider->init();
    slider->autorelease();
    return slider;
}

Slider* Slider::create(const std::string& barTextureName, const std::string& normalBallTextureName,
                       TextureResType resType) {
    Slider* slider = create();
    slider->loadBarTexture(barTextureName, resType);
    slider->loadSlidBallTextures(normalBallTextureName, "", "", resType);
    return slider;
}

bool Slider::init() {
    if (!Widget::init()) return false;
    // The ball is a bare container with a centre anchor, so its position is the middle of the ball
    // images; z order 2 draws it over lower-ordered children.
    _ball = Node::create();
    _ball->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(_ball, 2);
    setTouchEnabled(true);
    return true;
}

void Slider::emitEvent(EventType type) { emitWidgetEvent(_callback, static_cast<Ref*>(this), type); }

void Slider::loadBarTexture(const std::string& fileName, TextureResType resType) {
    replaceImage(&_bar, makeSlicedImage(fileName, resType), -1);
    // The source is recorded only when an image was made and cleared otherwise, so a clone never
    // reloads a file that failed.
    _barSource = _bar ? ImageSource{fileName, resType} : ImageSource{};
    if (_bar) {
        // A new image does not carry the old insets, so the stored bar insets are applied again.
        _bar->setCapInsets(_capInsetsBar);
        // Unsliced, the slider takes the bar's size; sliced, the bar takes the slider's.
        if (!_scale9Enabled || (_contentSize.width <= 0 && _contentSize.height <= 0))
            setContentSize(_bar->getOriginalSize());
    }
    // The bar must be centred and the ball placed again for the new image and possibly new size.
    layOut();
}

void Slider::loadProgressBarTexture(const std::string& fileName, TextureResType resType) {
    replaceImage(&_progressBar, makeSlicedImage(fileName, resType), 0);
    _progressBarSource = _progressBar ? ImageSource{fileName, resType} : ImageSource{};
    if (_progressBar) _progressBar->setCapInsets(_capInsetsProgressBar);
    layOut();
}

void Slider::setScale9Enabled(bool enabled) {
    // An unchanged setting returns early and skips the relayout.
    if (enabled == _scale9Enabled) return;
    _scale9Enabled = enabled;
    layOut();
}

void Slider::setCapInsets(const Rect& capInsets) {
    setCapInsetsBarRenderer(capInsets);
    setCapInsetProgressBarRenderer(capInsets);
}

void Slider::setCapInsetsBarRenderer(const Rect& capInsets) {
    _capInsetsBar = capInsets;
    if (_bar) _bar->setCapInsets(capInsets);
}

void Slider::setCapInsetProgressBarRenderer(const Rect& capInsets) {
    _capInsetsProgressBar = capInsets;
    if (_progressBar) _progressBar->setCapInsets(capInsets);
}

void Slider::setContentSize(const Size& size) {
    // The base size is set first because layOut reads _contentSize.
    Widget::setContentSize(size);
    layOut();
}

Size Slider::getVirtualRendererSize() const { return _bar ? _bar->getOriginalSize() : Size(); }

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled, TextureResType texType) {
    loadBall(ImageSource{normal, texType}, ImageSource{pressed, texType}, ImageSource{disabled, texType});
}

void Slider::loadBall(const ImageSource& normal, const ImageSource& pressed, const ImageSource& disabled) {
    _ballNormalSource = normal;
    _ballPressedSource = pressed;
    _ballDisabledSource = disabled;
    // Old images leave the ball node and their slots are cleared, so an empty name leaves no stale
    // image behind.
    for (RefPtr<Node>* slot : {&_ballNormal, &_ballPressed, &_ballDisabled}) {
        if (*slot) _ball->removeChild(*slot, true);
        *slot = nullptr;
    }
    _ballNormal = makeImage(normal.name, normal.type);
    _ballPressed = makeImage(pressed.name, pressed.type);
    _ballDisabled = makeImage(disabled.name, disabled.type);
    Size ballSize;
    // The ball's size is the largest width and height among its images: a 20x30 normal and a 24x24
    // pressed image give 24x30.
    for (Node* image : {_ballNormal, _ballPressed, _ballDisabled}) {
        if (!image) continue;
        _ball->addChild(image);
        ballSize.width = std::max(ballSize.width, image->getContentSize().width);
        ballSize.height = std::max(ballSize.height, image->getContentSize().height);
    }
    _ball->setContentSize(ballSize);
    // All images are centred in that box so they overlap at the ball's middle.
    for (Node* image : {_ballNormal, _ballPressed, _ballDisabled}) {
        if (!image) continue;
        image->setAnchorPoint(Vec2(0.5f, 0.5f));
        image->setPosition(ballSize.width / 2, ballSize.height / 2);
    }
    layOut();
    updateLook();
}

void Slider::loadSlidBallTextureNormal(const std::string& normal, TextureResType texType) {
    // All three images are rebuilt, but the other two keep their stored sources.
    loadBall(ImageSource{normal, texType}, _ballPressedSource, _ballDisabledSource);
}

void Slider::loadSlidBallTexturePressed(const std::string& pressed, TextureResType texType) {
    loadBall(_ballNormalSource, ImageSource{pressed, texType}, _ballDisabledSource);
}

void Slider::loadSlidBallTextureDisabled(const std::string& disabled, TextureResType texType) {
    loadBall(_ballNormalSource, _ballPressedSource, ImageSource{disabled, texType});
}

void Slider::setMaxPercent(int percent) {
    // The maximum is kept at 1 or more so layOut and percentAt never divide by zero; the
    // percentage is clamped again, so 80 becomes 50 when the maximum drops to 50.
    _maxPercent = std::max(1, percent);
    setPercent(_percent);
}

void Slider::setPercent(int percent) {
    // Clamped to 0..max: -5 gives 0, and 150 with a maximum of 100 gives 100.
    _percent = std::max(0, std::min(_maxPercent, percent));
    layOut();
}

void Slider::layOut() {
    // With a percentage of 25, a maximum of 100 and a width of 200, the fraction is 0.25 and the
    // ball sits at x = 50, halfway up.
    const float fraction = static_cast<float>(_percent) / static_cast<float>(_maxPercent);
    const float x = _contentSize.width * fraction;
    if (_ball) _ball->setPosition(x, _contentSize.height / 2);
    if (_bar) {
        centreImage(_bar);
        _bar->setScale9Enabled(_scale9Enabled);
        // Sliced, the bar is drawn at the slider's size; unsliced, at its own.
        _bar->setPreferredSize(_scale9Enabled ? _contentSize : _bar->getOriginalSize());
    }
    if (_progressBar) {
        // The progress bar grows from the left end up to the ball: squeezed,
        // or sliced and drawn as long as that.
        _progressBar->setAnchorPoint(Vec2(0, 0.5f));
        _progressBar->setPosition(0, _contentSize.height / 2);
        _progressBar->setScale9Enabled(_scale9Enabled);
        if (_scale9Enabled) {
            // Sliced, the progress bar is drawn x long (50 in the example above) at full scale.
            _progressBar->setPreferredSize(Size(x, _contentSize.height));
            scaleImage(_progressBar, 1.0f, 1.0f);
        } else {
            _progressBar->setPreferredSize(_progressBar->getOriginalSize());
            // Unsliced, it keeps its own size and is squeezed to the fraction's width.
            scaleImage(_progressBar, fraction, 1.0f);
        }
    }
}

void Slider::copySpecialProperties(Widget* model) {
    auto* slider = dynamic_cast<Slider*>(model);
    if (!slider) return;
    _capInsetsBar = slider->_capInsetsBar;
    _capInsetsProgressBar = slider->_capInsetsProgressBar;
    // Insets and nine-slice are copied before the textures load, so the loaders apply them.
    _scale9Enabled = slider->_scale9Enabled;
    loadBarTexture(slider->_barSource.name, slider->_barSource.type);
    loadProgressBarTexture(slider->_progressBarSource.name, slider->_progressBarSource.type);
    loadBall(slider->_ballNormalSource, slider->_ballPressedSource, slider->_ballDisabledSource);
    // The maximum is set before setPercent so the copied percentage is clamped against it.
    _maxPercent = slider->_maxPercent;
    setPercent(slider->_percent);
}

int Slider::percentAt(const Vec2& local) const {
    // With no width there is no position to map, so the current percentage stands.
    if (_contentSize.width <= 0) return _percent;
    // x is cut to the slider's ends: x = 130 on a width of 200 with a maximum of 100 gives 0.65,
    // so 65; x = -10 gives 0.
    const float fraction = std::max(0.0f, std::min(1.0f, local.x / _contentSize.width));
    return static_cast<int>(std::lround(fraction * static_cast<float>(_maxPercent)));
}

bool Slider::hitTest(const Vec2& worldPoint) const {
    if (_ball) {
        const Vec2 onBall = _ball->convertToNodeSpace(worldPoint);
        const Size& size = _ball->getContentSize();
        // The ball's own box counts as a hit, so parts of the ball outside the widget's area can
        // still be pressed.
        if (Rect(0, 0, size.width, size.height).containsPoint(onBall)) return true;
    }
    return Widget::hitTest(worldPoint);
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event)) return false;
    // The retain and release pair keeps the slider alive while callbacks run, even if one of them
    // removes it.
    retain();
    // Pressing anywhere on the slider jumps the ball to that point.
    setPercent(percentAt(convertToNodeSpace(_touchBeganPosition)));
    emitEvent(EventType::ON_SLIDEBALL_DOWN);
    // The change is reported on every press, even when the percentage stays the same.
    emitEvent(EventType::ON_PERCENTAGE_CHANGED);
    release();
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event*) {
    retain();
    _touchMovePosition = touch->getLocation();
    // Each move maps the touch's current location to a percentage, so a drag past either end holds
    // at 0 or the maximum.
    setPercent(percentAt(convertToNodeSpace(_touchMovePosition)));
    emitEvent(EventType::ON_PERCENTAGE_CHANGED);
    release();
}

void Slider::onTouchEnded(Touch* touch, Event* event) {
    retain();
    Widget::onTouchEnded(touch, event);
    emitEvent(EventType::ON_SLIDEBALL_UP);
    release();
}

void Slider::onTouchCancelled(Touch* touch, Event* event) {
    retain();
    Widget::onTouchCancelled(touch, event);
    emitEvent(EventType::ON_SLIDEBALL_CANCEL);
    release();
}

void Slider::onPressStateChangedToNormal() {
    if (_ballNormal) _ballNormal->setVisible(true);
    if (_ballPressed) _ballPressed->setVisible(false);
    if (_ballDisabled) _ballDisabled->setVisible(false);
}

void Slider::onPressStateChangedToPressed() {
    // Without a pressed image the state change alters nothing, so the normal image stays shown.
    if (!_ballPressed) return;
    if (_ballNormal) _ballNormal->setVisible(false);
    _ballPressed->setVisible(true);
    if (_ballDisabled) _ballDisabled->setVisible(false);
}

void Slider::onPressStateChangedToDisabled() {
    // Without a disabled image the images stay as they are.
    if (!_ballDisabled) return;
    if (_ballNormal) _ballNormal->setVisible(false);
    if (_ballPressed) _ballPressed->setVisible(false);
    _ballDisabled->setVisible(true);
}

}  // namespace ui
}  // namespace engine
