#include "engine/ui/ImageView.h"

namespace engine {
namespace ui {

ImageView* ImageView::create() {
    auto* view = new ImageView();
    view->init();
    view->autorelease();
    return view;
}

ImageView* ImageView::create(const std::string& imageFileName, TextureResType texType) {
    ImageView* view = create();
    view->loadTexture(imageFileName, texType);
    return view;
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    _ignoreSize = true;
    return true;
}

void ImageView::loadTexture(const std::string& fileName, TextureResType texType) {
    replaceImage(&_image, makeImage(fileName, texType), -1);
    _textureFile = _image ? fileName : std::string();
    layOut();
}

Size ImageView::getVirtualRendererSize() const { return _image ? _image->getContentSize() : Size(); }

void ImageView::setScale9Enabled(bool enabled) {
    _scale9Enabled = enabled;
    ignoreContentAdaptWithSize(!enabled);
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    layOut();
}

void ImageView::setContentSize(const Size& size) {
    _customSize = size;
    layOut();
}

void ImageView::layOut() {
    const Size own = getVirtualRendererSize();
    Widget::setContentSize(_ignoreSize ? own : _customSize);
    if (!_image) return;
    centreImage(_image);
    if (_ignoreSize || own.width <= 0 || own.height <= 0)
        scaleImage(_image, 1.0f, 1.0f);
    else
        scaleImage(_image, _customSize.width / own.width, _customSize.height / own.height);
}

}  // namespace ui
}  // namespace engine
