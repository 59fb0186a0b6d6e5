#pragma once
// A page view: pages the size of the view side by side, dragged sideways.
// When the finger lets go the view settles on a page: the next or previous
// one when the drag went a quarter of a page (or was a quick flick), the same
// one otherwise, and reports the turn.
#include <functional>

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

    using ScrollView::addEventListener;
    void addEventListener(const ccPageViewCallback& callback) { _callback = callback; }
    void emitEvent(EventType type);

    void addPage(Widget* page);
    void insertPage(Widget* page, int index);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();
    const Vector<Widget*>& getPages() const { return _pages; }
    /// Scrolls to the page (animated).
    void scrollToPage(ssize_t index);
    void setCurrentPageIndex(ssize_t index);
    ssize_t getCurrentPageIndex() const { return _currentPageIndex; }
    void setContentSize(const Size& size) override;

protected:
    PageView() = default;
    void handleReleaseLogic(Touch* touch) override;
    void layOutPages();

private:
    Vector<Widget*> _pages;
    ssize_t _currentPageIndex = -1;
    ccPageViewCallback _callback;
};

}  // namespace ui
}  // namespace engine
