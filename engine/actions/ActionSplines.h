#pragma once
// Moves along curves: cardinal splines and Catmull-Rom splines through
// control points, and cubic Bezier curves. The "To" forms use the points
// as positions, the "By" forms as offsets from where the target started.
#include "engine/base/Vec2.h"
#include "engine/renderer/PointArray.h"
#include "engine/actions/ActionInterval.h"

namespace engine {

class CardinalSplineTo : public ActionInterval {
public:
    /// Autoreleased; null without points. The action retains the points.
    static CardinalSplineTo* create(float duration, PointArray* points, float tension);
    ~CardinalSplineTo() override;

    bool initWithDuration(float duration, PointArray* points, float tension);
    PointArray* getPoints() const { return _points; }

    CardinalSplineTo* clone() const override;
    /// The spline through the same points in the opposite order.
    CardinalSplineTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    CardinalSplineTo() = default;
    virtual void updatePosition(const Vec2& newPosition);

    PointArray* _points = nullptr;
    float _deltaT = 0.0f;
    float _tension = 0.0f;
};

class CardinalSplineBy : public CardinalSplineTo {
public:
    static CardinalSplineBy* create(float duration, PointArray* points, float tension);
    CardinalSplineBy* clone() const override;
    /// The way back: the offsets from the last point, in the opposite order.
    CardinalSplineBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    CardinalSplineBy() = default;
    void updatePosition(const Vec2& newPosition) override;

    Vec2 _startPosition;
};

/// A cardinal spline of tension 0.5.
class CatmullRomTo : public CardinalSplineTo {
public:
    static CatmullRomTo* create(float duration, PointArray* points);
    CatmullRomTo* clone() const override;
    CatmullRomTo* reverse() const override;

protected:
    CatmullRomTo() = default;
};

class CatmullRomBy : public CardinalSplineBy {
public:
    static CatmullRomBy* create(float duration, PointArray* points);
    CatmullRomBy* clone() const override;
    CatmullRomBy* reverse() const override;

protected:
    CatmullRomBy() = default;
};

struct ccBezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
};

/// A cubic Bezier move relative to the start position.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const ccBezierConfig& config);
    bool initWithDuration(float duration, const ccBezierConfig& config);

    BezierBy* clone() const override;
    /// The same curve back to the start.
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    BezierBy() = default;

    ccBezierConfig _config;
    Vec2 _startPosition;
};

/// A cubic Bezier move to absolute points.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const ccBezierConfig& config);
    BezierTo* clone() const override;
    /// None: a move to fixed points has no way back.
    BezierTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    BezierTo() = default;

    ccBezierConfig _toConfig;
};

}  // namespace engine
