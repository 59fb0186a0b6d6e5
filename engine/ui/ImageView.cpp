/*
 * Turns one image into a sized widget. loadTexture swaps in a new sliced image node, and every
 * setting that affects size ends in layOut. layOut picks the widget's content size and the image's
 * preferred size from _ignoreSize, _customSize and _scale9Enabled. Cloning copies those settings
 * first, then reloads the texture so they are applied.
 */
#include "engine/ui/ImageView.h"

#include "engine/ui/Scale9Sprite.h"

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
    // Size adaptation starts on, so a new view takes its image's own size.
    _ignoreSize = true;
    return true;
}

void ImageView::loadTexture(const std::string& fileName, TextureResType texType) {
    replaceImage(&_image, makeSlicedImage(fileName, texType), -1);
    // The name is kept only when an image was made, so copySpecialProperties replays exactly the
    // load that succeeded.
    _textureFile = _image ? fileName : std::string();
    _textureType = texType;
    if (_image) _image->setCapInsets(_capInsets);
    layOut();
}

Size ImageView::getVirtualRendererSize() const { return _image ? _image->getOriginalSize() : Size(); }

void ImageView::setScale9Enabled(bool enabled) {
    _scale9Enabled = enabled;
    // Nine-slice needs the custom size, so enabling it turns adaptation off and disabling it turns
    // adaptation back on; both paths end in layOut.
    ignoreContentAdaptWithSize(!enabled);
}

void ImageView::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    if (_image) _image->setCapInsets(capInsets);
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    layOut();
}

void ImageView::setContentSize(const Size& size) {
    // The size is only stored; layOut uses it as the content size only while _ignoreSize is false.
    _customSize = size;
    layOut();
}

void ImageView::layOut() {
    const Size own = getVirtualRendererSize();
    // With adaptation on and a 64x32 image, the content size is 64x32 whatever was set; with no
    // image it is zero.
    Widget::setContentSize(_ignoreSize ? own : _customSize);
    if (!_image) return;
    centreImage(_image);
    // Own size; else stretched whole or sliced to the size set.
    _image->setScale9Enabled(_scale9Enabled && !_ignoreSize);
    _image->setPreferredSize(_ignoreSize ? own : _customSize);
}

void ImageView::copySpecialProperties(Widget* model) {
    auto* view = dynamic_cast<ImageView*>(model);
    if (!view) return;
    _capInsets = view->_capInsets;
    _scale9Enabled = view->_scale9Enabled;
    _customSize = view->_customSize;
    // Loaded last so loadTexture and layOut apply the copied insets, nine-slice flag and custom
    // size to the new image.
    loadTexture(view->_textureFile, view->_textureType);
}

}  // namespace ui
}  // namespace engine
