#pragma once
// A sprite that draws its own picture through exactly one filter, live.
#include <string>

#include "engine/base/Geometry.h"
#include "src/script-extras/filters/FilteredSprite.h"

namespace engine {
namespace extension {

class FilteredSpriteWithOne : public FilteredSprite {
public:
    /// Autoreleased sprites, or null when the sprite cannot be made.
    static FilteredSpriteWithOne* create();
    static FilteredSpriteWithOne* create(const std::string& filename);
    static FilteredSpriteWithOne* create(const std::string& filename, const engine::Rect& rect);
    static FilteredSpriteWithOne* createWithTexture(engine::Texture2D* texture);
    static FilteredSpriteWithOne* createWithTexture(engine::Texture2D* texture, const engine::Rect& rect);
    /// Null for a null frame.
    static FilteredSpriteWithOne* createWithSpriteFrame(engine::SpriteFrame* frame);
    /// The frame comes from the engine's frame cache; a missing name is misuse.
    static FilteredSpriteWithOne* createWithSpriteFrameName(const std::string& name);

    /// The one filter whatever the index, or null.
    Filter* getFilter(unsigned int index = 0) override;
    /// Holds exactly this filter and applies it; a null filter changes nothing.
    void setFilter(Filter* filter) override;
    /// Forbidden here: changes nothing.
    void setFilters(engine::Vector<Filter*>& filters) override;
    /// Drops the filter and draws with the default sprite program again.
    void clearFilter() override;
    void drawFilter() override;
    /// Applies the held filter and draws with its program state.
    bool updateFilters() override;
};

}  // namespace extension
}  // namespace engine
