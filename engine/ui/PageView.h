#pragma once
// A page view: pages the size of the view side by side, dragged sideways.
// When the finger lets go the view settles on a page: the next or previous
// one when the drag went a quarter of a page (or was a quick flick), the same
// one otherwise, and reports the turn. A notch of the mouse wheel turns one
// page (the next one towards the user or to the right); at the first or last
// page the content gives a little and springs back.
//
// The indicator, once enabled, is a row of dots over the pages (by default
// centred a tenth of the height above the bottom), one per page, the current
// page's in the selected colour.
#include <functional>
#include <vector>

#include "engine/base/Vector.h"
#include "engine/ui/ScrollView.h"


namespace engine {
namespace ui {

class PageView : public ScrollView {
public:
    enum class EventType { TURNING };
    using ccPageViewCallback = std::function<void(Ref*, EventType)>;

    static PageView* create();
    bool init() override;
    ~PageView() override;

    using ScrollView::addEventListener;
    void addEventListener(const ccPageViewCallback& callback) { _callback = callback; }
    void emitEvent(EventType type);

    void addPage(Widget* page);
    void insertPage(Widget* page, int index);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();
    const Vector<Widget*>& getPages() const { return _pages; }
    /// The page at the index, or null.
    Widget* getPage(ssize_t index) const;
    /// Scrolls to the page (animated).
    void scrollToPage(ssize_t index);
    void setCurrentPageIndex(ssize_t index);
    ssize_t getCurrentPageIndex() const { return _currentPageIndex; }
    void setContentSize(const Size& size) override;

    // The indicator.
    void setIndicatorEnabled(bool enabled) {
        _indicatorEnabled = enabled;
        markSceneChanged();
    }
    bool isIndicatorEnabled() const { return _indicatorEnabled; }
    /// Where the middle of the row of dots stands, in the view's space.
    void setIndicatorPosition(const Vec2& position);
    Vec2 getIndicatorPosition() const;
    /// The same as a fraction of the view's size (0.5, 0.1 by default).
    void setIndicatorPositionAsAnchorPoint(const Vec2& anchor);
    Vec2 getIndicatorPositionAsAnchorPoint() const;
    /// The gap between the dots' middles minus a dot (points).
    void setIndicatorSpaceBetweenIndexNodes(float space) {
        _indicatorSpace = space;
        markSceneChanged();
    }
    float getIndicatorSpaceBetweenIndexNodes() const { return _indicatorSpace; }
    void setIndicatorSelectedIndexColor(const Color3B& color) {
        _indicatorSelectedColor = color;
        markSceneChanged();
    }
    const Color3B& getIndicatorSelectedIndexColor() const { return _indicatorSelectedColor; }
    void setIndicatorIndexNodesColor(const Color3B& color) {
        _indicatorColor = color;
        markSceneChanged();
    }
    const Color3B& getIndicatorIndexNodesColor() const { return _indicatorColor; }
    void setIndicatorSelectedIndexOpacity(uint8_t opacity) {
        _indicatorSelectedOpacity = opacity;
        markSceneChanged();
    }
    uint8_t getIndicatorSelectedIndexOpacity() const { return _indicatorSelectedOpacity; }
    void setIndicatorIndexNodesOpacity(uint8_t opacity) {
        _indicatorOpacity = opacity;
        markSceneChanged();
    }
    uint8_t getIndicatorIndexNodesOpacity() const { return _indicatorOpacity; }
    /// The dots' size as a scale of their own (a dot is 20 points across at 1; 0.5 by default).
    void setIndicatorIndexNodesScale(float scale) {
        _indicatorScale = scale;
        markSceneChanged();
    }
    float getIndicatorIndexNodesScale() const { return _indicatorScale; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    PageView() = default;
    void handleReleaseLogic(Touch* touch) override;
    bool handleWheel(const Vec2& notches) override;
    bool wheelGlideEnded() override;
    void layOutPages();

private:
    void drawIndicator(Renderer* renderer, const Mat4& modelView, uint32_t flags);

    bool _indicatorEnabled = false;
    bool _indicatorPositionIsAnchor = true;
    Vec2 _indicatorAnchor = Vec2(0.5f, 0.1f);
    Vec2 _indicatorPosition;
    float _indicatorSpace = 23.0f;
    float _indicatorScale = 0.5f;
    Color3B _indicatorSelectedColor = Color3B(100, 100, 255);
    Color3B _indicatorColor = Color3B::WHITE;
    uint8_t _indicatorSelectedOpacity = 255;
    uint8_t _indicatorOpacity = 255;
    RefPtr<DrawNode> _indicator;  // drawn over the pages, not a child
    std::vector<float> _indicatorDrawn;  // what the dots were drawn from, to draw them again only on change

    Vector<Widget*> _pages;
    ssize_t _currentPageIndex = -1;
    ccPageViewCallback _callback;
};

}  // namespace ui
}  // namespace engine
