#pragma once
// The abstract filtered sprite: an engine sprite that holds the filters it
// shows its picture through. Filters read its content size when applied.
#include "engine/base/Vector.h"
#include "engine/scene/Sprite.h"
#include "src/script-extras/filters/Filter.h"

namespace engine {
namespace extension {

class FilteredSprite : public engine::Sprite {
public:
    /// Null when no filter is held or the index is not below the count.
    virtual Filter* getFilter(unsigned int index = 0);
    virtual void setFilter(Filter* filter) = 0;
    virtual engine::Vector<Filter*>& getFilters() { return _pFilters; }
    /// Replaces the held filters, then updateFilters.
    virtual void setFilters(engine::Vector<Filter*>& filters);
    virtual void clearFilter() = 0;
    virtual void drawFilter() = 0;
    virtual bool updateFilters() = 0;

    /// Draws as a sprite does: the in-bounds test is redone only when the
    /// transform changed, and the quad is queued with the current texture
    /// and program state (a filter's, once one was applied).
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

protected:
    engine::Vector<Filter*> _pFilters;
};

}  // namespace extension
}  // namespace engine
