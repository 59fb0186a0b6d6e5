#include "src/script-extras/nvg/kit/Tessellate.h"

#include <algorithm>
#include <cmath>

namespace nvgkit {

namespace {

using engine::Vec2;

constexpr float kPi = 3.14159265358979323846f;
// A stroke's miter may reach this many half-widths before the join turns round.
constexpr float kMiterLimit = 10.0f;
// A fill's fringe corner may reach this many half-fringes out.
constexpr float kFringeMiterLimit = 4.0f;

Vec2 add(const Vec2& a, const Vec2& b) { return Vec2(a.x + b.x, a.y + b.y); }
Vec2 scaled(const Vec2& a, float s) { return Vec2(a.x * s, a.y * s); }

void triangle(std::vector<Vertex>& out, const Vertex& a, const Vertex& b, const Vertex& c) {
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

void quad(std::vector<Vertex>& out, const Vertex& a0, const Vertex& a1, const Vertex& b0, const Vertex& b1) {
    triangle(out, a0, a1, b1);
    triangle(out, a0, b1, b0);
}

Vertex at(const Vec2& p, float coverage) { return Vertex{p.x, p.y, coverage}; }

/// The outline without a closing point that repeats the first one.
std::vector<Vec2> openOutline(const SubPath& path) {
    std::vector<Vec2> pts = path.points;
    while (pts.size() > 1 && std::fabs(pts.front().x - pts.back().x) < 1e-4f &&
           std::fabs(pts.front().y - pts.back().y) < 1e-4f) {
        pts.pop_back();
    }
    return pts;
}

float signedArea(const std::vector<Vec2>& pts) {
    float area = 0;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) area += pts[j].x * pts[i].y - pts[i].x * pts[j].y;
    return area * 0.5f;
}

/// The unit normal of the segment a -> b, on the outer side of an outline of
/// positive signed area.
Vec2 normalOf(const Vec2& a, const Vec2& b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > 0) {
        dx /= length;
        dy /= length;
    }
    return Vec2(dy, -dx);
}

/// The offset of a corner between two segments of normals n0 and n1 that
/// keeps a distance of 1 from both, no longer than `limit`.
Vec2 miterOffset(const Vec2& n0, const Vec2& n1, float limit) {
    Vec2 dm = scaled(add(n0, n1), 0.5f);
    const float dmr2 = dm.x * dm.x + dm.y * dm.y;
    if (dmr2 < 1e-6f) return n0;  // the path turns back on itself
    const float length = std::min(1.0f / std::sqrt(dmr2), limit);
    return scaled(dm, length / std::sqrt(dmr2));
}

bool insideTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
    auto side = [](const Vec2& o, const Vec2& u, const Vec2& v) {
        return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
    };
    return side(a, b, p) >= 0 && side(b, c, p) >= 0 && side(c, a, p) >= 0;
}

/// Triangles of a simple polygon of positive area by ear clipping, so a
/// concave outline fills only its inside; a fan when no ear is found
/// (self-intersecting input).
void earClip(const std::vector<Vec2>& pts, std::vector<Vertex>& out) {
    std::vector<size_t> index(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) index[i] = i;
    while (index.size() > 3) {
        bool clipped = false;
        for (size_t i = 0; i < index.size() && !clipped; ++i) {
            const size_t ia = index[(i + index.size() - 1) % index.size()], ib = index[i],
                         ic = index[(i + 1) % index.size()];
            const Vec2 &a = pts[ia], &b = pts[ib], &c = pts[ic];
            if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) <= 0) continue;  // reflex or flat
            bool empty = true;
            for (size_t k : index) {
                if (k != ia && k != ib && k != ic && insideTriangle(pts[k], a, b, c)) empty = false;
            }
            if (!empty) continue;
            triangle(out, at(a, 1), at(b, 1), at(c, 1));
            index.erase(index.begin() + static_cast<long>(i));
            clipped = true;
        }
        if (!clipped) break;
    }
    for (size_t i = 1; i + 1 < index.size(); ++i) {
        triangle(out, at(pts[index[0]], 1), at(pts[index[i]], 1), at(pts[index[i + 1]], 1));
    }
}

struct Bounds {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty = true;
    void add(const Vec2& p) {
        if (empty) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            empty = false;
            return;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
};

void fillOutline(std::vector<Vec2> pts, float feather, FillGeometry& out, Bounds& bounds) {
    if (signedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
    const size_t n = pts.size();
    std::vector<Vec2> inner(n), outer(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec2& prev = pts[(i + n - 1) % n];
        const Vec2& next = pts[(i + 1) % n];
        const Vec2 dm = miterOffset(normalOf(prev, pts[i]), normalOf(pts[i], next), kFringeMiterLimit);
        inner[i] = add(pts[i], scaled(dm, -feather));
        outer[i] = add(pts[i], scaled(dm, feather));
        bounds.add(outer[i]);
    }
    for (size_t i = 1; i + 1 < n; ++i) triangle(out.fans, at(inner[0], 1), at(inner[i], 1), at(inner[i + 1], 1));
    earClip(inner, out.interior);
    if (feather <= 0) return;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        quad(out.fringe, at(inner[i], 1), at(outer[i], 0), at(inner[j], 1), at(outer[j], 0));
    }
}

// Strokes ------------------------------------------------------------------

/// Where a stroke crosses its centre line: across it run the offsets of
/// the cross profile, `offset` long each way per unit of profile.
struct Row {
    Vec2 centre;
    Vec2 offset;
    float coverage;
};

struct CrossProfile {
    std::vector<float> at;        // distances from the centre line
    std::vector<float> coverage;  // coverage there
};

Vertex rowVertex(const Row& row, const CrossProfile& profile, size_t k) {
    return at(add(row.centre, scaled(row.offset, profile.at[k])), std::min(row.coverage, profile.coverage[k]));
}

void stripTriangles(const std::vector<Row>& rows, const CrossProfile& profile, std::vector<Vertex>& out) {
    for (size_t r = 0; r + 1 < rows.size(); ++r) {
        for (size_t k = 0; k + 1 < profile.at.size(); ++k) {
            quad(out, rowVertex(rows[r], profile, k), rowVertex(rows[r], profile, k + 1),
                 rowVertex(rows[r + 1], profile, k), rowVertex(rows[r + 1], profile, k + 1));
        }
    }
}

/// A round join: a disc of the half-width with its own fringe.
void disc(const Vec2& centre, float halfWidth, float feather, std::vector<Vertex>& out) {
    const int segments = std::max(8, static_cast<int>(std::ceil(2 * kPi * halfWidth / 2)));
    const float core = halfWidth - feather, edge = halfWidth + feather;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        const Vec2 u0(std::cos(a0), std::sin(a0)), u1(std::cos(a1), std::sin(a1));
        triangle(out, at(centre, 1), at(add(centre, scaled(u0, core)), 1), at(add(centre, scaled(u1, core)), 1));
        if (feather > 0) {
            quad(out, at(add(centre, scaled(u0, core)), 1), at(add(centre, scaled(u0, edge)), 0),
                 at(add(centre, scaled(u1, core)), 1), at(add(centre, scaled(u1, edge)), 0));
        }
    }
}

class StrokeBuilder {
public:
    StrokeBuilder(float halfWidth, float feather, std::vector<Vertex>& out)
        : _halfWidth(halfWidth), _feather(feather), _out(out) {
        if (feather > 0) {
            _profile.at = {-halfWidth - feather, -halfWidth + feather, halfWidth - feather, halfWidth + feather};
            _profile.coverage = {0, 1, 1, 0};
        } else {
            _profile.at = {-halfWidth, halfWidth};
            _profile.coverage = {1, 1};
        }
    }

    void path(const SubPath& subPath) {
        const std::vector<Vec2> pts = openOutline(subPath);
        const size_t n = pts.size();
        if (n < 2) return;
        const bool closed = subPath.closed && n > 2;
        const size_t segments = closed ? n : n - 1;
        std::vector<Vec2> normals(segments);
        for (size_t i = 0; i < segments; ++i) normals[i] = normalOf(pts[i], pts[(i + 1) % n]);
        _rows.clear();
        if (closed) {
            for (size_t i = 0; i <= n; ++i) join(pts[i % n], normals[(i + n - 1) % n], normals[i % n], i < n);
        } else {
            cap(pts[0], pts[1], normals[0], true);
            for (size_t i = 1; i + 1 < n; ++i) join(pts[i], normals[i - 1], normals[i], true);
            cap(pts[n - 1], pts[n - 2], normals[n - 2], false);
        }
        flush();
    }

private:
    /// A butt end at `end` of the segment coming from `other`; with a
    /// fringe, the coverage falls to 0 half a pixel beyond the end.
    void cap(const Vec2& end, const Vec2& other, const Vec2& normal, bool start) {
        if (_feather <= 0) {
            _rows.push_back({end, normal, 1});
            return;
        }
        Vec2 away(end.x - other.x, end.y - other.y);
        const float length = std::sqrt(away.x * away.x + away.y * away.y);
        if (length > 0) away = scaled(away, 1.0f / length);
        const Row outside{add(end, scaled(away, _feather)), normal, 0};
        const Row inside{add(end, scaled(away, -_feather)), normal, 1};
        _rows.push_back(start ? outside : inside);
        _rows.push_back(start ? inside : outside);
    }

    /// A corner: one mitred row, or, where the miter would be too long, the
    /// strip ends and starts again around a round join.
    void join(const Vec2& p, const Vec2& n0, const Vec2& n1, bool withDisc) {
        const Vec2 mean = scaled(add(n0, n1), 0.5f);
        const float dmr2 = mean.x * mean.x + mean.y * mean.y;
        if (dmr2 * kMiterLimit * kMiterLimit >= 1.0f) {
            _rows.push_back({p, miterOffset(n0, n1, kMiterLimit), 1});
            return;
        }
        if (!_rows.empty()) _rows.push_back({p, n0, 1});
        flush();
        if (withDisc) {
            disc(p, _halfWidth, _feather, _out);
            _rows.push_back({p, n1, 1});
        }
    }

    void flush() {
        stripTriangles(_rows, _profile, _out);
        _rows.clear();
    }

    float _halfWidth;
    float _feather;
    std::vector<Vertex>& _out;
    CrossProfile _profile;
    std::vector<Row> _rows;
};

}  // namespace

FillGeometry tessellateFill(const std::vector<SubPath>& paths, bool antialias) {
    FillGeometry out;
    Bounds bounds;
    for (const SubPath& path : paths) {
        std::vector<Vec2> pts = openOutline(path);
        if (pts.size() < 3) continue;
        fillOutline(std::move(pts), antialias ? 0.5f : 0.0f, out, bounds);
    }
    if (bounds.empty) return out;
    const Vertex a{bounds.minX, bounds.minY, 1}, b{bounds.maxX, bounds.minY, 1}, c{bounds.maxX, bounds.maxY, 1},
        d{bounds.minX, bounds.maxY, 1};
    triangle(out.cover, a, b, c);
    triangle(out.cover, a, c, d);
    return out;
}

StrokeGeometry tessellateStroke(const std::vector<SubPath>& paths, float width, bool antialias) {
    StrokeGeometry out;
    float w = std::max(width, 0.0f);
    if (antialias && w < 1.0f) {
        // A hairline covers a pixel only partly: one pixel wide, fainter.
        out.alphaScale = w * w;
        w = 1.0f;
    }
    if (w <= 0) return out;
    StrokeBuilder builder(w * 0.5f, antialias ? 0.5f : 0.0f, out.triangles);
    for (const SubPath& path : paths) builder.path(path);
    return out;
}

}  // namespace nvgkit
