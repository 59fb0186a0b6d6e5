#include "engine/scene/Camera.h"

#include <cmath>

#include "engine/base/Vec4.h"
#include "engine/scene/Director.h"

namespace engine {

Camera* Camera::create() {
    auto* camera = new Camera();
    if (camera->init()) {
        camera->autorelease();
        return camera;
    }
    delete camera;
    return nullptr;
}

Vec3 Camera::unproject(const Vec3& src) const {
    Vec3 dst;
    unproject(Director::getInstance()->getWinSize(), &src, &dst);
    return dst;
}

void Camera::unproject(const Size& viewport, const Vec3* src, Vec3* dst) const {
    if (!src || !dst || viewport.width == 0.0f || viewport.height == 0.0f) return;
    // Window to normalised device coordinates (y grows downwards on screen).
    Vec4 ndc(src->x / viewport.width * 2.0f - 1.0f, 1.0f - src->y / viewport.height * 2.0f, src->z, 1.0f);
    Vec4 world;
    _viewProjection.getInversed().transformVector(ndc, &world);
    if (world.w != 0.0f) {
        world.x /= world.w;
        world.y /= world.w;
        world.z /= world.w;
    }
    dst->x = world.x;
    dst->y = world.y;
    dst->z = world.z;
}

OrbitCamera* OrbitCamera::create(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX) {
    auto* action = new OrbitCamera();
    action->initWithDuration(t);
    action->_radius = radius;
    action->_deltaRadius = deltaRadius;
    action->_angleZ = angleZ;
    action->_deltaAngleZ = deltaAngleZ;
    action->_angleX = angleX;
    action->_deltaAngleX = deltaAngleX;
    action->autorelease();
    return action;
}

OrbitCamera* OrbitCamera::clone() const {
    return create(_duration, _radius, _deltaRadius, _angleZ, _deltaAngleZ, _angleX, _deltaAngleX);
}

void OrbitCamera::update(float time) {
    Node* target = getTarget();
    if (!target) return;
    const float toRadians = static_cast<float>(M_PI) / 180.0f;
    const float zenith = (_angleZ + _deltaAngleZ * time) * toRadians;
    const float azimuth = (_angleX + _deltaAngleX * time) * toRadians;
    // The turn that brings the camera's direction onto the view axis: about
    // the axis across both, by the zenith.
    Mat4 turn;
    Mat4::createRotation(Vec3(std::sin(azimuth), -std::cos(azimuth), 0.0f), zenith, &turn);
    const Vec2 anchor = target->getAnchorPointInPoints();
    Mat4 toAnchor, fromAnchor;
    Mat4::createTranslation(anchor.x, anchor.y, 0.0f, &toAnchor);
    Mat4::createTranslation(-anchor.x, -anchor.y, 0.0f, &fromAnchor);
    target->setAdditionalTransform(toAnchor * turn * fromAnchor);
}

void OrbitCamera::sphericalRadius(float* r, float* zenith, float* azimuth) {
    const float toRadians = static_cast<float>(M_PI) / 180.0f;
    if (r) *r = _radius;
    if (zenith) *zenith = _angleZ * toRadians;
    if (azimuth) *azimuth = _angleX * toRadians;
}

}  // namespace engine
