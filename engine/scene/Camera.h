#pragma once
// A camera node with its view-projection matrix, and the orbit action that
// moves a camera around its target on a sphere. The scene is seen straight
// on, so the orbit turns the target instead: seen from the camera's place
// (zenith from straight in front, azimuth around the view axis), the target
// turns about its anchor point and is drawn squeezed across the axis of the
// turn (a card seen edge-on at 90 degrees, mirrored past it), as a flat
// view of the turned target shows it.
#include "engine/base/Geometry.h"
#include "engine/base/Mat4.h"
#include "engine/base/Vec3.h"
#include "engine/actions/ActionCamera.h"
#include "engine/scene/Node.h"

namespace engine {

class Camera : public Node {
public:
    /// Autoreleased; an orthographic view of the window (identity
    /// view-projection) until setViewProjectionMatrix.
    static Camera* create();

    void setViewProjectionMatrix(const Mat4& viewProjection) {
        _viewProjection = viewProjection;
        markSceneChanged();
    }
    const Mat4& getViewProjectionMatrix() const { return _viewProjection; }

    /// A window point (origin top left, z the depth from -1 to 1) back into
    /// the world, in the director's window.
    Vec3 unproject(const Vec3& src) const;
    /// The same in a viewport of `viewport`; `dst` gets the world point.
    void unproject(const Size& viewport, const Vec3* src, Vec3* dst) const;

private:
    Mat4 _viewProjection;
};

class OrbitCamera : public ActionCamera {
public:
    /// Autoreleased. Angles in degrees: angleZ the zenith, angleX the azimuth.
    static OrbitCamera* create(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                               float angleX, float deltaAngleX);
    OrbitCamera* clone() const override;
    /// Turns the target as seen from the orbit's point at `time` (0 to 1).
    void update(float time) override;

    /// The starting radius, zenith and azimuth (radians) of the orbit.
    void sphericalRadius(float* r, float* zenith, float* azimuth);

private:
    float _radius = 0.0f;
    float _deltaRadius = 0.0f;
    float _angleZ = 0.0f;
    float _deltaAngleZ = 0.0f;
    float _angleX = 0.0f;
    float _deltaAngleX = 0.0f;
};

}  // namespace engine
