#pragma once
// A slider: a bar, a progress bar over it up to the percentage, and a ball
// at the percentage. Pressing on the bar or the ball moves the ball there;
// dragging moves it along, reporting every change of the percentage. The
// slider takes the bar's size; with nine-slice on, the bar is sliced at its
// cap insets and drawn at the slider's size, and the progress bar sliced at
// its own and drawn as long as the percentage of it.
#include "engine/base/RefPtr.h"
#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
    using ccSliderCallback = std::function<void(Ref*, EventType)>;

    static Slider* create();
    static Slider* create(const std::string& barTextureName, const std::string& normalBallTextureName,
                          TextureResType resType = TextureResType::LOCAL);
    bool init() override;

    void addEventListener(const ccSliderCallback& callback) { _callback = callback; }
    void emitEvent(EventType type);

    void loadBarTexture(const std::string& fileName, TextureResType resType = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& fileName, TextureResType resType = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType texType = TextureResType::LOCAL);
    /// One of the ball's images; the others stay.
    void loadSlidBallTextureNormal(const std::string& normal, TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const std::string& pressed, TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const std::string& disabled, TextureResType texType = TextureResType::LOCAL);

    /// 0 to the maximum (100 by default); values past the ends are cut.
    void setPercent(int percent);
    int getPercent() const { return _percent; }
    void setMaxPercent(int percent);
    int getMaxPercent() const { return _maxPercent; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    /// The cap insets of the bar and of the progress bar (zero: thirds).
    void setCapInsets(const Rect& capInsets);
    void setCapInsetsBarRenderer(const Rect& capInsets);
    const Rect& getCapInsetsBarRenderer() const { return _capInsetsBar; }
    void setCapInsetProgressBarRenderer(const Rect& capInsets);
    const Rect& getCapInsetsProgressBarRenderer() const { return _capInsetsProgressBar; }

    void setContentSize(const Size& size) override;
    /// The bar's own size (zero without one).
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override { return _bar; }

    bool hitTest(const Vec2& worldPoint) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    Node* getSlidBallRenderer() const { return _ballNormal; }

protected:
    Slider() = default;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    /// The percentage at a point of the slider's own space.
    int percentAt(const Vec2& local) const;
    void layOut();
    void loadBall(const ImageSource& normal, const ImageSource& pressed, const ImageSource& disabled);
    Widget* createCloneInstance() override { return Slider::create(); }
    void copySpecialProperties(Widget* model) override;

    RefPtr<Scale9Sprite> _bar;
    RefPtr<Scale9Sprite> _progressBar;
    ImageSource _barSource, _progressBarSource, _ballNormalSource, _ballPressedSource, _ballDisabledSource;
    bool _scale9Enabled = false;
    Rect _capInsetsBar, _capInsetsProgressBar;
    RefPtr<Node> _ballNormal;
    RefPtr<Node> _ballPressed;
    RefPtr<Node> _ballDisabled;
    RefPtr<Node> _ball;  // the node that carries the ball images
    int _percent = 0;
    int _maxPercent = 100;

private:
    ccSliderCallback _callback;
};

}  // namespace ui
}  // namespace engine
