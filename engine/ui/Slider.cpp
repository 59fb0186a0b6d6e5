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
    _ball = Node::create();
    _ball->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(_ball, 2);
    setTouchEnabled(true);
    return true;
}

void Slider::emitEvent(EventType type) { emitWidgetEvent(_callback, static_cast<Ref*>(this), type); }

void Slider::loadBarTexture(const std::string& fileName, TextureResType resType) {
    replaceImage(&_bar, makeImage(fileName, resType), -1);
    if (_bar) setContentSize(_bar->getContentSize());
    layOut();
}

void Slider::loadProgressBarTexture(const std::string& fileName, TextureResType resType) {
    replaceImage(&_progressBar, makeImage(fileName, resType), 0);
    layOut();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled, TextureResType texType) {
    for (RefPtr<Node>* slot : {&_ballNormal, &_ballPressed, &_ballDisabled}) {
        if (*slot) _ball->removeChild(*slot, true);
        *slot = nullptr;
    }
    _ballNormal = makeImage(normal, texType);
    _ballPressed = makeImage(pressed, texType);
    _ballDisabled = makeImage(disabled, texType);
    Size ballSize;
    for (Node* image : {_ballNormal, _ballPressed, _ballDisabled}) {
        if (!image) continue;
        _ball->addChild(image);
        ballSize.width = std::max(ballSize.width, image->getContentSize().width);
        ballSize.height = std::max(ballSize.height, image->getContentSize().height);
    }
    _ball->setContentSize(ballSize);
    for (Node* image : {_ballNormal, _ballPressed, _ballDisabled}) {
        if (!image) continue;
        image->setAnchorPoint(Vec2(0.5f, 0.5f));
        image->setPosition(ballSize.width / 2, ballSize.height / 2);
    }
    layOut();
    updateLook();
}

void Slider::setMaxPercent(int percent) {
    _maxPercent = std::max(1, percent);
    setPercent(_percent);
}

void Slider::setPercent(int percent) {
    _percent = std::max(0, std::min(_maxPercent, percent));
    layOut();
}

void Slider::layOut() {
    const float fraction = static_cast<float>(_percent) / static_cast<float>(_maxPercent);
    const float x = _contentSize.width * fraction;
    if (_ball) _ball->setPosition(x, _contentSize.height / 2);
    if (_bar) centreImage(_bar);
    if (_progressBar) {
        // The progress bar grows from the left end up to the ball.
        _progressBar->setAnchorPoint(Vec2(0, 0.5f));
        _progressBar->setPosition(0, _contentSize.height / 2);
        scaleImage(_progressBar, fraction, 1.0f);
    }
}

int Slider::percentAt(const Vec2& local) const {
    if (_contentSize.width <= 0) return _percent;
    const float fraction = std::max(0.0f, std::min(1.0f, local.x / _contentSize.width));
    return static_cast<int>(std::lround(fraction * static_cast<float>(_maxPercent)));
}

bool Slider::hitTest(const Vec2& worldPoint) const {
    if (_ball) {
        const Vec2 onBall = _ball->convertToNodeSpace(worldPoint);
        const Size& size = _ball->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(onBall)) return true;
    }
    return Widget::hitTest(worldPoint);
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event)) return false;
    retain();
    setPercent(percentAt(convertToNodeSpace(_touchBeganPosition)));
    emitEvent(EventType::ON_SLIDEBALL_DOWN);
    emitEvent(EventType::ON_PERCENTAGE_CHANGED);
    release();
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event*) {
    retain();
    _touchMovePosition = touch->getLocation();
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
    if (!_ballPressed) return;
    if (_ballNormal) _ballNormal->setVisible(false);
    _ballPressed->setVisible(true);
    if (_ballDisabled) _ballDisabled->setVisible(false);
}

void Slider::onPressStateChangedToDisabled() {
    if (!_ballDisabled) return;
    if (_ballNormal) _ballNormal->setVisible(false);
    if (_ballPressed) _ballPressed->setVisible(false);
    _ballDisabled->setVisible(true);
}

}  // namespace ui
}  // namespace engine
