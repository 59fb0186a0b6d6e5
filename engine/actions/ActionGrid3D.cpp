#include "engine/actions/ActionGrid3D.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionSupport.h"

namespace engine {

namespace {

const float kPi = 3.14159265358979f;

// A new effect over a grid of `gridSize`; null (logged) when no such grid
// can be made.
template <class T>
T* sheetEffect(T* action, float duration, const Size& gridSize) {
    if (!Grid3D::acceptable(gridSize)) {
        delete action;
        return nullptr;
    }
    action->initWithDuration(duration, gridSize);
    return autoreleased(action);
}

// The phase of `waves` waves at `time` (0 to 1).
float phase(float time, unsigned int waves) { return time * kPi * static_cast<float>(waves) * 2.0f; }

}  // namespace

Waves3D* Waves3D::create(float duration, const Size& gridSize, unsigned int waves, float amplitude) {
    Waves3D* action = sheetEffect(new Waves3D(), duration, gridSize);
    if (action) {
        action->_waves = waves;
        action->_amplitude = amplitude;
    }
    return action;
}

Waves3D* Waves3D::clone() const {
    Waves3D* copy = create(_duration, _gridSize, _waves, _amplitude);
    if (copy) copy->_amplitudeRate = _amplitudeRate;
    return copy;
}

void Waves3D::update(float time) {
    forEachVertex([&](int, int, Vec3& v) {
        v.z += std::sin(phase(time, _waves) + (v.y + v.x) * 0.01f) * amplitudeNow();
    });
}

FlipX3D* FlipX3D::create(float duration) { return sheetEffect(new FlipX3D(), duration, Size(1, 1)); }

FlipX3D* FlipX3D::clone() const { return create(_duration); }

// The sheet turns half a turn; the side going back sinks a quarter of the
// way it would in a real turn, so that the near side does not fill the view.
void FlipX3D::update(float time) {
    const float angle = kPi * time;
    const float middle = getGridRect().getMidX();
    forEachVertex([&](int, int, Vec3& v) {
        const float from = v.x - middle;
        v.x = middle + from * std::cos(angle);
        v.z += from * std::sin(angle) / 4.0f;
    });
}

FlipY3D* FlipY3D::create(float duration) { return sheetEffect(new FlipY3D(), duration, Size(1, 1)); }

FlipY3D* FlipY3D::clone() const { return create(_duration); }

void FlipY3D::update(float time) {
    const float angle = kPi * time;
    const float middle = getGridRect().getMidY();
    forEachVertex([&](int, int, Vec3& v) {
        const float from = v.y - middle;
        v.y = middle + from * std::cos(angle);
        v.z += from * std::sin(angle) / 4.0f;
    });
}

Lens3D* Lens3D::create(float duration, const Size& gridSize, const Vec2& position, float radius) {
    Lens3D* action = sheetEffect(new Lens3D(), duration, gridSize);
    if (action) {
        action->_position = position;
        action->_radius = radius;
    }
    return action;
}

Lens3D* Lens3D::clone() const {
    Lens3D* copy = create(_duration, _gridSize, _position, _radius);
    if (copy) {
        copy->_lensEffect = _lensEffect;
        copy->_concave = _concave;
    }
    return copy;
}

// Inside the circle the sheet rises by a share of the radius that falls
// from the middle to the rim (the lens effect its power and its scale).
void Lens3D::update(float time) {
    if (_radius <= 0) return;
    forEachVertex([&](int, int, Vec3& v) {
        const float distance = std::hypot(_position.x - v.x, _position.y - v.y);
        if (distance >= _radius) return;
        const float share = std::max((_radius - distance) / _radius, 0.001f);
        const float lift = _radius * std::pow(share, _lensEffect) * _lensEffect;
        v.z += _concave ? -lift : lift;
    });
}

Ripple3D* Ripple3D::create(float duration, const Size& gridSize, const Vec2& position, float radius,
                           unsigned int waves, float amplitude) {
    Ripple3D* action = sheetEffect(new Ripple3D(), duration, gridSize);
    if (action) {
        action->_position = position;
        action->_radius = radius;
        action->_waves = waves;
        action->_amplitude = amplitude;
    }
    return action;
}

Ripple3D* Ripple3D::clone() const {
    Ripple3D* copy = create(_duration, _gridSize, _position, _radius, _waves, _amplitude);
    if (copy) copy->_amplitudeRate = _amplitudeRate;
    return copy;
}

void Ripple3D::update(float time) {
    if (_radius <= 0) return;
    forEachVertex([&](int, int, Vec3& v) {
        const float distance = std::hypot(_position.x - v.x, _position.y - v.y);
        if (distance >= _radius) return;
        const float fromRim = _radius - distance;
        const float falloff = (fromRim / _radius) * (fromRim / _radius);
        v.z += std::sin(phase(time, _waves) + fromRim * 0.1f) * amplitudeNow() * falloff;
    });
}

Shaky3D* Shaky3D::create(float duration, const Size& gridSize, int range, bool shakeZ) {
    Shaky3D* action = sheetEffect(new Shaky3D(), duration, gridSize);
    if (action) {
        action->_range = std::abs(range);
        action->_shakeZ = shakeZ;
    }
    return action;
}

Shaky3D* Shaky3D::clone() const { return create(_duration, _gridSize, _range, _shakeZ); }

void Shaky3D::update(float time) {
    std::uniform_int_distribution<int> shake(-_range, _range);
    forEachVertex([&](int, int, Vec3& v) {
        v.x += static_cast<float>(shake(_random));
        v.y += static_cast<float>(shake(_random));
        if (_shakeZ) v.z += static_cast<float>(shake(_random));
    });
}

Liquid* Liquid::create(float duration, const Size& gridSize, unsigned int waves, float amplitude) {
    Liquid* action = sheetEffect(new Liquid(), duration, gridSize);
    if (action) {
        action->_waves = waves;
        action->_amplitude = amplitude;
    }
    return action;
}

Liquid* Liquid::clone() const {
    Liquid* copy = create(_duration, _gridSize, _waves, _amplitude);
    if (copy) copy->_amplitudeRate = _amplitudeRate;
    return copy;
}

void Liquid::update(float time) {
    const int columns = static_cast<int>(_gridSize.width), rows = static_cast<int>(_gridSize.height);
    forEachVertex([&](int x, int y, Vec3& v) {
        if (x == 0 || y == 0 || x == columns || y == rows) return;
        v.x += std::sin(phase(time, _waves) + v.x * 0.01f) * amplitudeNow();
        v.y += std::sin(phase(time, _waves) + v.y * 0.01f) * amplitudeNow();
    });
}

Waves* Waves::create(float duration, const Size& gridSize, unsigned int waves, float amplitude, bool horizontal,
                     bool vertical) {
    Waves* action = sheetEffect(new Waves(), duration, gridSize);
    if (action) {
        action->_waves = waves;
        action->_amplitude = amplitude;
        action->_horizontal = horizontal;
        action->_vertical = vertical;
    }
    return action;
}

Waves* Waves::clone() const {
    Waves* copy = create(_duration, _gridSize, _waves, _amplitude, _horizontal, _vertical);
    if (copy) copy->_amplitudeRate = _amplitudeRate;
    return copy;
}

void Waves::update(float time) {
    forEachVertex([&](int, int, Vec3& v) {
        const Vec3 at = v;
        if (_vertical) v.x += std::sin(phase(time, _waves) + at.y * 0.01f) * amplitudeNow();
        if (_horizontal) v.y += std::sin(phase(time, _waves) + at.x * 0.01f) * amplitudeNow();
    });
}

Twirl* Twirl::create(float duration, const Size& gridSize, const Vec2& position, unsigned int twirls,
                     float amplitude) {
    Twirl* action = sheetEffect(new Twirl(), duration, gridSize);
    if (action) {
        action->_position = position;
        action->_twirls = twirls;
        action->_amplitude = amplitude;
    }
    return action;
}

Twirl* Twirl::clone() const {
    Twirl* copy = create(_duration, _gridSize, _position, _twirls, _amplitude);
    if (copy) copy->_amplitudeRate = _amplitudeRate;
    return copy;
}

// Each vertex turns about the point by an angle that grows with its cell
// distance from the grid's middle and swings with the twirls.
void Twirl::update(float time) {
    const Vec2 c = _position;
    forEachVertex([&](int x, int y, Vec3& v) {
        const float cells = std::hypot(x - _gridSize.width / 2, y - _gridSize.height / 2);
        const float a = cells * std::cos(kPi / 2 + phase(time, _twirls)) * 0.1f * amplitudeNow();
        const float dx = v.x - c.x, dy = v.y - c.y;
        v.x = c.x + std::cos(a) * dx + std::sin(a) * dy;
        v.y = c.y - std::sin(a) * dx + std::cos(a) * dy;
    });
}

PageTurn3D* PageTurn3D::create(float duration, const Size& gridSize) {
    return sheetEffect(new PageTurn3D(), duration, gridSize);
}

PageTurn3D* PageTurn3D::clone() const { return create(_duration, _gridSize); }

// The page curls over a cylinder lying on it, whose axis runs up and to the
// left at 30 degrees from the bottom-right corner. The fold line sweeps
// from that corner over the whole page: before it the page lies flat, on
// the cylinder it rises, and past the cylinder it lies face down on top,
// folded back. At the end the page has folded away beyond its top-left
// corner.
void PageTurn3D::update(float time) {
    const Rect rect = getGridRect();
    const float w = rect.size.width, h = rect.size.height;
    const float radius = std::max(1.0f, 0.1f * std::min(w, h));
    const Vec2 across(std::cos(kPi / 6), -std::sin(kPi / 6));  // from the fold towards the lifted part
    const float nearest = h * across.y;  // the top-left corner
    const float farthest = w * across.x;  // the bottom-right one
    const float fold = farthest + (nearest - kPi * radius - farthest) * time;
    forEachVertex([&](int, int, Vec3& v) {
        const float along = (v.x - rect.origin.x) * across.x + (v.y - rect.origin.y) * across.y;
        const float past = along - fold;
        if (past <= 0.0f) return;
        float lifted, height;
        if (past < kPi * radius) {
            const float angle = past / radius;
            lifted = radius * std::sin(angle);
            height = radius * (1.0f - std::cos(angle));
        } else {
            lifted = -(past - kPi * radius);
            height = 2.0f * radius;
        }
        v.x += (lifted - past) * across.x;
        v.y += (lifted - past) * across.y;
        v.z += height;
    });
}

}  // namespace engine
