#include "engine/scene/AutoPolygon.h"

namespace engine {

namespace {
AutoPolygon::GenerateCall& lastCall() {
    static AutoPolygon::GenerateCall call;
    return call;
}
}  // namespace

PolygonInfo AutoPolygon::generatePolygon(const std::string& filename, const Rect& rect, float epsilon,
                                         float threshold) {
    lastCall() = GenerateCall{filename, rect, epsilon, threshold};
    PolygonInfo info;
    info.setFilename(filename);
    info.rect = rect;
    return info;
}

const AutoPolygon::GenerateCall& AutoPolygon::lastGenerateCall() { return lastCall(); }

}  // namespace engine
