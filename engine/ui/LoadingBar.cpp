/*
 * Builds a progress bar from one image. A progress timer of type BAR draws the part of the image
 * up to the percentage, and a nine-slice copy of the same image is shown in its place when
 * nine-slice is on. Every change of image, direction, size or size adaptation goes through layOut,
 * which sizes the widget, shows one of the two nodes and places and scales it. The texture's name
 * and type are kept so that a clone can load the same image again.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>

#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace ui {

LoadingBar* LoadingBar::create() {
    auto* bar = new LoadingBar();
    bar->init();
    bar->autorelease();
    return bar;
}

LoadingBar* LoadingBar::create(const std::string& textureName, float percentage) {
    return create(textureName, TextureResType::LOCAL, percentage);
}

LoadingBar* LoadingBar::create(const std::string& textureName, TextureResType texType, float percentage) {
    LoadingBar* bar = create();
    bar->loadTexture(textureName, texType);
    // The percentage is set after the texture because loadTexture makes the timer that setPercent
    // passes it to.
    bar->setPercent(percentage);
    return bar;
}

bool LoadingBar::init() {
    if (!Widget::init()) return false;
    // Ignoring size from the start makes the bar take its image's size until size adaptation is
    // turned off.
    _ignoreSize = true;
    return true;
}

void LoadingBar::loadTexture(const std::string& texture, TextureResType texType) {
    // Only a Sprite can feed a progress timer; any other image, or none, leaves the timer, the
    // kept source and the sliced bar all empty.
    auto* sprite = dynamic_cast<Sprite*>(makeImage(texture, texType));
    ProgressTimer* bar = sprite ? ProgressTimer::create(sprite) : nullptr;
    if (bar) bar->setType(ProgressTimer::Type::BAR);
    replaceImage(&_bar, bar, -1);
    _source = bar ? ImageSource{texture, texType} : ImageSource{};
    replaceImage(&_slicedBar, bar ? makeSlicedImage(texture, texType) : nullptr, -1);
    if (_slicedBar) _slicedBar->setCapInsets(_capInsets);
    layOut();
}

void LoadingBar::setPercent(float percent) {
    // Clamped first: 150 becomes 100 and -5 becomes 0. Only the sliced bar's width depends on the
    // percentage, so only it needs a new layout.
    _percent = std::min(100.0f, std::max(0.0f, percent));
    if (_bar) _bar->setPercentage(_percent);
    if (_slicedBar && _scale9Enabled) layOut();
}

void LoadingBar::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    if (_slicedBar) _slicedBar->setCapInsets(capInsets);
}

Node* LoadingBar::getVirtualRenderer() {
    if (_scale9Enabled && _slicedBar) return _slicedBar;
    return _bar;
}

Size LoadingBar::getVirtualRendererSize() const { return _bar ? _bar->getContentSize() : Size(); }

void LoadingBar::setDirection(Direction direction) {
    _direction = direction;
    layOut();
}

void LoadingBar::setScale9Enabled(bool enabled) {
    _scale9Enabled = enabled;
    // Nine-slice on turns size adaptation off and off turns it on; the override called here runs
    // layOut.
    ignoreContentAdaptWithSize(!enabled);
}

void LoadingBar::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    layOut();
}

void LoadingBar::setContentSize(const Size& size) {
    _customSize = size;
    layOut();
}

void LoadingBar::layOut() {
    const Size own = _bar ? _bar->getContentSize() : Size();
    // With size ignored the widget is the image's size; otherwise it is the size last given to
    // setContentSize.
    Widget::setContentSize(_ignoreSize ? own : _customSize);
    if (!_bar) return;
    const bool sliced = _scale9Enabled && _slicedBar;
    _bar->setVisible(!sliced);
    if (_slicedBar) {
        _slicedBar->setVisible(sliced);
        // Sliced, the whole image is drawn as long as the percentage, from the chosen end.
        const bool fromRight = _direction == Direction::RIGHT;
        _slicedBar->setScale9Enabled(true);
        _slicedBar->setAnchorPoint(Vec2(fromRight ? 1.0f : 0.0f, 0.5f));
        _slicedBar->setPosition(fromRight ? _contentSize.width : 0.0f, _contentSize.height / 2);
        // The sliced bar keeps the full height and is cut to the percentage of the width: 200
        // points wide at 30 gives 60 points, anchored at the chosen end.
        _slicedBar->setPreferredSize(Size(_contentSize.width * _percent / 100.0f, _contentSize.height));
    }
    // The bar grows along x only, from the chosen end.
    _bar->setMidpoint(Vec2(_direction == Direction::RIGHT ? 1.0f : 0.0f, 0.5f));
    _bar->setBarChangeRate(Vec2(1.0f, 0.0f));
    _bar->setPercentage(_percent);
    centreImage(_bar);
    // A stretched bar scales by custom size over image size, so 300 by 20 over 150 by 10 gives 2
    // and 2; an empty image stays at 1 to avoid dividing by zero.
    if (_ignoreSize || own.width <= 0 || own.height <= 0)
        scaleImage(_bar, 1.0f, 1.0f);
    else
        scaleImage(_bar, _customSize.width / own.width, _customSize.height / own.height);
}

void LoadingBar::copySpecialProperties(Widget* model) {
    auto* bar = dynamic_cast<LoadingBar*>(model);
    if (!bar) return;
    // These fields are copied before loadTexture, so the layOut it runs already uses the model's
    // insets, nine-slice, direction and size.
    _capInsets = bar->_capInsets;
    _scale9Enabled = bar->_scale9Enabled;
    _direction = bar->_direction;
    _customSize = bar->_customSize;
    loadTexture(bar->_source.name, bar->_source.type);
    setPercent(bar->_percent);
}

}  // namespace ui
}  // namespace engine
