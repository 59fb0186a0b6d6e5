#pragma once
// The extension kit's control, assets managers and 3D particle system, as far
// as the script bindings use them.
#include <functional>
#include <list>
#include <string>

#include "engine/base/Vec3.h"
#include "engine/base/Vec4.h"
#include "engine/events/Event.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Node.h"

namespace engine {
namespace extension {

class Control : public Node {
public:
    /// Bits of a control event mask.
    enum class EventType : int {
        TOUCH_DOWN = 1 << 0,
        DRAG_INSIDE = 1 << 1,
        DRAG_OUTSIDE = 1 << 2,
        DRAG_ENTER = 1 << 3,
        DRAG_EXIT = 1 << 4,
        TOUCH_UP_INSIDE = 1 << 5,
        TOUCH_UP_OUTSIDE = 1 << 6,
        TOUCH_CANCEL = 1 << 7,
        VALUE_CHANGED = 1 << 8,
    };
    static Control* create();
    bool init() override;
    /// Reports each event of the mask to the script engine, lowest bit first.
    void sendActionsForControlEvents(int controlEvents);

    // Touches: a press inside an enabled, visible control highlights it
    // (touch down) and keeps the touch from the listeners behind it; moves
    // report dragging inside, outside, entering and leaving; the release
    // reports touch up inside or outside; a cancelled touch reports cancel.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    virtual void setHighlighted(bool highlighted) { _highlighted = highlighted; }
    bool isHighlighted() const { return _highlighted; }
    virtual void setSelected(bool selected) { _selected = selected; }
    bool isSelected() const { return _selected; }
    /// Whether the touch lies on the control.
    virtual bool isTouchInside(Touch* touch);

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

protected:
    Control() = default;

    bool _enabled = true;
    bool _highlighted = false;
    bool _selected = false;
};

class AssetsManagerDelegateProtocol {
public:
    enum class ErrorCode { CREATE_FILE, NETWORK, NO_NEW_VERSION, UNCOMPRESS };
    virtual ~AssetsManagerDelegateProtocol() = default;
    virtual void onError(ErrorCode errorCode) {}
    virtual void onProgress(int percent) {}
    virtual void onSuccess() {}
};

class AssetsManager : public Node {
public:
    static AssetsManager* create();
    void setDelegate(AssetsManagerDelegateProtocol* delegate) { _delegate = delegate; }
    AssetsManagerDelegateProtocol* getDelegate() const { return _delegate; }
    // What the update reports, on the engine thread.
    void reportProgress(int percent);
    void reportSuccess();
    void reportError(AssetsManagerDelegateProtocol::ErrorCode code);

private:
    AssetsManagerDelegateProtocol* _delegate = nullptr;
};

class AssetsManagerEx;

class EventAssetsManagerEx : public EventCustom {
public:
    enum class EventCode { ERROR_NO_LOCAL_MANIFEST, ERROR_DOWNLOAD_MANIFEST, UPDATE_PROGRESSION, UPDATE_FINISHED };
    EventAssetsManagerEx(const std::string& eventName, AssetsManagerEx* manager, EventCode code)
        : EventCustom(eventName), _manager(manager), _code(code) {}
    AssetsManagerEx* getAssetsManagerEx() const { return _manager; }
    EventCode getEventCode() const { return _code; }

private:
    AssetsManagerEx* _manager;
    EventCode _code;
};

class AssetsManagerEx : public Ref {
public:
    static AssetsManagerEx* create();
    /// The custom event name of this manager's events.
    std::string getEventName() const;
    /// Dispatches an update event through the director's event dispatcher.
    void dispatchUpdateEvent(EventAssetsManagerEx::EventCode code);
};

class EventListenerAssetsManagerEx : public EventListener {
public:
    static EventListenerAssetsManagerEx* create(AssetsManagerEx* manager,
                                                const std::function<void(EventAssetsManagerEx*)>& callback);
    bool checkAvailable() override;
    EventListenerAssetsManagerEx* clone() override;

private:
    bool init(AssetsManagerEx* manager, const std::function<void(EventAssetsManagerEx*)>& callback);
    AssetsManagerEx* _manager = nullptr;
    std::function<void(EventAssetsManagerEx*)> _onAssetsManagerExEvent;
};

struct Particle3D {
    Vec3 position;
    Vec4 color;
    float lifeTime = 0;
};

class ParticlePool {
public:
    ~ParticlePool();
    /// A new active particle, owned by the pool.
    Particle3D* createParticle();
    const std::list<Particle3D*>& getActiveDataList() const { return _active; }

private:
    std::list<Particle3D*> _active;
};

class ParticleSystem3D : public Node {
public:
    static ParticleSystem3D* create();
    ParticlePool& getParticlePool() { return _particlePool; }

private:
    ParticlePool _particlePool;
};

}  // namespace extension
}  // namespace engine
