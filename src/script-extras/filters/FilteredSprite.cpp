/*
 * Gives the abstract filtered sprite its filter lookup, its drawing and its filter replacement.
 */
#include "src/script-extras/filters/FilteredSprite.h"

namespace engine {
namespace extension {

Filter* FilteredSprite::getFilter(unsigned int index) {
    // The cast lets an unsigned index be compared with the signed size; with three filters, index
    // 3 returns null.
    if (_pFilters.size() == 0 || static_cast<ssize_t>(index) >= _pFilters.size()) return nullptr;
    return _pFilters.at(index);
}

void FilteredSprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Sprite::draw(renderer, transform, flags);
}

void FilteredSprite::setFilters(engine::Vector<Filter*>& filters) {
    // Stores the new filters, then hands them to the subclass's updateFilters.
    _pFilters = filters;
    updateFilters();
}

}  // namespace extension
}  // namespace engine
