#pragma once
// Polygon information of a sprite: the image it was traced from and the
// rectangle of that image it covers. AutoPolygon traces an image into one.
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

class PolygonInfo {
public:
    PolygonInfo() = default;

    void setFilename(const std::string& filename) { _filename = filename; }
    const std::string& getFilename() const { return _filename; }

    Rect rect;

private:
    std::string _filename;
};

class AutoPolygon {
public:
    explicit AutoPolygon(const std::string& filename) : _filename(filename) {}

    /// The polygon information of `filename`; a zero `rect` covers the whole
    /// image. `epsilon` and `threshold` steer the tracing.
    static PolygonInfo generatePolygon(const std::string& filename, const Rect& rect = Rect(), float epsilon = 2.0f,
                                       float threshold = 0.05f);

    /// The arguments of the latest generatePolygon call (for diagnostics).
    struct GenerateCall {
        std::string filename;
        Rect rect;
        float epsilon = 0.0f;
        float threshold = 0.0f;
    };
    static const GenerateCall& lastGenerateCall();

    const std::string& getFilename() const { return _filename; }

private:
    std::string _filename;
};

}  // namespace engine
