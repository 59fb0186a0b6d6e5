/*
 * A scene node that loads skeleton data from a JSON or binary file with an atlas it then owns,
 * poses a Skeleton through an AnimationState at each update, and draws it as textured triangle
 * runs. Animation calls are forwarded by name to the state, wrapped so that the node survives the
 * listeners run during them and the scene is marked changed. The state's events come back through
 * dispatch to the node's per-event listeners. The pose calls do nothing until init has built the
 * skeleton.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/DrawNode.h"
#include "engine/skeleton/SkeletonBinary.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/TexturedProgram.h"

namespace spine {

namespace {

// GL blend factors.
const unsigned int kOne = 1;
const unsigned int kOneMinusSrcColor = 0x0301;
const unsigned int kSrcAlpha = 0x0302;
const unsigned int kOneMinusSrcAlpha = 0x0303;
const unsigned int kDstColor = 0x0306;

// Keeps the node alive while listeners run: a script may drop its last
// reference from inside one.
class KeepAlive {
public:
    explicit KeepAlive(engine::Ref* object) : _object(object) { _object->retain(); }
    ~KeepAlive() { _object->release(); }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    engine::Ref* _object;
};

}  // namespace

SkeletonAnimation::~SkeletonAnimation() {
    // Entries still playing go without reporting: nothing may call out of
    // a node being destroyed.
    for (StartListener& listener : _listeners) listener = nullptr;
    _eventListener = nullptr;
    _state.setListener(nullptr);
    // The debug draw node was retained when it was made; the atlas is owned from init on, even
    // after a failed init.
    if (_debugDraw) _debugDraw->release();
    if (_atlas) spAtlas_dispose(_atlas);
}

bool SkeletonAnimation::initWithJsonFile(const std::string& skeletonDataFile, spAtlas* atlas, float scale) {
    return initWithData(skeletonDataFile, atlas, scale, false);
}

bool SkeletonAnimation::initWithBinaryFile(const std::string& skeletonDataFile, spAtlas* atlas, float scale) {
    return initWithData(skeletonDataFile, atlas, scale, true);
}

bool SkeletonAnimation::initWithData(const std::string& skeletonDataFile, spAtlas* atlas, float scale, bool binary) {
    // The atlas is stored before any check, so the node disposes of it even when init fails; the
    // caller must not dispose of it too.
    _skeletonFile = skeletonDataFile;
    _scale = scale;
    _atlas = atlas;
    if (!Node::init()) return false;
    if (!atlas) {
        engine::log("Error: no atlas for skeleton %s", skeletonDataFile.c_str());
        return false;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The default message stands when the file gives no text or bytes and no reader runs; a reader
    // may replace it.
    std::string error = "the file is empty or missing";
    if (binary) {
        const engine::Data bytes = files->getDataFromFile(skeletonDataFile);
        if (!bytes.isNull()) {
            // The bytes are copied into a string, the form the binary reader takes.
            const std::string content(reinterpret_cast<const char*>(bytes.getBytes()), static_cast<size_t>(bytes.getSize()));
            _data = readSkeletonBinary(content, atlas, scale, &error);
        }
    } else {
        const std::string text = files->getStringFromFile(skeletonDataFile);
        if (!text.empty()) _data = readSkeletonJson(text, atlas, scale, &error);
    }
    if (!_data) {
        engine::log("Error reading skeleton file %s: %s", skeletonDataFile.c_str(), error.c_str());
        return false;
    }
    // The skeleton keeps a pointer into _data, so the data must outlive it; the state's listener
    // captures this node.
    _skeleton = std::make_unique<Skeleton>(_data.get());
    _state.setListener([this](EventType type, spTrackEntry* entry, spEvent* event) { dispatch(type, entry, event); });
    // Straight-alpha pages blend as such.
    if (!atlas->pages.empty() && atlas->pages[0]->texture && !atlas->pages[0]->texture->hasPremultipliedAlpha()) {
        _blendFunc = engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
    // Updates are scheduled only after a successful load.
    scheduleUpdate();
    return true;
}

void SkeletonAnimation::dispatch(EventType type, spTrackEntry* entry, spEvent* event) {
    if (type == EventType::Event) {
        EventListener listener = _eventListener;  // a listener may replace itself
        if (listener) listener(entry, event);
        return;
    }
    // Start to Dispose are 0 to 4 in EventType, matching the indices of _listeners; the copy keeps
    // the callable alive if it replaces its own slot.
    StartListener listener = _listeners[static_cast<int>(type)];
    if (listener) listener(entry);
}

spAnimation* SkeletonAnimation::findAnimation(const std::string& name) const {
    return _data ? _data->findAnimation(name) : nullptr;
}

spAnimation* SkeletonAnimation::animationOrLog(const std::string& name) const {
    spAnimation* animation = findAnimation(name);
    // A missing name is logged at each call, and the callers then return null or false.
    if (!animation) engine::log("Spine: Animation not found: %s", name.c_str());
    return animation;
}

Bone* SkeletonAnimation::findBone(const std::string& name) const { return _skeleton ? _skeleton->findBone(name) : nullptr; }

Slot* SkeletonAnimation::findSlot(const std::string& name) const { return _skeleton ? _skeleton->findSlot(name) : nullptr; }

spTrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
    spAnimation* animation = animationOrLog(name);
    if (!animation) return nullptr;
    // The state runs listeners synchronously inside the call, so the node is kept alive across it.
    // A missing animation returns null without touching the state.
    KeepAlive keep(this);
    engine::markSceneChanged();
    return _state.setAnimation(trackIndex, animation, loop);
}

spTrackEntry* SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop, float delay) {
    spAnimation* animation = animationOrLog(name);
    if (!animation) return nullptr;
    KeepAlive keep(this);
    engine::markSceneChanged();
    return _state.addAnimation(trackIndex, animation, loop, delay);
}

spTrackEntry* SkeletonAnimation::setEmptyAnimation(int trackIndex, float mixDuration) {
    KeepAlive keep(this);
    engine::markSceneChanged();
    return _state.setEmptyAnimation(trackIndex, mixDuration);
}

void SkeletonAnimation::setEmptyAnimations(float mixDuration) {
    KeepAlive keep(this);
    engine::markSceneChanged();
    _state.setEmptyAnimations(mixDuration);
}

spTrackEntry* SkeletonAnimation::addEmptyAnimation(int trackIndex, float mixDuration, float delay) {
    KeepAlive keep(this);
    engine::markSceneChanged();
    return _state.addEmptyAnimation(trackIndex, mixDuration, delay);
}

spTrackEntry* SkeletonAnimation::getCurrent(int trackIndex) { return _state.getCurrent(trackIndex); }

void SkeletonAnimation::setTrackStartListener(spTrackEntry* entry, const StartListener& listener) {
    // These set the entry's own listener, which the state calls before the node's; a null entry is
    // ignored.
    if (entry) entry->listeners[static_cast<int>(EventType::Start)] = listener;
}

void SkeletonAnimation::setTrackInterruptListener(spTrackEntry* entry, const StartListener& listener) {
    if (entry) entry->listeners[static_cast<int>(EventType::Interrupt)] = listener;
}

void SkeletonAnimation::setTrackEndListener(spTrackEntry* entry, const StartListener& listener) {
    if (entry) entry->listeners[static_cast<int>(EventType::End)] = listener;
}

void SkeletonAnimation::setTrackCompleteListener(spTrackEntry* entry, const StartListener& listener) {
    if (entry) entry->listeners[static_cast<int>(EventType::Complete)] = listener;
}

void SkeletonAnimation::setTrackDisposeListener(spTrackEntry* entry, const StartListener& listener) {
    if (entry) entry->listeners[static_cast<int>(EventType::Dispose)] = listener;
}

void SkeletonAnimation::setTrackEventListener(spTrackEntry* entry, const EventListener& listener) {
    if (entry) entry->eventListener = listener;
}

void SkeletonAnimation::clearTracks() {
    KeepAlive keep(this);
    engine::markSceneChanged();  // the next update poses the bones without the tracks
    _state.clearTracks();
}

void SkeletonAnimation::clearTrack(int trackIndex) {
    KeepAlive keep(this);
    engine::markSceneChanged();
    _state.clearTrack(trackIndex);
}

bool SkeletonAnimation::setMix(const std::string& fromAnimation, const std::string& toAnimation, float duration) {
    // Both names are looked up before the check, so each missing one is logged; no mix is set
    // unless both exist.
    spAnimation* from = animationOrLog(fromAnimation);
    spAnimation* to = animationOrLog(toAnimation);
    if (!from || !to) return false;
    _state.setMix(from, to, duration);
    return true;
}

void SkeletonAnimation::setToSetupPose() {
    engine::markSceneChanged();
    if (_skeleton) _skeleton->setToSetupPose();
}

void SkeletonAnimation::setBonesToSetupPose() {
    engine::markSceneChanged();
    if (_skeleton) _skeleton->setBonesToSetupPose();
}

void SkeletonAnimation::setSlotsToSetupPose() {
    engine::markSceneChanged();
    if (_skeleton) _skeleton->setSlotsToSetupPose();
}

bool SkeletonAnimation::setSkin(const std::string& skinName) {
    // The scene is marked changed even when the skin or attachment is not found.
    engine::markSceneChanged();
    return _skeleton && _skeleton->setSkin(skinName);
}

bool SkeletonAnimation::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    engine::markSceneChanged();
    return _skeleton && _skeleton->setAttachment(slotName, attachmentName);
}

void SkeletonAnimation::update(float delta) {
    Node::update(delta);
    if (!_skeleton) return;
    // Retained because the state's update and apply run listeners that may release the node.
    KeepAlive keep(this);
    // The pose moves at the first update (the bones take their places),
    // while a track plays, and once more when the last one ends.
    const bool moves = !_posed || _state.hasEntries();
    _posed = true;
    // Order matters: update advances time, apply sets the local transforms, and the world
    // transforms follow so that draw sees this frame's pose. hasEntries is read again afterwards
    // for entries that a listener queued during the update.
    _state.update(delta);
    _state.apply(*_skeleton);
    _skeleton->updateWorldTransform();
    if (moves || _state.hasEntries()) engine::markSceneChanged();
}

engine::BlendFunc SkeletonAnimation::blendFor(BlendMode mode, bool premultiplied) const {
    // Only Normal uses the node's blend function; additive blending takes the source as is for a
    // texture with premultiplied alpha, and scales it by source alpha otherwise.
    switch (mode) {
        case BlendMode::Additive: return {premultiplied ? kOne : kSrcAlpha, kOne};
        case BlendMode::Multiply: return {kDstColor, kOneMinusSrcAlpha};
        case BlendMode::Screen: return {kOne, kOneMinusSrcColor};
        case BlendMode::Normal: break;
    }
    return _blendFunc;
}

void SkeletonAnimation::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
    if (!_skeleton || !renderer) return;
    // The shader state is set on the first draw; without one nothing is drawn.
    if (!getGLProgramState()) setGLProgramState(engine::texturedProgramState());
    if (!getGLProgramState()) return;
    const engine::Color3B& tint = getDisplayedColor();
    // Tint and opacity go from 0-255 to 0-1: an opacity of 128 gives about 0.502.
    _triangles.build(*_skeleton, engine::Color4F(tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f,
                                                 getDisplayedOpacity() / 255.0f));
    const auto& runs = _triangles.runs();
    // The command vector only grows, so each run reuses its command from the previous frame, and
    // the pointers given to the renderer point into a member rather than a local.
    if (_commands.size() < runs.size()) _commands.resize(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        const SkeletonTriangles::Run& run = runs[i];
        engine::TrianglesCommand::Triangles triangles;
        // Each run is a slice of the shared vertex and index buffers.
        triangles.verts = _triangles.vertices().data() + run.firstVertex;
        triangles.indices = _triangles.indices().data() + run.firstIndex;
        triangles.vertCount = run.vertexCount;
        triangles.indexCount = run.indexCount;
        // Premultiplication is judged by each run's texture; a run without a texture counts as
        // straight alpha.
        const bool premultiplied = run.texture && run.texture->hasPremultipliedAlpha();
        _commands[i].init(_globalZOrder, run.texture, getGLProgramState(), blendFor(run.blendMode, premultiplied),
                          triangles, transform, flags);
        renderer->addCommand(&_commands[i], this);
    }
    if (_debugBones || _debugSlots) drawDebug(renderer, transform, flags);
}

void SkeletonAnimation::drawDebug(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
    // Made on first use and retained; the destructor releases it.
    if (!_debugDraw) {
        _debugDraw = engine::DrawNode::create();
        _debugDraw->retain();
    }
    // Redrawn from scratch each frame at the node's global z order.
    _debugDraw->clear();
    _debugDraw->setGlobalZOrder(_globalZOrder);
    if (_debugSlots) {
        const engine::Color4F blue(0, 0, 1, 1);
        std::vector<float> positions;
        std::vector<engine::Vec2> outline;
        for (const Slot& slot : _skeleton->slots()) {
            attachmentPositions(*_skeleton, slot, &positions);
            // Slots whose attachment yields no positions draw nothing.
            if (positions.empty()) continue;
            outline.clear();
            if (slot.attachment->type == AttachmentType::Region) {
                // A region's positions are its corners as x, y pairs, drawn as a closed polygon.
                for (size_t i = 0; i + 1 < positions.size(); i += 2) outline.emplace_back(positions[i], positions[i + 1]);
                _debugDraw->drawPoly(outline.data(), static_cast<unsigned int>(outline.size()), true, blue);
                continue;
            }
            // A mesh: every triangle's edges.
            const auto& mesh = static_cast<const MeshAttachment&>(*slot.attachment);
            for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
                engine::Vec2 corners[3];
                for (size_t k = 0; k < 3; ++k) {
                    // Each triangle index names a vertex whose x and y sit at twice that index in
                    // positions.
                    const size_t at = static_cast<size_t>(mesh.triangles[t + k]) * 2;
                    corners[k] = engine::Vec2(positions[at], positions[at + 1]);
                }
                _debugDraw->drawPoly(corners, 3, true, blue);
            }
        }
    }
    if (_debugBones) {
        const engine::Color4F red(1, 0, 0, 1);
        for (const Bone& bone : _skeleton->bones()) {
            float tipX, tipY;
            // The tip is the point on the bone's local x axis at its length; bones of no length
            // get only the dot at their origin.
            bone.localToWorld(bone.data->length, 0, &tipX, &tipY);
            const engine::Vec2 origin(bone.worldX, bone.worldY);
            if (bone.data->length > 0) _debugDraw->drawSegment(origin, engine::Vec2(tipX, tipY), 1, red);
            _debugDraw->drawDot(origin, 3, red);
        }
    }
    _debugDraw->draw(renderer, transform, flags);
}

engine::Rect SkeletonAnimation::getBoundingBox() const {
    if (!_skeleton) return Node::getBoundingBox();
    // any marks the first point, which sets all four bounds at once.
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    std::vector<float> positions;
    for (const Slot& slot : _skeleton->slots()) {
        // The box covers every attachment vertex in skeleton space; for example, points (0,0) and
        // (10,5) give min (0,0) and max (10,5).
        attachmentPositions(*_skeleton, slot, &positions);
        for (size_t i = 0; i + 1 < positions.size(); i += 2) {
            const float x = positions[i], y = positions[i + 1];
            if (!any || x < minX) minX = x;
            if (!any || x > maxX) maxX = x;
            if (!any || y < minY) minY = y;
            if (!any || y > maxY) maxY = y;
            any = true;
        }
    }
    // With no drawable vertices the node's own box is used.
    if (!any) return Node::getBoundingBox();
    // The box's corners into the parent's space, and the box around them.
    return engine::transformedBox(getNodeToParentTransform(), minX, minY, maxX, maxY);
}

}  // namespace spine
