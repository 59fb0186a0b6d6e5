#pragma once
// A slider: a bar, a progress bar over it up to the percentage, and a ball
// at the percentage. Pressing on the bar or the ball moves the ball there;
// dragging moves it along, reporting every change of the percentage.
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

    /// 0 to the maximum (100 by default); values past the ends are cut.
    void setPercent(int percent);
    int getPercent() const { return _percent; }
    void setMaxPercent(int percent);
    int getMaxPercent() const { return _maxPercent; }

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

    RefPtr<Node> _bar;
    RefPtr<Node> _progressBar;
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
