#pragma once
// The root node that the director runs. It fills the window and is placed
// by its origin. It draws what its cameras see: first its default camera
// (the director's projection), then each camera in it, in order of depth
// (Camera.h).
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class Camera;

class Scene : public Node {
public:
    static Scene* create();
    /// A scene of that content size instead of the window's.
    static Scene* createWithSize(const Size& size);
    bool init() override;
    bool initWithSize(const Size& size);
    ~Scene() override;

    /// The scene's default camera (made on first use; not a child).
    Camera* getDefaultCamera();
    /// The cameras that draw the scene: the default one, then those added to
    /// the running scene, in order of depth.
    std::vector<Camera*> getCameras();

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

protected:
    Scene() = default;

private:
    friend class Camera;
    void addCamera(Camera* camera);
    void removeCamera(Camera* camera);
    /// The cameras added to the scene, in order of depth.
    std::vector<Camera*> sortedCameras() const;

    Camera* _defaultCamera = nullptr;  // retained
    std::vector<Camera*> _cameras;      // each removes itself when it leaves
};

}  // namespace engine
