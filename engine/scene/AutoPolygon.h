#pragma once
// Polygon information of a sprite: the image it was traced from, the
// rectangle of that image it covers and the triangles that cover its
// visible pixels (positions in points from the rectangle's bottom-left,
// texture coordinates of the image). A sprite made from it draws only the
// triangles, which spares the fill of transparent corners.
// AutoPolygon traces an image into one.
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class PolygonInfo {
public:
    struct Triangles {
        std::vector<V3F_C4B_T2F> verts;
        std::vector<unsigned short> indices;
    };

    PolygonInfo() = default;

    void setFilename(const std::string& filename) { _filename = filename; }
    const std::string& getFilename() const { return _filename; }
    unsigned int getVertCount() const { return static_cast<unsigned int>(triangles.verts.size()); }
    unsigned int getTrianglesCount() const { return static_cast<unsigned int>(triangles.indices.size() / 3); }
    /// The area the triangles cover, in square points.
    float getArea() const;

    Rect rect;
    Triangles triangles;

private:
    std::string _filename;
};

class AutoPolygon {
public:
    explicit AutoPolygon(const std::string& filename) : _filename(filename) {}

    /// The polygon information of `filename`; a zero `rect` covers the whole
    /// image (and stays zero in the result, as sprites read it). The outline is the convex hull of the pixels whose alpha is
    /// above `threshold` (0..1), exact to the pixel, so no corner is dropped
    /// and `epsilon` (the tolerance of an outline that follows concave
    /// shapes) is not used. An image that cannot be read, or has no visible
    /// pixel, gives no triangles.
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
