#pragma once
// A widget that shows one image (a file or a frame of the sprite-frame
// cache). It takes the image's size; with size adaptation off (as the
// stretchable mode sets it) the image is stretched to the size set for the
// widget instead.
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
    /// Stretches the image to the widget's size (size adaptation off).
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    /// The unstretched middle of the image (kept for the scripts that set it).
    void setCapInsets(const Rect& capInsets) { _capInsets = capInsets; }
    const Rect& getCapInsets() const { return _capInsets; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    void setContentSize(const Size& size) override;
    Node* getVirtualRenderer() const { return _image; }
    /// The image's own size (zero without one).
    Size getVirtualRendererSize() const;

protected:
    ImageView() = default;
    void layOut();

    RefPtr<Node> _image;  // a child, held as well
    std::string _textureFile;
    bool _scale9Enabled = false;
    Rect _capInsets;
    Size _customSize;
};

}  // namespace ui
}  // namespace engine
