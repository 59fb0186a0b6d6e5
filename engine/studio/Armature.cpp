#include "engine/studio/Armature.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/renderer/Renderer.h"
#include "engine/skeleton/TexturedProgram.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/studio/ArmatureDataManager.h"

namespace studio {

namespace {

// The texture data of a display is named after its frame without the
// file extension ("body.png" → "body").
const TextureData* textureDataOf(const std::string& displayName) {
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    if (const TextureData* data = manager->getTextureData(displayName)) return data;
    const size_t dot = displayName.find_last_of('.');
    return dot == std::string::npos ? nullptr : manager->getTextureData(displayName.substr(0, dot));
}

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

uint8_t channel(float value) { return static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, value)) + 0.5f); }

// Corners of a display in its own space, bottom-left, top-left, top-right,
// bottom-right, around the pivot of the untrimmed image.
void displayCorners(const engine::SpriteFrame& frame, float pivotX, float pivotY, float corners[8]) {
    const float w = frame.getRect().size.width, h = frame.getRect().size.height;
    const engine::Size& source = frame.getOriginalSize();
    const float sw = source.width > 0 ? source.width : w, sh = source.height > 0 ? source.height : h;
    const float centreX = -pivotX * sw + sw / 2 + frame.getOffset().x;
    const float centreY = -pivotY * sh + sh / 2 + frame.getOffset().y;
    const float left = centreX - w / 2, right = centreX + w / 2, bottom = centreY - h / 2, top = centreY + h / 2;
    const float values[8] = {left, bottom, left, top, right, top, right, bottom};
    std::copy(values, values + 8, corners);
}

// Texture coordinates of the same corners; a rotated frame is stored turned
// 90 degrees clockwise.
void displayUVs(const engine::SpriteFrame& frame, engine::Texture2D* texture, float uvs[8]) {
    const float width = static_cast<float>(texture->getPixelsWide());
    const float height = static_cast<float>(texture->getPixelsHigh());
    const engine::Rect& r = frame.getRect();
    const bool rotated = frame.isRotated();
    const float spanX = rotated ? r.size.height : r.size.width;
    const float spanY = rotated ? r.size.width : r.size.height;
    const float u = r.origin.x / width, u2 = (r.origin.x + spanX) / width;
    const float v = r.origin.y / height, v2 = (r.origin.y + spanY) / height;
    const float straight[8] = {u, v2, u, v, u2, v, u2, v2};
    const float turned[8] = {u, v, u2, v, u2, v2, u, v2};
    std::copy(rotated ? turned : straight, (rotated ? turned : straight) + 8, uvs);
}

}  // namespace

// Matrices -----------------------------------------------------------------

BoneMatrix BoneMatrix::of(const Transform& t) {
    BoneMatrix m;
    m.a = t.scaleX * std::cos(t.skewY);
    m.b = t.scaleX * std::sin(t.skewY);
    m.c = -t.scaleY * std::sin(t.skewX);
    m.d = t.scaleY * std::cos(t.skewX);
    m.tx = t.x;
    m.ty = t.y;
    return m;
}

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
    for (engine::SpriteFrame* frame : _displays) {
        if (frame) frame->release();
    }
}

void Bone::attach(Armature* armature, const BoneData* data, Bone* parent) {
    _armature = armature;
    _data = data;
    _parentBone = parent;
    for (const DisplayData& display : data->displays) {
        engine::SpriteFrame* frame = ArmatureDataManager::getInstance()->getDisplayFrame(display.name);
        if (frame) {
            frame->retain();
        } else {
            engine::log("Armature: no frame %s for bone %s", display.name.c_str(), data->name.c_str());
        }
        _displays.push_back(frame);
        const TextureData* texture = textureDataOf(display.name);
        _pivots.emplace_back(texture ? texture->pivotX : 0.5f, texture ? texture->pivotY : 0.5f);
    }
}

void Bone::updateWorld() {
    const Transform setup = _data ? _data->transform : Transform();
    const BoneMatrix local = BoneMatrix::of(combine(setup, _pose.transform));
    _world = _parentBone ? _parentBone->_world * local : local;
}

// Armatures ----------------------------------------------------------------

Armature* Armature::create() {
    auto* armature = new Armature();
    armature->init();
    armature->_animation = ArmatureAnimation::create(armature);
    armature->_animation->retain();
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
    for (const BoneData& data : _data->bones) {
        Bone* bone = Bone::create(data.name);
        bone->attach(this, &data, getBone(data.parent));
        _bones.pushBack(bone);
    }
    _animation->setAnimationData(manager->getAnimationData(name));
    updateBones();
    scheduleUpdate();
    return true;
}

Armature::~Armature() {
    if (_animation) _animation->release();
}

Bone* Armature::getBone(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Bone* bone : _bones) {
        if (bone->getName() == name) return bone;
    }
    return nullptr;
}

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

void Armature::buildTriangles() {
    _quads.clear();
    _runs.clear();
    // Bones by z order; bones of one z keep their order in the data.
    std::vector<Bone*> shown;
    for (Bone* bone : _bones) {
        const int index = bone->getDisplayIndex();
        if (index < 0 || static_cast<size_t>(index) >= bone->_displays.size()) continue;
        engine::SpriteFrame* frame = bone->_displays[static_cast<size_t>(index)];
        if (frame && frame->getTexture()) shown.push_back(bone);
    }
    auto zOf = [](const Bone* bone) { return bone->getBoneData()->zOrder + bone->getPose().zOrder; };
    std::stable_sort(shown.begin(), shown.end(), [&](const Bone* a, const Bone* b) { return zOf(a) < zOf(b); });

    const engine::Color3B& tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.0f;
    for (Bone* bone : shown) {
        const size_t index = static_cast<size_t>(bone->getDisplayIndex());
        const engine::SpriteFrame& frame = *bone->_displays[index];
        engine::Texture2D* texture = frame.getTexture();
        const DisplayData& display = bone->getBoneData()->displays[index];
        const BoneMatrix matrix = bone->getWorldMatrix() * BoneMatrix::of(display.skin);
        float corners[8], uvs[8];
        displayCorners(frame, bone->_pivots[index].x, bone->_pivots[index].y, corners);
        displayUVs(frame, texture, uvs);

        const Tint& t = bone->getPose().tint;
        const float alpha = t.a / 255.0f * opacity;
        const float scale = texture->hasPremultipliedAlpha() ? alpha : 1.0f;
        const engine::Color4B color(channel(t.r * tint.r / 255.0f * scale), channel(t.g * tint.g / 255.0f * scale),
                                    channel(t.b * tint.b / 255.0f * scale), channel(alpha * 255.0f));

        engine::V3F_C4B_T2F_Quad quad;
        engine::V3F_C4B_T2F* out[4] = {&quad.bl, &quad.tl, &quad.tr, &quad.br};
        for (int i = 0; i < 4; ++i) {
            float x, y;
            matrix.apply(corners[i * 2], corners[i * 2 + 1], &x, &y);
            out[i]->vertices = engine::Vec3(x, y, 0);
            out[i]->colors = color;
            out[i]->texCoords = engine::Tex2F(uvs[i * 2], uvs[i * 2 + 1]);
        }
        if (_runs.empty() || _runs.back().texture != texture) _runs.push_back({texture, _quads.size(), 0});
        _quads.push_back(quad);
        ++_runs.back().quadCount;
    }
}

void Armature::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
    if (!renderer) return;
    if (!getGLProgramState()) setGLProgramState(engine::texturedProgramState());
    if (!getGLProgramState()) return;
    updateBones();
    buildTriangles();
    if (_commands.size() < _runs.size()) _commands.resize(_runs.size());
    for (size_t i = 0; i < _runs.size(); ++i) {
        const Run& run = _runs[i];
        const engine::BlendFunc blend =
            run.texture->hasPremultipliedAlpha() ? _blendFunc : engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
        _commands[i].init(_globalZOrder, run.texture, getGLProgramState(), blend, &_quads[run.firstQuad],
                          run.quadCount, transform, flags);
        renderer->addCommand(&_commands[i], this);
    }
}

}  // namespace studio
