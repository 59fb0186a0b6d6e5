/*
 * create returns null if allocation or the reservation fails, and deletes the half-built array in
 * the second case. Lookups clamp the index: with three points, -2 gives point 0 and 7 gives point
 * 2.
 */
#include "engine/renderer/PointArray.h"

#include <new>

namespace engine {

PointArray* PointArray::create(size_t capacity) {
    auto* array = new (std::nothrow) PointArray();
    if (!array) return nullptr;
    try {
        array->_points.reserve(capacity);
    } catch (const std::exception&) {
        delete array;
        return nullptr;
    }
    array->autorelease();
    return array;
}

Vec2 PointArray::getControlPointAtIndex(long index) const {
    if (_points.empty()) return Vec2();
    if (index < 0) index = 0;
    if (static_cast<size_t>(index) >= _points.size()) index = static_cast<long>(_points.size()) - 1;
    return _points[static_cast<size_t>(index)];
}

}  // namespace engine
