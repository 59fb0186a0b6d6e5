#pragma once
// A camera node with its view-projection matrix (scenes draw what their
// cameras see), and the orbit action that moves a camera around its target
// on a sphere. The scene is seen straight
// on, so the orbit turns the target instead: seen from the camera's place
// (zenith from straight in front, azimuth around the view axis), the target
// turns about its anchor point and is drawn squeezed across the axis of the
// turn (a card seen edge-on at 90 degrees, mirrored past it), as a flat
// view of the turned target shows it.
#include "engine/base/Geometry.h"
#include "engine/base/Mat4.h"
#include "engine/base/Vec3.h"
#include <cstdint>
#include <vector>

#include "engine/actions/ActionCamera.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Scene;

/// Which cameras see a node: a node draws in the pass of every camera
/// whose flag is among the bits of its camera mask (Node::setCameraMask).
enum class CameraFlag : unsigned short {
    DEFAULT = 1,
    USER1 = 1 << 1,
    USER2 = 1 << 2,
    USER3 = 1 << 3,
    USER4 = 1 << 4,
    USER5 = 1 << 5,
    USER6 = 1 << 6,
    USER7 = 1 << 7,
    USER8 = 1 << 8,
};

/// A camera: a node whose place (its world transform; lookAt turns it)
/// and projection make a view-projection. Each scene has a default camera
/// (flag DEFAULT) with the director's projection, seen from the scene's
/// origin until it is moved. A camera added anywhere to a running scene
/// draws the scene once more after the default camera, in order of depth:
/// the nodes its flag sees, through its own view-projection, over the
/// default camera's picture.
class Camera : public Node {
public:
    enum class Type { PERSPECTIVE = 1, ORTHOGRAPHIC = 2 };

    /// Autoreleased; an identity view-projection until
    /// setViewProjectionMatrix or an init; flag DEFAULT.
    static Camera* create();
    /// Sees `zoomX` x `zoomY` points from its place (its position is the
    /// bottom-left of what it sees), looking down the z axis; near and far
    /// are the depths it sees between, measured from it.
    static Camera* createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);
    /// A perspective of `fieldOfView` degrees (vertical) at `aspectRatio`
    /// (width / height), looking down the z axis from its place.
    static Camera* createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    bool initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);
    bool initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    ~Camera() override;

    Type getType() const { return _type; }
    CameraFlag getCameraFlag() const { return _cameraFlag; }
    void setCameraFlag(CameraFlag flag) {
        if (flag != _cameraFlag) markSceneChanged();
        _cameraFlag = flag;
    }
    /// Cameras draw in order of depth (the default camera first among equals).
    void setDepth(int8_t depth) {
        if (depth != _depth) markSceneChanged();
        _depth = depth;
    }
    int8_t getDepth() const { return _depth; }
    float getNearPlane() const { return _nearPlane; }
    float getFarPlane() const { return _farPlane; }

    /// Turns the camera to look from its position at `target` (world
    /// points), `up` pointing up in its view.
    void lookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));

    const Mat4& getProjectionMatrix() const;
    /// The world seen from the camera: the inverse of its world transform.
    Mat4 getViewMatrix() const;
    /// The projection times the view; one set here is used as it is.
    void setViewProjectionMatrix(const Mat4& viewProjection);
    Mat4 getViewProjectionMatrix() const;
    /// Multiplies the projection (after it) by `projection`.
    void setAdditionalProjection(const Mat4& projection);

    /// A world point on the screen: in view coordinates (origin top left),
    /// and in GL coordinates (origin bottom left), in the director's window.
    Vec2 project(const Vec3& src) const;
    Vec2 projectGL(const Vec3& src) const;
    /// A window point (origin top left, z the depth from -1 to 1) back into
    /// the world, in the director's window.
    Vec3 unproject(const Vec3& src) const;
    /// The same in a viewport of `viewport`; `dst` gets the world point.
    void unproject(const Size& viewport, const Vec3* src, Vec3* dst) const;
    /// The same from GL coordinates (origin bottom left).
    Vec3 unprojectGL(const Vec3& src) const;

    /// The default camera of the running scene (null without one).
    static Camera* getDefaultCamera();
    /// The camera whose pass is being drawn (null outside the passes).
    static Camera* getVisitingCamera() { return s_visitingCamera; }
    /// The camera flags that draw in the pass being drawn: every flag
    /// outside the passes (a node drawn on its own, into a render texture).
    static unsigned short getVisitingCameraMask() { return s_visitingMask; }

    void onEnter() override;
    void onExit() override;

    // The scene's drawing (Scene::visit).
    /// Makes this a scene's default camera, at the place the director's
    /// projection looks from: the director's projection, and the view of
    /// how far it has been moved from there.
    void makeDefault();
    bool isDefault() const { return _isDefault; }
    /// A default camera's view relative to its home place.
    Mat4 getDefaultViewOffset() const;
    /// Draws the nodes of `scene` that this camera sees, as a pass of its
    /// own after what the frame draws before it.
    void drawPass(Renderer* renderer, Node* scene, const Mat4& parentTransform, uint32_t parentFlags);

    /// Makes `camera` the visiting one, drawing the nodes of `mask`, while it lives.
    class Visiting {
    public:
        Visiting(Camera* camera, unsigned short mask);
        ~Visiting();
        Visiting(const Visiting&) = delete;
        Visiting& operator=(const Visiting&) = delete;

    private:
        Camera* _previous;
        unsigned short _previousMask;
    };

private:
    friend class Scene;
    void releasePass();

    Type _type = Type::ORTHOGRAPHIC;
    CameraFlag _cameraFlag = CameraFlag::DEFAULT;
    int8_t _depth = 0;
    float _nearPlane = -1024.0f;
    float _farPlane = 1024.0f;
    bool _isDefault = false;
    Vec3 _home;  // a default camera's place when made
    Mat4 _projection;
    bool _viewProjectionSet = false;
    Mat4 _viewProjection;
    Scene* _scene = nullptr;  // where it takes part in the drawing

    // The pass gathered by the latest visit, drawn when the frame runs its commands.
    std::vector<Renderer::Queued> _pass;
    CustomCommand _passCommand;

    static Camera* s_visitingCamera;
    static unsigned short s_visitingMask;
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
