/*
 * Builds, poses and draws studio armatures. Bone keeps retained display nodes, usually sprites of
 * image frames anchored at their pivot. It composes its setup transform with the animation's pose
 * into a world BoneMatrix multiplied onto its parent's. Armature owns the bones in parent-first
 * order: each update advances its ArmatureAnimation, then recomputes every world matrix, so a
 * child reads its parent's matrix from the same frame. Drawing, bounding boxes and hit tests all
 * start from shownBones and place each display through its bone's display matrix.
 */
#include "engine/studio/Armature.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/skeleton/TexturedProgram.h"
#include "engine/studio/ArmatureDataManager.h"

namespace studio {

namespace {

// The texture data of a display is named after its frame without the
// file extension ("body.png" → "body").
const TextureData* textureDataOf(const std::string& displayName) {
    // Tries the exact name first, then the name cut at its last dot: "a.b.png" falls back to
    // "a.b"; a dotless name not found gives null.
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    if (const TextureData* data = manager->getTextureData(displayName)) return data;
    const size_t dot = displayName.find_last_of('.');
    return dot == std::string::npos ? nullptr : manager->getTextureData(displayName.substr(0, dot));
}

// Positions and skews add while scales multiply: setup scaleX 2 with pose scaleX 1.5 gives 3, and
// setup x 10 with pose x -4 gives 6.
Transform combine(const Transform& setup, const Transform& pose) {
    Transform out;
    out.x = setup.x + pose.x;
    out.y = setup.y + pose.y;
    out.skewX = setup.skewX + pose.skewX;
    out.skewY = setup.skewY + pose.skewY;
    out.scaleX = setup.scaleX * pose.scaleX;
    out.scaleY = setup.scaleY * pose.scaleY;
    return out;
}

// Clamps to 0..255, then adds 0.5 before truncating, so it rounds half up: 127.6 gives 128, -3
// gives 0, 300 gives 255.
uint8_t channel(float value) { return static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, value)) + 0.5f); }

// The sprite that shows an image frame, anchored at the frame's pivot (of
// the untrimmed image); null (logged) when there is no such frame.
engine::Sprite* frameSprite(const std::string& frameName) {
    engine::SpriteFrame* frame = ArmatureDataManager::getInstance()->getDisplayFrame(frameName);
    if (!frame) return nullptr;
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame);
    if (!sprite) return nullptr;
    const TextureData* texture = textureDataOf(frameName);
    // Without texture data for the frame, the sprite stays centred at (0.5, 0.5).
    sprite->setAnchorPoint(engine::Vec2(texture ? texture->pivotX : 0.5f, texture ? texture->pivotY : 0.5f));
    return sprite;
}

}  // namespace

// Matrices -----------------------------------------------------------------

BoneMatrix BoneMatrix::of(const Transform& t) {
    BoneMatrix m;
    // skewY turns the x axis and skewX the y axis, each stretched by its own scale; scaleX 2,
    // scaleY 1 and no skew give a = 2, d = 1, b = c = 0.
    m.a = t.scaleX * std::cos(t.skewY);
    m.b = t.scaleX * std::sin(t.skewY);
    m.c = -t.scaleY * std::sin(t.skewX);
    m.d = t.scaleY * std::cos(t.skewX);
    m.tx = t.x;
    m.ty = t.y;
    return m;
}

// Applies `l` first, then this matrix, so parent * local maps bone space into the parent's; with
// identity linear parts, tx 5 times tx 3 gives tx 8.
BoneMatrix BoneMatrix::operator*(const BoneMatrix& l) const {
    BoneMatrix m;
    m.a = a * l.a + c * l.b;
    m.b = b * l.a + d * l.b;
    m.c = a * l.c + c * l.d;
    m.d = b * l.c + d * l.d;
    m.tx = a * l.tx + c * l.ty + tx;
    m.ty = b * l.tx + d * l.ty + ty;
    return m;
}

void BoneMatrix::apply(float x, float y, float* outX, float* outY) const {
    *outX = a * x + c * y + tx;
    *outY = b * x + d * y + ty;
}

// Fills the first two columns and the translation slots of an identity 4x4; z and w stay as they
// were.
engine::Mat4 BoneMatrix::toMat4() const {
    engine::Mat4 m = engine::Mat4::IDENTITY;
    m.m[0] = a;
    m.m[1] = b;
    m.m[4] = c;
    m.m[5] = d;
    m.m[12] = tx;
    m.m[13] = ty;
    return m;
}

// Bones --------------------------------------------------------------------

Bone* Bone::create() { return create(""); }

Bone* Bone::create(const std::string& name) {
    auto* bone = new Bone();
    bone->init();
    bone->setName(name);
    bone->autorelease();
    return bone;
}

Bone::~Bone() {
    for (Display& display : _displays) {
        if (display.node) display.node->release();
    }
}

void Bone::attach(Armature* armature, const BoneData* data, Bone* parent) {
    _armature = armature;
    _data = data;
    _parentBone = parent;
    // One Display per display data, kept even when its frame is missing (node null), so the bone's
    // display indices follow the data's order.
    for (const DisplayData& displayData : data->displays) {
        Display display;
        display.name = displayData.name;
        display.skin = displayData.skin;
        display.node = frameSprite(displayData.name);
        if (display.node) {
            display.node->retain();
        } else {
            engine::log("Armature: no frame %s for bone %s", displayData.name.c_str(), data->name.c_str());
        }
        _displays.push_back(display);
    }
}

void Bone::updateWorld() {
    // A script-made bone has no data and uses a default Transform as setup. The parent's _world is
    // read as it stands, so the parent must be updated first.
    const Transform setup = _data ? _data->transform : Transform();
    const BoneMatrix local = BoneMatrix::of(combine(setup, _pose.transform));
    _world = _parentBone ? _parentBone->_world * local : local;
}

BoneMatrix Bone::getDisplayMatrix() const {
    if (_displayIndex < 0 || _displayIndex >= getDisplayCount()) return _world;
    return _world * BoneMatrix::of(_displays[static_cast<size_t>(_displayIndex)].skin);
}

engine::Node* Bone::getDisplayRenderNode() const {
    if (_displayIndex < 0 || _displayIndex >= getDisplayCount()) return nullptr;
    return _displays[static_cast<size_t>(_displayIndex)].node;
}

bool Bone::showsFrame() const {
    // The render node is non-null only for an index in range, so the && keeps the indexing in
    // bounds.
    return getDisplayRenderNode() && !_displays[static_cast<size_t>(_displayIndex)].name.empty();
}

void Bone::changeDisplayWithIndex(int index, bool force) {
    if (index < -1 || index >= getDisplayCount()) {
        engine::log("Armature: bone %s has no display %d", getName().c_str(), index);
        return;
    }
    // The force flag is stored even when the index is unchanged, so forcing the current display
    // pins it against key frames.
    _forcedDisplay = force;
    if (index != _displayIndex) engine::markSceneChanged();
    _displayIndex = index;
}

bool Bone::changeDisplayWithName(const std::string& name, bool force) {
    for (size_t i = 0; i < _displays.size(); ++i) {
        // An empty name never matches, so script-added nodes, stored with an empty name, cannot be
        // picked by name.
        if (!name.empty() && _displays[i].name == name) {
            changeDisplayWithIndex(static_cast<int>(i), force);
            return true;
        }
    }
    engine::log("Armature: bone %s has no display %s", getName().c_str(), name.c_str());
    return false;
}

void Bone::showKeyDisplay(int index) {
    // Unlike changeDisplayWithIndex, a bad index is dropped without a log, and the forced flag is
    // left as is.
    if (_forcedDisplay || index < -1 || index >= getDisplayCount()) return;
    if (index != _displayIndex) engine::markSceneChanged();
    _displayIndex = index;
}

void Bone::setDisplay(int index, Display display) {
    engine::markSceneChanged();
    // Takes over the caller's retain on display.node. While the armature runs, the new node is
    // entered here. A negative index, or one at or past the count, appends.
    const bool running = _armature && _armature->isRunning();
    if (running && display.node) display.node->onEnter();
    if (index >= 0 && index < getDisplayCount()) {
        Display& old = _displays[static_cast<size_t>(index)];
        if (old.node) {
            if (running) old.node->onExit();
            old.node->release();
        }
        old = display;
        return;
    }
    _displays.push_back(display);
}

bool Bone::addDisplay(const std::string& frameName, int index) {
    engine::Sprite* sprite = frameSprite(frameName);
    if (!sprite) {
        engine::log("Armature: no frame %s for bone %s", frameName.c_str(), getName().c_str());
        return false;
    }
    sprite->retain();
    // This retain is the one the Display owns; removeDisplay, a replacing setDisplay or the
    // destructor releases it.
    setDisplay(index, {frameName, Transform(), sprite});
    return true;
}

bool Bone::addDisplay(engine::Node* display, int index) {
    if (!display) return false;
    if (display->getParent()) {
        engine::log("Armature: a display of bone %s must have no parent", getName().c_str());
        return false;
    }
    for (const Display& shown : _displays) {
        if (shown.node == display) {
            engine::log("Armature: bone %s has that display already", getName().c_str());
            return false;
        }
    }
    display->retain();
    setDisplay(index, {std::string(), Transform(), display});
    return true;
}

void Bone::removeDisplay(int index) {
    if (index < 0 || index >= getDisplayCount()) return;
    engine::markSceneChanged();
    Display& display = _displays[static_cast<size_t>(index)];
    if (display.node) {
        if (_armature && _armature->isRunning()) display.node->onExit();
        display.node->release();
    }
    _displays.erase(_displays.begin() + index);
    // Clamps the shown index: with three displays showing index 2, removing index 2 shows index 1;
    // removing the only display leaves -1, meaning none.
    if (_displayIndex >= getDisplayCount()) _displayIndex = getDisplayCount() - 1;
}

void Bone::enterDisplays() {
    for (Display& display : _displays) {
        if (display.node && !display.node->isRunning()) display.node->onEnter();
    }
}

void Bone::exitDisplays() {
    for (Display& display : _displays) {
        if (display.node && display.node->isRunning()) display.node->onExit();
    }
}

// Armatures ----------------------------------------------------------------

Armature* Armature::create() {
    auto* armature = new Armature();
    armature->init();
    armature->_animation = ArmatureAnimation::create(armature);
    armature->_animation->retain();
    armature->scheduleUpdate();
    armature->autorelease();
    return armature;
}

Armature* Armature::create(const std::string& name) {
    auto* armature = new Armature();
    if (!armature->initWithName(name)) {
        armature->release();
        return nullptr;
    }
    armature->autorelease();
    return armature;
}

bool Armature::initWithName(const std::string& name) {
    if (!init()) return false;
    // The animation exists before the data lookup, so even a failed init leaves it for the
    // destructor to release.
    _animation = ArmatureAnimation::create(this);
    _animation->retain();
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    _data = manager->getArmatureData(name);
    if (!_data) {
        engine::log("Armature: no armature data %s", name.c_str());
        return false;
    }
    _armatureName = name;
    setName(name);
    // getBone only finds bones already added, so a parent listed after its child leaves that child
    // a root. _dataOwner keeps each bone's _data alive.
    for (const BoneData& data : _data->bones) {
        Bone* bone = Bone::create(data.name);
        bone->attach(this, &data, getBone(data.parent));
        bone->_dataOwner = _data;
        _bones.pushBack(bone);
    }
    _animation->setAnimationData(manager->getAnimationData(name));
    updateBones();
    scheduleUpdate();
    return true;
}

Armature::~Armature() {
    // Bones held elsewhere can outlive the armature; clearing their back-pointers stops them
    // reaching it or their former parents.
    for (Bone* bone : _bones) {
        bone->_armature = nullptr;
        bone->_parentBone = nullptr;
    }
    if (_animation) _animation->release();
}

Bone* Armature::getBone(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Bone* bone : _bones) {
        if (bone->getName() == name) return bone;
    }
    return nullptr;
}

bool Armature::addBone(Bone* bone, const std::string& parentName) {
    if (!bone) return false;
    if (bone->_armature) {
        engine::log("Armature: bone %s belongs to an armature already", bone->getName().c_str());
        return false;
    }
    if (bone->getName().empty() || getBone(bone->getName())) {
        engine::log("Armature: a bone needs a name of its own in %s", _armatureName.c_str());
        return false;
    }
    Bone* parent = getBone(parentName);
    if (!parentName.empty() && !parent) {
        engine::log("Armature: no parent bone %s", parentName.c_str());
        return false;
    }
    // The bone is appended last, after its parent, which is already in the list, so the
    // parent-first order holds without a sort.
    bone->_armature = this;
    bone->_parentBone = parent;
    _bones.pushBack(bone);
    engine::markSceneChanged();
    if (isRunning()) bone->enterDisplays();
    bone->updateWorld();
    return true;
}

void Armature::removeBone(Bone* bone, bool recursion) {
    if (!bone || bone->_armature != this) return;
    engine::markSceneChanged();
    // The retain keeps the bone alive through the whole removal. Children are collected first
    // because the recursive calls change _bones.
    bone->retain();
    // Its children first: removed with it, or moved up to its parent.
    std::vector<Bone*> children;
    for (Bone* other : _bones) {
        if (other->_parentBone == bone) children.push_back(other);
    }
    for (Bone* child : children) {
        if (recursion) {
            removeBone(child, true);
        } else {
            child->_parentBone = bone->_parentBone;
        }
    }
    if (isRunning()) bone->exitDisplays();
    bone->_armature = nullptr;
    bone->_parentBone = nullptr;
    _bones.eraseObject(bone);
    bone->release();
}

bool Armature::changeBoneParent(Bone* bone, const std::string& parentName) {
    if (!bone || bone->_armature != this) return false;
    Bone* parent = getBone(parentName);
    if (!parentName.empty() && !parent) {
        engine::log("Armature: no parent bone %s", parentName.c_str());
        return false;
    }
    // Walks up from the new parent; meeting the bone means the parent lies below it, which would
    // make a loop.
    for (Bone* above = parent; above; above = above->_parentBone) {
        if (above == bone) {
            engine::log("Armature: bone %s cannot go below itself", bone->getName().c_str());
            return false;
        }
    }
    bone->_parentBone = parent;
    engine::markSceneChanged();
    // The new parent may sit after the bone in the list, so the order is rebuilt before the
    // matrices are recomputed.
    sortBones();
    updateBones();
    return true;
}

void Armature::sortBones() {
    engine::Vector<Bone*> sorted;
    sorted.reserve(_bones.size());
    // Repeatedly take the bones whose parent is placed; order kept otherwise.
    std::vector<Bone*> left(_bones.begin(), _bones.end());
    // Example: [C under B, B under A, A] takes A in the first pass, B in the second and C in the
    // third, giving A, B, C.
    while (!left.empty()) {
        const size_t before = left.size();
        for (auto it = left.begin(); it != left.end();) {
            Bone* bone = *it;
            if (!bone->_parentBone || sorted.contains(bone->_parentBone)) {
                sorted.pushBack(bone);
                it = left.erase(it);
            } else {
                ++it;
            }
        }
        if (left.size() == before) break;  // cannot happen: parents never loop
    }
    for (Bone* bone : left) sorted.pushBack(bone);
    _bones = sorted;
}

void Armature::setSpeedScale(float speedScale) { _animation->setSpeedScale(speedScale); }

void Armature::update(float delta) {
    Node::update(delta);
    // The callbacks may drop the last reference to the armature.
    retain();
    _animation->update(delta);
    updateBones();
    release();
}

void Armature::updateBones() {
    for (Bone* bone : _bones) bone->updateWorld();
}

void Armature::onEnter() {
    Node::onEnter();
    for (Bone* bone : _bones) bone->enterDisplays();
}

void Armature::onExit() {
    for (Bone* bone : _bones) bone->exitDisplays();
    Node::onExit();
}

std::vector<Bone*> Armature::shownBones() const {
    std::vector<Bone*> shown;
    for (Bone* bone : _bones) {
        if (bone->getDisplayRenderNode()) shown.push_back(bone);
    }
    // A bone's z is its setup z plus its pose z: setup 2 with pose -1 gives 1, so that bone draws
    // before a bone of z 2.
    auto zOf = [](const Bone* bone) { return (bone->_data ? bone->_data->zOrder : 0) + bone->getPose().zOrder; };
    std::stable_sort(shown.begin(), shown.end(), [&](const Bone* a, const Bone* b) { return zOf(a) < zOf(b); });
    return shown;
}

void Armature::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
    if (!renderer) return;
    // Recomputed here so a pose set by a script after the update shows in this frame.
    updateBones();
    const engine::Color3B& colour = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.0f;
    for (Bone* bone : shownBones()) {
        engine::Node* display = bone->getDisplayRenderNode();
        // The bone's tint over the armature's colour, as a parent's.
        const Tint& t = bone->getPose().tint;
        // Each channel is the tint times the armature colour over 255: tint 128 on colour 255
        // gives 128, and on colour 128 gives 64.
        display->updateDisplayedColor(engine::Color3B(channel(t.r * colour.r / 255.0f), channel(t.g * colour.g / 255.0f),
                                                      channel(t.b * colour.b / 255.0f)));
        // Opacity works the same way: armature opacity 128 (about 0.502) with tint alpha 200 gives
        // 100.
        display->updateDisplayedOpacity(channel(t.a * opacity));
        // Frames the armature made blend as the armature does.
        if (bone->showsFrame()) {
            auto* sprite = static_cast<engine::Sprite*>(display);
            if (!sprite->getGLProgramState()) sprite->setGLProgramState(engine::texturedProgramState());
            engine::Texture2D* texture = sprite->getTexture();
            // A texture without premultiplied alpha gets the non-premultiplied blend whatever the
            // armature's is; otherwise the armature's blend applies.
            sprite->setBlendFunc(texture && !texture->hasPremultipliedAlpha() ? engine::BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                                              : _blendFunc);
        }
        display->setGlobalZOrder(_globalZOrder);
        // The display has no parent, so its place comes only from the armature's transform times
        // its bone's display matrix.
        display->visit(renderer, transform * bone->getDisplayMatrix().toMat4(), flags);
    }
}

engine::Rect Armature::getBoundingBox() const {
    const std::vector<Bone*> shown = shownBones();
    if (shown.empty()) return Node::getBoundingBox();
    const engine::Mat4& toParent = getNodeToParentTransform();
    engine::Rect box;
    bool any = false;
    for (Bone* bone : shown) {
        // The display's box in its bone's place, then into the parent's space.
        const engine::Rect own = bone->getDisplayRenderNode()->getBoundingBox();
        // Maps the display's own box by node-to-parent after the display matrix; the result is the
        // union of all these boxes.
        const engine::Rect placed = engine::transformedBox(toParent * bone->getDisplayMatrix().toMat4(), own);
        box = any ? box.unionWithRect(placed) : placed;
        any = true;
    }
    return box;
}

Bone* Armature::getBoneAtPoint(float x, float y) const {
    const std::vector<Bone*> shown = shownBones();
    const engine::Mat4 toWorld = getNodeToWorldTransform();
    // The topmost first.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        Bone* bone = *it;
        // The inverse takes the world point into the display's parent space, where its bounding
        // box is expressed.
        const engine::Mat4 toDisplaySpace = (toWorld * bone->getDisplayMatrix().toMat4()).getInversed();
        engine::Vec3 p(x, y, 0.0f);
        toDisplaySpace.transformPoint(&p);
        if (bone->getDisplayRenderNode()->getBoundingBox().containsPoint(engine::Vec2(p.x, p.y))) return bone;
    }
    return nullptr;
}

}  // namespace studio
