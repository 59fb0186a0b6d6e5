/*
 * Builds camera projections, turns cameras with lookAt, maps points between world and window
 * through the view-projection, and draws each camera's pass. drawPass walks the scene tree while
 * Visiting publishes this camera and its flag in the statics, collects the queued commands into
 * _pass, and adds one custom command that draws them later through the camera's view-projection.
 * The owner of each gathered entry is let go once: by renderQueue when that command runs, or by
 * releasePass on a new pass, on exit or on destruction. A default camera uses the director's
 * projection and is viewed relative to its home place. OrbitCamera turns its target node about its
 * anchor rather than moving a camera.
 */
#include "engine/scene/Camera.h"

#include <cmath>
#include <limits>

#include "engine/base/Vec4.h"
#include "engine/renderer/FrameSignature.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

// Visiting saves and restores both statics, so nested passes unwind to the outer camera and mask.
Camera* Camera::s_visitingCamera = nullptr;
unsigned short Camera::s_visitingMask = 0xFFFF;

namespace {
// Runs Node's init and then the type's own init; on either failure the camera, not yet
// autoreleased, is deleted and null is returned.
template <class F>
Camera* made(F init) {
    auto* camera = new Camera();
    if (camera->init() && init(camera)) {
        camera->autorelease();
        return camera;
    }
    delete camera;
    return nullptr;
}

// A view in the window: clip coordinates to window points (origin bottom left).
bool clipToWindow(const Mat4& viewProjection, const Vec3& src, const Size& window, Vec2* out) {
    Vec4 clip(src.x, src.y, src.z, 1.0f);
    viewProjection.transformVector(&clip);
    // A w of zero has no perspective divide, so the caller gets false and no point.
    if (clip.w == 0.0f) return false;
    // Maps -1..1 onto 0..width: with a 960-point window, x/w = 0.5 gives 1.5 * 0.5 * 960 = 720.
    out->x = (clip.x / clip.w + 1.0f) * 0.5f * window.width;
    out->y = (clip.y / clip.w + 1.0f) * 0.5f * window.height;
    return true;
}
}  // namespace

Camera* Camera::create() {
    return made([](Camera*) { return true; });
}

Camera* Camera::createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane) {
    return made([=](Camera* c) { return c->initOrthographic(zoomX, zoomY, nearPlane, farPlane); });
}

Camera* Camera::createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
    return made([=](Camera* c) { return c->initPerspective(fieldOfView, aspectRatio, nearPlane, farPlane); });
}

bool Camera::initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane) {
    // A zero zoom or equal planes would divide by zero below, so these are rejected before any
    // state changes.
    if (zoomX == 0.0f || zoomY == 0.0f || nearPlane == farPlane) return false;
    markSceneChanged();
    _type = Type::ORTHOGRAPHIC;
    _nearPlane = nearPlane;
    _farPlane = farPlane;
    // What lies from the camera's place to (zoomX, zoomY) fills the view.
    _projection = Mat4();
    _projection.m[0] = 2.0f / zoomX;
    _projection.m[5] = 2.0f / zoomY;
    _projection.m[10] = -2.0f / (farPlane - nearPlane);
    // With the -1 offsets, x = 0 lands on the left edge and x = zoomX on the right: for zoomX 480,
    // 2 * 480 / 480 - 1 = 1.
    _projection.m[12] = -1.0f;
    _projection.m[13] = -1.0f;
    // z = -near maps to depth -1 and z = -far to 1, so the camera looks down negative z.
    _projection.m[14] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    _viewProjectionSet = false;
    return true;
}

bool Camera::initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
    const float halfAngle = fieldOfView * 0.5f * static_cast<float>(M_PI) / 180.0f;
    // f below is 1 / tan, so a tangent of zero (a field of view of 0) is rejected.
    if (aspectRatio == 0.0f || nearPlane == farPlane || std::tan(halfAngle) == 0.0f) return false;
    markSceneChanged();
    _type = Type::PERSPECTIVE;
    _nearPlane = nearPlane;
    _farPlane = farPlane;
    // A 60 degree field gives a half angle of 30 degrees, tan 0.577 and f about 1.732; at aspect
    // 1.5, m[0] is about 1.155.
    const float f = 1.0f / std::tan(halfAngle);
    _projection = Mat4::ZERO;
    _projection.m[0] = f / aspectRatio;
    _projection.m[5] = f;
    _projection.m[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    // Makes w equal to -z, so points in front of the camera (negative z) get a positive w and
    // shrink with distance after the divide.
    _projection.m[11] = -1.0f;
    _projection.m[14] = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
    _viewProjectionSet = false;
    return true;
}

// Leaves the scene's camera list and lets go of the owners of any pass that was gathered but never
// drawn.
Camera::~Camera() {
    if (_scene) _scene->removeCamera(this);
    releasePass();
}

void Camera::makeDefault() {
    markSceneChanged();
    _isDefault = true;
    _cameraFlag = CameraFlag::DEFAULT;
    Director* director = Director::getInstance();
    const Size size = director->getWinSize();
    // In a 3D director projection home is the window centre at the eye's distance; otherwise it is
    // the origin.
    _home = director->getProjection() == Director::Projection::_3D
                ? Vec3(size.width / 2, size.height / 2, director->getZEye())
                : Vec3();
    // Clears any lookAt turn, so at home with no other transform getDefaultViewOffset is the
    // identity and the director's projection is used as it is.
    setAdditionalTransform(Mat4::IDENTITY);
    setPosition3D(_home);
}

void Camera::lookAt(const Vec3& target, const Vec3& up) {
    const Mat4 world = getNodeToWorldTransform();
    // back points from the target to the camera, along the camera's +z, because it looks down -z.
    Vec3 back(world.m[12] - target.x, world.m[13] - target.y, world.m[14] - target.z);
    // A target at the camera's own place gives no direction, so the current turn is kept.
    if (back.lengthSquared() == 0.0f) return;
    back.normalize();
    Vec3 right;
    Vec3::cross(up, back, &right);
    if (right.lengthSquared() == 0.0f) return;  // looking along `up`: no turn fits
    right.normalize();
    Vec3 trueUp;
    Vec3::cross(back, right, &trueUp);
    // The turn is the node's extra transform about its own place.
    Mat4 turn;
    turn.m[0] = right.x;
    turn.m[1] = right.y;
    turn.m[2] = right.z;
    turn.m[4] = trueUp.x;
    turn.m[5] = trueUp.y;
    turn.m[6] = trueUp.z;
    turn.m[8] = back.x;
    turn.m[9] = back.y;
    turn.m[10] = back.z;
    setAdditionalTransform(turn);
}

const Mat4& Camera::getProjectionMatrix() const {
    // A default camera shares the director's matrix, so changes the director makes to it show
    // through.
    return _isDefault ? Director::getInstance()->getProjectionMatrix() : _projection;
}

Mat4 Camera::getViewMatrix() const { return getNodeToWorldTransform().getInversed(); }

Mat4 Camera::getDefaultViewOffset() const {
    Mat4 home;
    Mat4::createTranslation(_home, &home);
    return home * getViewMatrix();
}

void Camera::setViewProjectionMatrix(const Mat4& viewProjection) {
    markSceneChanged();
    _viewProjection = viewProjection;
    // From now on, moving or turning the camera does not change getViewProjectionMatrix; only an
    // init clears this flag.
    _viewProjectionSet = true;
}

Mat4 Camera::getViewProjectionMatrix() const {
    if (_viewProjectionSet) return _viewProjection;
    return getProjectionMatrix() * (_isDefault ? getDefaultViewOffset() : getViewMatrix());
}

void Camera::setAdditionalProjection(const Mat4& projection) {
    if (_isDefault) return;  // the director's projection is not the camera's to change
    markSceneChanged();
    // The extra matrix is multiplied on the right, so it acts on points before the existing
    // projection.
    _projection = _projection * projection;
}

Vec2 Camera::projectGL(const Vec3& src) const {
    Vec2 window;
    // A point with w of zero comes back as (0, 0).
    if (!clipToWindow(getViewProjectionMatrix(), src, Director::getInstance()->getWinSize(), &window)) return Vec2();
    return window;
}

Vec2 Camera::project(const Vec3& src) const {
    const Vec2 gl = projectGL(src);
    // Flips to a top-left origin: in a 640-point-high window, GL y 100 becomes 540.
    return Vec2(gl.x, Director::getInstance()->getWinSize().height - gl.y);
}

Vec3 Camera::unproject(const Vec3& src) const {
    Vec3 dst;
    unproject(Director::getInstance()->getWinSize(), &src, &dst);
    return dst;
}

Vec3 Camera::unprojectGL(const Vec3& src) const {
    // Flips a bottom-left y into the top-left form that unproject takes.
    const Vec3 ui(src.x, Director::getInstance()->getWinSize().height - src.y, src.z);
    return unproject(ui);
}

void Camera::unproject(const Size& viewport, const Vec3* src, Vec3* dst) const {
    // Null pointers or an empty viewport leave dst untouched.
    if (!src || !dst || viewport.width == 0.0f || viewport.height == 0.0f) return;
    // Window to normalised device coordinates (y grows downwards on screen).
    Vec4 ndc(src->x / viewport.width * 2.0f - 1.0f, 1.0f - src->y / viewport.height * 2.0f, src->z, 1.0f);
    Vec4 world;
    getViewProjectionMatrix().getInversed().transformVector(ndc, &world);
    // A w of zero is left undivided.
    if (world.w != 0.0f) {
        world.x /= world.w;
        world.y /= world.w;
        world.z /= world.w;
    }
    dst->x = world.x;
    dst->y = world.y;
    dst->z = world.z;
}

Camera* Camera::getDefaultCamera() {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? scene->getDefaultCamera() : nullptr;
}

void Camera::onEnter() {
    Node::onEnter();
    // Only non-default cameras register with the scene as extra passes.
    if (_isDefault) return;
    if (Scene* scene = getScene()) scene->addCamera(this);
}

void Camera::onExit() {
    // Leaving the stage drops the registration and lets go of any gathered pass, so no owner is
    // held while the camera is off stage.
    if (_scene) _scene->removeCamera(this);
    releasePass();
    Node::onExit();
}

void Camera::releasePass() {
    std::vector<Renderer::Queued> pass;
    // Swapping out first leaves _pass empty while owners are released, so a repeated call finds
    // nothing to release twice.
    pass.swap(_pass);
    for (const Renderer::Queued& queued : pass)
        if (queued.owner) queued.owner->release();
}

void Camera::drawPass(Renderer* renderer, Node* scene, const Mat4& parentTransform, uint32_t parentFlags) {
    releasePass();  // a pass of a frame that was not drawn
    // Commands added during the walk go to a separate queue, which popQueue hands back as this
    // camera's pass.
    renderer->pushQueue();
    {
        // The scope ends before popQueue, so the previous visiting camera and mask are restored as
        // soon as the walk is done.
        Visiting visiting(this, static_cast<unsigned short>(_cameraFlag));
        // Node's visit is called directly, bypassing any override on the scene's own class, so
        // only the plain tree walk runs.
        scene->Node::visit(renderer, parentTransform, parentFlags);
    }
    _pass = renderer->popQueue();
    // An empty pass adds no command at all.
    if (_pass.empty()) return;
    const Mat4 viewProjection = getViewProjectionMatrix();
    // Cameras deeper than the default camera draw over its picture, the
    // others under it.
    const float order = _depth < 0 ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
    _passCommand.init(order);
    FrameSignature described;
    // The matrix is part of the signature, so a moved camera gives a different description even
    // with the same commands.
    described.add(viewProjection.m, sizeof viewProjection.m);
    for (const Renderer::Queued& queued : _pass) queued.command->describe(&described);
    // The pass command gets a description only when the signature reports itself known.
    if (described.isKnown()) _passCommand.describeAs(described.data(), described.size());
    // viewProjection is captured as it is now; clipping is suspended so an enclosing clip does not
    // cut the pass, and projection and clipping are restored afterwards.
    _passCommand.func = [this, renderer, viewProjection] {
        Renderer::ClipState clips = renderer->suspendClipping();
        const Mat4 projection = renderer->getProjection();
        renderer->setProjection(viewProjection);
        std::vector<Renderer::Queued> pass;
        // _pass is empty while it draws, so a later releasePass has nothing left to release.
        pass.swap(_pass);
        renderer->renderQueue(pass);  // lets the owners go
        renderer->setProjection(projection);
        renderer->resumeClipping(std::move(clips));
    };
    renderer->addCommand(&_passCommand, this);
}

Camera::Visiting::Visiting(Camera* camera, unsigned short mask)
    : _previous(s_visitingCamera), _previousMask(s_visitingMask) {
    // Installs the new camera and mask; the saved values come back when the object is destroyed.
    s_visitingCamera = camera;
    s_visitingMask = mask;
}

Camera::Visiting::~Visiting() {
    s_visitingCamera = _previous;
    s_visitingMask = _previousMask;
}

OrbitCamera* OrbitCamera::create(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX) {
    auto* action = new OrbitCamera();
    // The orbit keeps start values and per-action deltas; update interpolates them linearly over
    // time.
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
    // Copies the duration and orbit values, not the target.
    return create(_duration, _radius, _deltaRadius, _angleZ, _deltaAngleZ, _angleX, _deltaAngleX);
}

void OrbitCamera::update(float time) {
    Node* target = getTarget();
    if (!target) return;
    const float toRadians = static_cast<float>(M_PI) / 180.0f;
    // The angle at time t is start + delta * t: angleZ 0 with delta 90 at t 0.5 gives 45 degrees.
    const float zenith = (_angleZ + _deltaAngleZ * time) * toRadians;
    const float azimuth = (_angleX + _deltaAngleX * time) * toRadians;
    // The turn that brings the camera's direction onto the view axis: about
    // the axis across both, by the zenith.
    Mat4 turn;
    // (sin a, -cos a, 0) is perpendicular to the azimuth direction (cos a, sin a, 0); their dot
    // product is 0.
    Mat4::createRotation(Vec3(std::sin(azimuth), -std::cos(azimuth), 0.0f), zenith, &turn);
    const Vec2 anchor = target->getAnchorPointInPoints();
    Mat4 toAnchor, fromAnchor;
    Mat4::createTranslation(anchor.x, anchor.y, 0.0f, &toAnchor);
    Mat4::createTranslation(-anchor.x, -anchor.y, 0.0f, &fromAnchor);
    // Moves the anchor to the origin, turns, and moves it back, so the turn is about the anchor;
    // any earlier extra transform is replaced.
    target->setAdditionalTransform(toAnchor * turn * fromAnchor);
}

void OrbitCamera::sphericalRadius(float* r, float* zenith, float* azimuth) {
    const float toRadians = static_cast<float>(M_PI) / 180.0f;
    // Each null pointer is skipped; the angles are converted to radians and the radius is returned
    // as stored.
    if (r) *r = _radius;
    if (zenith) *zenith = _angleZ * toRadians;
    if (azimuth) *azimuth = _angleX * toRadians;
}

}  // namespace engine
