#pragma once
// A widget that shows one image (a file or a frame of the sprite-frame
// cache). It takes the image's size; with size adaptation off the image is
// stretched to the size set for the widget instead, and with nine-slice on
// (which turns size adaptation off) it is sliced at its cap insets: the
// corners keep their size, the edges and the middle stretch.
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& imageFileName, TextureResType texType = TextureResType::LOCAL);
    bool init() override;

    /// A name that cannot be loaded leaves the widget without an image.
    void loadTexture(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return _textureFile; }
    /// Slices the image at its cap insets and draws it at the widget's size
    /// (size adaptation off).
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    /// The stretched middle of the image (zero: its middle third).
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    void setContentSize(const Size& size) override;
    Size getCustomSize() const override { return _customSize; }
    Node* getVirtualRenderer() override { return _image; }
    /// The image's own size (zero without one).
    Size getVirtualRendererSize() const override;

protected:
    ImageView() = default;
    void layOut();
    Widget* createCloneInstance() override { return ImageView::create(); }
    void copySpecialProperties(Widget* model) override;

    RefPtr<Scale9Sprite> _image;  // a child, held as well
    std::string _textureFile;
    TextureResType _textureType = TextureResType::LOCAL;
    bool _scale9Enabled = false;
    Rect _capInsets;
    Size _customSize;
};

}  // namespace ui
}  // namespace engine
