#include "engine/skeleton/SkeletonAnimation.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/Renderer.h"
#include "engine/skeleton/TexturedProgram.h"
#include "engine/renderer/Texture2D.h"
#include "engine/skeleton/SkeletonJson.h"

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
    if (_atlas) spAtlas_dispose(_atlas);
}

bool SkeletonAnimation::initWithJsonFile(const std::string& skeletonDataFile, spAtlas* atlas, float scale) {
    _skeletonFile = skeletonDataFile;
    _scale = scale;
    _atlas = atlas;
    if (!Node::init()) return false;
    if (!atlas) {
        engine::log("Error: no atlas for skeleton %s", skeletonDataFile.c_str());
        return false;
    }
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(skeletonDataFile);
    std::string error = "the file is empty or missing";
    if (!text.empty()) _data = readSkeletonJson(text, atlas, scale, &error);
    if (!_data) {
        engine::log("Error reading skeleton file %s: %s", skeletonDataFile.c_str(), error.c_str());
        return false;
    }
    _skeleton = std::make_unique<Skeleton>(_data.get());
    _state.setListener([this](EventType type, spTrackEntry* entry, spEvent* event) { dispatch(type, entry, event); });
    // Straight-alpha pages blend as such.
    if (!atlas->pages.empty() && atlas->pages[0]->texture && !atlas->pages[0]->texture->hasPremultipliedAlpha()) {
        _blendFunc = engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
    scheduleUpdate();
    return true;
}

void SkeletonAnimation::dispatch(EventType type, spTrackEntry* entry, spEvent* event) {
    if (type == EventType::Event) {
        EventListener listener = _eventListener;  // a listener may replace itself
        if (listener) listener(entry, event);
        return;
    }
    StartListener listener = _listeners[static_cast<int>(type)];
    if (listener) listener(entry);
}

spAnimation* SkeletonAnimation::findAnimation(const std::string& name) const {
    spAnimation* animation = _data ? _data->findAnimation(name) : nullptr;
    if (!animation) engine::log("Spine: Animation not found: %s", name.c_str());
    return animation;
}

spTrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
    spAnimation* animation = findAnimation(name);
    if (!animation) return nullptr;
    KeepAlive keep(this);
    engine::markSceneChanged();
    return _state.setAnimation(trackIndex, animation, loop);
}

spTrackEntry* SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop, float delay) {
    spAnimation* animation = findAnimation(name);
    if (!animation) return nullptr;
    KeepAlive keep(this);
    engine::markSceneChanged();
    return _state.addAnimation(trackIndex, animation, loop, delay);
}

spTrackEntry* SkeletonAnimation::getCurrent(int trackIndex) { return _state.getCurrent(trackIndex); }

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
    spAnimation* from = findAnimation(fromAnimation);
    spAnimation* to = findAnimation(toAnimation);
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
    KeepAlive keep(this);
    // The pose moves while a track plays (and once more when the last ends).
    const bool playing = _state.hasEntries();
    _state.update(delta);
    _state.apply(*_skeleton);
    _skeleton->updateWorldTransform();
    if (playing || _state.hasEntries()) engine::markSceneChanged();
}

engine::BlendFunc SkeletonAnimation::blendFor(BlendMode mode, bool premultiplied) const {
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
    if (!getGLProgramState()) setGLProgramState(engine::texturedProgramState());
    if (!getGLProgramState()) return;
    const engine::Color3B& tint = getDisplayedColor();
    _triangles.build(*_skeleton, engine::Color4F(tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f,
                                                 getDisplayedOpacity() / 255.0f));
    const auto& runs = _triangles.runs();
    if (_commands.size() < runs.size()) _commands.resize(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        const SkeletonTriangles::Run& run = runs[i];
        engine::TrianglesCommand::Triangles triangles;
        triangles.verts = _triangles.vertices().data() + run.firstVertex;
        triangles.indices = _triangles.indices().data() + run.firstIndex;
        triangles.vertCount = run.vertexCount;
        triangles.indexCount = run.indexCount;
        const bool premultiplied = run.texture && run.texture->hasPremultipliedAlpha();
        _commands[i].init(_globalZOrder, run.texture, getGLProgramState(), blendFor(run.blendMode, premultiplied),
                          triangles, transform, flags);
        renderer->addCommand(&_commands[i], this);
    }
}

}  // namespace spine
