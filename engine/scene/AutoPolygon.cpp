/*
 * Outlines the visible pixels of an image region with a convex polygon for drawing.
 * generatePolygon reads the image and, for each row, records the leftmost and rightmost pixel
 * whose alpha is above the threshold. It wraps those pixels' corners in a convex hull and turns
 * the hull into a triangle fan, with positions relative to the region and texture coordinates of
 * the whole image. The arguments of each call are stored in a function-local static that
 * lastGenerateCall reads back.
 */
#include "engine/scene/AutoPolygon.h"

#include <algorithm>
#include <cmath>

#include "engine/image/Image.h"

namespace engine {

namespace {

AutoPolygon::GenerateCall& lastCall() {
    static AutoPolygon::GenerateCall call;
    return call;
}

struct HullPoint {
    float x, y;
};

// Positive when o, a and b turn counter-clockwise, and zero when they are collinear.
float cross(const HullPoint& o, const HullPoint& a, const HullPoint& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Andrew's monotone chain; counter-clockwise, no collinear corners.
std::vector<HullPoint> convexHull(std::vector<HullPoint> points) {
    std::sort(points.begin(), points.end(), [](const HullPoint& a, const HullPoint& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    // Duplicates are removed because adjacent rows share corners at y + 1.
    points.erase(std::unique(points.begin(), points.end(),
                             [](const HullPoint& a, const HullPoint& b) { return a.x == b.x && a.y == b.y; }),
                 points.end());
    // Fewer than three distinct points cannot enclose an area, so they are returned as they are.
    if (points.size() < 3) return points;
    std::vector<HullPoint> hull(points.size() * 2);
    size_t k = 0;
    for (const HullPoint& p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    // The upper chain runs back from the last point; lower keeps it from popping points of the
    // lower chain.
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The last point added repeats the first one, so it is dropped.
    hull.resize(k - 1);
    return hull;
}

// The alpha of a pixel, whatever the image's layout.
unsigned alphaAt(const Image& image, int x, int y) {
    // The offset takes bytes per pixel as bits per pixel / 8 and rows of exactly getWidth pixels.
    const unsigned char* p = image.getData() + (static_cast<size_t>(y) * image.getWidth() + x) * (image.getBitPerPixel() / 8);
    switch (image.getRenderFormat()) {
        case PixelFormat::RGBA8888: return p[3];
        case PixelFormat::AI88: return p[1];
        // Formats without alpha count every pixel as visible.
        default: return 255;
    }
}

}  // namespace

float PolygonInfo::getArea() const {
    float area = 0;
    for (size_t i = 0; i + 2 < triangles.indices.size(); i += 3) {
        const Vec3& a = triangles.verts[triangles.indices[i]].vertices;
        const Vec3& b = triangles.verts[triangles.indices[i + 1]].vertices;
        const Vec3& c = triangles.verts[triangles.indices[i + 2]].vertices;
        // Half the absolute cross product of two edges, so the winding of each triangle does not
        // matter; a unit square split into two triangles gives 1.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

PolygonInfo AutoPolygon::generatePolygon(const std::string& filename, const Rect& rect, float epsilon,
                                         float threshold) {
    // Recorded before any early return, so even a failed read shows through lastGenerateCall.
    lastCall() = GenerateCall{filename, rect, epsilon, threshold};
    PolygonInfo info;
    info.setFilename(filename);
    info.rect = rect;

    Image image;
    if (!image.initWithImageFile(filename)) return info;
    const int width = image.getWidth(), height = image.getHeight();
    Rect area = rect;
    // An empty or negative rect means the whole image.
    if (area.size.width <= 0 || area.size.height <= 0) {
        area = Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
    }
    const int x0 = std::max(0, static_cast<int>(area.origin.x));
    const int y0 = std::max(0, static_cast<int>(area.origin.y));
    const int x1 = std::min(width, static_cast<int>(area.origin.x + area.size.width));
    const int y1 = std::min(height, static_cast<int>(area.origin.y + area.size.height));
    // threshold is clamped to [0, 1]; 0.5 gives a limit of 127, so a pixel needs an alpha of at
    // least 128 to count.
    const unsigned limit = static_cast<unsigned>(std::max(0.0f, std::min(1.0f, threshold)) * 255.0f);

    // The corners of each row's first and last visible pixel.
    std::vector<HullPoint> corners;
    for (int y = y0; y < y1; ++y) {
        int first = -1, last = -1;
        for (int x = x0; x < x1; ++x) {
            if (alphaAt(image, x, y) > limit) {
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first < 0) continue;
        const float fy = static_cast<float>(y);
        corners.push_back({static_cast<float>(first), fy});
        // Each visible run adds the outer edges of its pixels, so a single visible pixel at (3, 5)
        // adds the square from (3, 5) to (4, 6).
        corners.push_back({static_cast<float>(first), fy + 1});
        corners.push_back({static_cast<float>(last + 1), fy});
        corners.push_back({static_cast<float>(last + 1), fy + 1});
    }
    std::vector<HullPoint> hull = convexHull(corners);
    // An empty or degenerate outline returns only the filename and rect; more than 65535 vertices
    // would not fit unsigned short indices.
    if (hull.size() < 3 || hull.size() > 65535) return info;

    // Positions in points from the rectangle's bottom-left (y up); texture
    // coordinates of the image (v down).
    const float bottom = area.origin.y + area.size.height;
    for (const HullPoint& p : hull) {
        V3F_C4B_T2F v;
        // y is flipped against the rect's bottom edge: a hull point on the rect's top row gets y
        // equal to the rect's height.
        v.vertices = Vec3(p.x - area.origin.x, bottom - p.y, 0);
        v.colors = Color4B(255, 255, 255, 255);
        v.texCoords = Tex2F(p.x / width, p.y / height);
        info.triangles.verts.push_back(v);
    }
    // A fan from vertex 0, which works because the hull is convex: n corners give n - 2 triangles.
    for (size_t i = 1; i + 1 < hull.size(); ++i) {
        info.triangles.indices.push_back(0);
        info.triangles.indices.push_back(static_cast<unsigned short>(i));
        info.triangles.indices.push_back(static_cast<unsigned short>(i + 1));
    }
    return info;
}

const AutoPolygon::GenerateCall& AutoPolygon::lastGenerateCall() { return lastCall(); }

}  // namespace engine
