/*
 * Builds SkeletonData from a JSON export through a Reader that owns the data while it is built.
 * read takes the top-level sections in a fixed order: bones, slots, skins, events, then
 * animations. Each later section names entries of earlier ones, and those names resolve only
 * against what has been read so far. Any fault found on the way throws ReadError, which
 * readSkeletonJson turns into the error text and a null result. Lengths and positions are
 * multiplied by the reader's scale; angles, scales, weights and times are not.
 */
#include "engine/skeleton/SkeletonJson.h"

#include <cstdlib>
#include <stdexcept>

#include <rapidjson/document.h>

#include "engine/files/JsonFields.h"
#include "engine/files/JsonParse.h"

namespace spine {

namespace {

using rapidjson::Value;

// A fault in the export; caught at the top and turned into the error text.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using namespace engine::json;

// "rrggbb" or "rrggbbaa".
engine::Color4F color(const Value& object, const char* name) {
    // Missing or wrongly sized text gives opaque white, and six digits leave alpha at 1. Each pair
    // is parsed as hex over 255: "ff8000" gives r 1, g 128/255 (about 0.5), b 0.
    engine::Color4F result(1, 1, 1, 1);
    const std::string hex = text(object, name);
    if (hex.size() != 6 && hex.size() != 8) return result;
    float* channels[4] = {&result.r, &result.g, &result.b, &result.a};
    for (size_t i = 0; i * 2 < hex.size(); ++i) {
        *channels[i] = static_cast<float>(std::strtol(hex.substr(i * 2, 2).c_str(), nullptr, 16)) / 255.0f;
    }
    return result;
}

std::vector<float> floats(const Value& object, const char* name) {
    std::vector<float> values;
    const Value* array = member(object, name);
    // A missing or non-array member gives an empty list. Items that are not numbers become 0, so
    // later values keep their positions.
    if (!array || !array->IsArray()) return values;
    for (const Value& item : array->GetArray()) values.push_back(item.IsNumber() ? item.GetFloat() : 0);
    return values;
}

Curve curve(const Value& key) {
    Curve result;
    const Value* value = member(key, "curve");
    // No curve, or a string other than "stepped", keeps the Curve's default kind.
    if (!value) return result;
    if (value->IsString()) {
        if (std::string(value->GetString()) == "stepped") result.kind = Curve::Stepped;
        return result;
    }
    // Two Bézier forms are read. One is an array of at least four numbers cx1 cy1 cx2 cy2. The
    // other is a number in "curve" for cx1, with the rest in sibling keys c2, c3, c4. Missing
    // control values fall back to 0, 0, 1, 1.
    if (value->IsArray() && value->Size() >= 4) {
        result.kind = Curve::Bezier;
        const auto& a = *value;
        result.cx1 = a[0].IsNumber() ? a[0].GetFloat() : 0;
        result.cy1 = a[1].IsNumber() ? a[1].GetFloat() : 0;
        result.cx2 = a[2].IsNumber() ? a[2].GetFloat() : 1;
        result.cy2 = a[3].IsNumber() ? a[3].GetFloat() : 1;
    } else if (value->IsNumber()) {
        result.kind = Curve::Bezier;
        result.cx1 = value->GetFloat();
        result.cy1 = number(key, "c2", 0);
        result.cx2 = number(key, "c3", 1);
        result.cy2 = number(key, "c4", 1);
    }
    return result;
}

TransformMode transformMode(const Value& bone) {
    // A "transform" name wins, and an unrecognised non-empty one means Normal. Only without it are
    // inheritRotation and inheritScale read, both defaulting to true; when neither is inherited
    // the result is OnlyTranslation.
    const std::string mode = text(bone, "transform");
    if (mode == "onlyTranslation") return TransformMode::OnlyTranslation;
    if (mode == "noRotationOrReflection") return TransformMode::NoRotationOrReflection;
    if (mode == "noScale") return TransformMode::NoScale;
    if (mode == "noScaleOrReflection") return TransformMode::NoScaleOrReflection;
    if (!mode.empty()) return TransformMode::Normal;
    const bool rotation = boolean(bone, "inheritRotation", true);
    const bool scale = boolean(bone, "inheritScale", true);
    if (!rotation && !scale) return TransformMode::OnlyTranslation;
    if (!rotation) return TransformMode::NoRotationOrReflection;
    if (!scale) return TransformMode::NoScale;
    return TransformMode::Normal;
}

BlendMode blendMode(const Value& slot) {
    const std::string blend = text(slot, "blend");
    if (blend == "additive") return BlendMode::Additive;
    if (blend == "multiply") return BlendMode::Multiply;
    if (blend == "screen") return BlendMode::Screen;
    return BlendMode::Normal;
}

class Reader {
public:
    Reader(const spAtlas* atlas, float scale) : _atlas(atlas), _scale(scale) {}

    // Absent sections leave their lists empty. _data is rebuilt at each call and handed over at
    // the end.
    std::unique_ptr<SkeletonData> read(const Value& root) {
        _data = std::make_unique<SkeletonData>();
        if (const Value* bones = member(root, "bones")) readBones(*bones);
        if (const Value* slots = member(root, "slots")) readSlots(*slots);
        if (const Value* skins = member(root, "skins")) readSkins(*skins);
        if (const Value* events = member(root, "events")) readEvents(*events);
        if (const Value* animations = member(root, "animations")) readAnimations(*animations);
        return std::move(_data);
    }

private:
    // Names resolve against entries read so far and throw on a miss, so a reference can only point
    // backwards in the file.
    int boneIndex(const std::string& name) const {
        const int index = _data->findBone(name);
        if (index < 0) throw ReadError("unknown bone: " + name);
        return index;
    }

    int slotIndex(const std::string& name) const {
        const int index = _data->findSlot(name);
        if (index < 0) throw ReadError("unknown slot: " + name);
        return index;
    }

    void readBones(const Value& bones) {
        if (!bones.IsArray()) throw ReadError("\"bones\" is not a list");
        for (const Value& item : bones.GetArray()) {
            BoneData bone;
            bone.index = static_cast<int>(_data->bones.size());
            bone.name = text(item, "name");
            const std::string parent = text(item, "parent");
            // A parent must appear earlier in the list, or boneIndex throws; this keeps parents
            // before children. A missing or empty parent makes the bone a root.
            bone.parent = parent.empty() ? -1 : boneIndex(parent);
            bone.length = number(item, "length", 0) * _scale;
            bone.x = number(item, "x", 0) * _scale;
            bone.y = number(item, "y", 0) * _scale;
            bone.rotation = number(item, "rotation", 0);
            bone.scaleX = number(item, "scaleX", 1);
            bone.scaleY = number(item, "scaleY", 1);
            bone.shearX = number(item, "shearX", 0);
            bone.shearY = number(item, "shearY", 0);
            bone.transformMode = transformMode(item);
            _data->bones.push_back(bone);
        }
    }

    void readSlots(const Value& slots) {
        if (!slots.IsArray()) throw ReadError("\"slots\" is not a list");
        for (const Value& item : slots.GetArray()) {
            SlotData slot;
            slot.index = static_cast<int>(_data->slots.size());
            slot.name = text(item, "name");
            // A slot must name a bone already read. Its colour defaults to white when absent.
            slot.bone = boneIndex(text(item, "bone"));
            slot.color = color(item, "color");
            slot.attachmentName = text(item, "attachment");
            slot.blendMode = blendMode(item);
            _data->slots.push_back(slot);
        }
    }

    void readSkins(const Value& skins) {
        // Two skin layouts are accepted: an object mapping skin name to slots, or an array of
        // objects with name and attachments. Array entries without attachments create no skin, and
        // any other shape is ignored.
        if (skins.IsObject()) {
            for (auto it = skins.MemberBegin(); it != skins.MemberEnd(); ++it) {
                readSkin(it->name.GetString(), it->value);
            }
        } else if (skins.IsArray()) {
            for (const Value& item : skins.GetArray()) {
                const Value* attachments = member(item, "attachments");
                if (attachments) readSkin(text(item, "name"), *attachments);
            }
        }
    }

    void readSkin(const std::string& name, const Value& slots) {
        auto skin = std::make_unique<Skin>();
        skin->name = name;
        if (slots.IsObject()) {
            for (auto slot = slots.MemberBegin(); slot != slots.MemberEnd(); ++slot) {
                // The slot name is resolved before the value's shape is checked, so an unknown
                // slot throws even when its entry is not an object.
                const int index = slotIndex(slot->name.GetString());
                if (!slot->value.IsObject()) continue;
                for (auto entry = slot->value.MemberBegin(); entry != slot->value.MemberEnd(); ++entry) {
                    std::unique_ptr<Attachment> attachment = readAttachment(entry->name.GetString(), entry->value);
                    // Attachments of types this reader does not know come back null and are
                    // dropped. The map key uses the entry name, not the attachment's own name.
                    if (attachment) skin->attachments[{index, entry->name.GetString()}] = std::move(attachment);
                }
            }
        }
        // Several skins named "default" leave the last one as defaultSkin; all of them stay in
        // skins.
        if (name == "default") _data->defaultSkin = skin.get();
        _data->skins.push_back(std::move(skin));
    }

    const spAtlasRegion* region(const std::string& path) const {
        // Every attachment needs its region, so reading any attachment without an atlas throws.
        const spAtlasRegion* found = _atlas ? _atlas->findRegion(path) : nullptr;
        if (!found) throw ReadError("region not found in atlas: " + path);
        return found;
    }

    std::unique_ptr<Attachment> readAttachment(const std::string& key, const Value& item) {
        // Type defaults to region, name to the entry key, and the atlas path to the name.
        const std::string type = text(item, "type", "region");
        const std::string name = text(item, "name", key);
        const std::string path = text(item, "path", name);
        if (type == "region") {
            auto attachment = std::make_unique<RegionAttachment>();
            attachment->x = number(item, "x", 0) * _scale;
            attachment->y = number(item, "y", 0) * _scale;
            attachment->rotation = number(item, "rotation", 0);
            attachment->scaleX = number(item, "scaleX", 1);
            attachment->scaleY = number(item, "scaleY", 1);
            // A missing width or height counts as 32 before scaling.
            attachment->width = number(item, "width", 32) * _scale;
            attachment->height = number(item, "height", 32) * _scale;
            finishAttachment(attachment.get(), AttachmentType::Region, name, path, item);
            // update reads region, so it runs only after finishAttachment has set it.
            attachment->update();
            return attachment;
        }
        if (type == "mesh" || type == "skinnedmesh" || type == "weightedmesh") {
            auto mesh = std::make_unique<MeshAttachment>();
            // uvs and triangles are read before the vertices, because readMeshVertices derives the
            // vertex count from the uvs and checks the triangles against it.
            mesh->regionUVs = floats(item, "uvs");
            for (float index : floats(item, "triangles")) mesh->triangles.push_back(static_cast<unsigned short>(index));
            readMeshVertices(mesh.get(), floats(item, "vertices"));
            finishAttachment(mesh.get(), AttachmentType::Mesh, name, path, item);
            mesh->update();
            return mesh;
        }
        return nullptr;
    }

    void finishAttachment(Attachment* attachment, AttachmentType type, const std::string& name,
                          const std::string& path, const Value& item) {
        attachment->type = type;
        attachment->name = name;
        attachment->color = color(item, "color");
        attachment->region = region(path);
    }

    void readMeshVertices(MeshAttachment* mesh, const std::vector<float>& vertices) {
        // Each vertex has one uv pair, so 6 uvs mean 3 vertices, and a triangle index of 3 or more
        // then throws.
        mesh->vertexCount = static_cast<int>(mesh->regionUVs.size() / 2);
        for (unsigned short index : mesh->triangles) {
            if (index >= mesh->vertexCount) throw ReadError("mesh triangle names a missing vertex");
        }
        // An unweighted mesh has one x, y pair per vertex, so exactly as many floats as uvs. Any
        // other length is read as the weighted layout.
        mesh->weighted = vertices.size() != mesh->regionUVs.size();
        if (!mesh->weighted) {
            for (float value : vertices) mesh->vertices.push_back(value * _scale);
            return;
        }
        // Per vertex: bone count, then (bone, x, y, weight) for each bone.
        size_t i = 0;
        for (int vertex = 0; vertex < mesh->vertexCount; ++vertex) {
            if (i >= vertices.size()) throw ReadError("mesh vertices end early");
            // A vertex bound to 2 bones takes 1 + 2 * 4 = 9 floats. Only x and y are scaled; the
            // bone index and weight are copied as they are. Floats left after the last vertex are
            // ignored.
            const int bones = static_cast<int>(vertices[i++]);
            mesh->vertices.push_back(static_cast<float>(bones));
            for (int b = 0; b < bones; ++b, i += 4) {
                // i + 3 is this bone's weight, so the check keeps all four reads inside the list.
                if (i + 3 >= vertices.size()) throw ReadError("mesh vertices end early");
                const int bone = static_cast<int>(vertices[i]);
                if (bone < 0 || bone >= static_cast<int>(_data->bones.size())) throw ReadError("mesh names a missing bone");
                mesh->vertices.push_back(vertices[i]);
                mesh->vertices.push_back(vertices[i + 1] * _scale);
                mesh->vertices.push_back(vertices[i + 2] * _scale);
                mesh->vertices.push_back(vertices[i + 3]);
            }
        }
    }

    void readEvents(const Value& events) {
        // Any shape but an object mapping event names to their defaults is ignored without error.
        if (!events.IsObject()) return;
        for (auto it = events.MemberBegin(); it != events.MemberEnd(); ++it) {
            auto event = std::make_unique<spEventData>();
            event->name = it->name.GetString();
            event->intValue = integer(it->value, "int", 0);
            event->floatValue = number(it->value, "float", 0);
            event->stringValue = text(it->value, "string");
            _data->events.push_back(std::move(event));
        }
    }

    void readAnimations(const Value& animations) {
        if (!animations.IsObject()) return;
        for (auto it = animations.MemberBegin(); it != animations.MemberEnd(); ++it) {
            auto animation = std::make_unique<spAnimation>();
            animation->name = it->name.GetString();
            readAnimation(animation.get(), it->value);
            // Duration is the largest last key time over all timelines, so every timeline must be
            // read first. An animation with no timelines keeps its starting duration.
            for (const auto& timeline : animation->timelines) {
                animation->duration = std::max(animation->duration, timeline->lastKeyTime());
            }
            _data->animations.push_back(std::move(animation));
        }
    }

    void readAnimation(spAnimation* animation, const Value& item) {
        if (const Value* bones = member(item, "bones"); bones && bones->IsObject()) {
            for (auto bone = bones->MemberBegin(); bone != bones->MemberEnd(); ++bone) {
                // Unknown bone or slot names throw. Timelines join the animation in the order they
                // are read.
                readBoneTimelines(animation, boneIndex(bone->name.GetString()), bone->value);
            }
        }
        if (const Value* slots = member(item, "slots"); slots && slots->IsObject()) {
            for (auto slot = slots->MemberBegin(); slot != slots->MemberEnd(); ++slot) {
                readSlotTimelines(animation, slotIndex(slot->name.GetString()), slot->value);
            }
        }
        const Value* drawOrder = member(item, "drawOrder");
        // "drawOrder" is looked for first, and "draworder" only when it is absent.
        if (!drawOrder) drawOrder = member(item, "draworder");
        if (drawOrder && drawOrder->IsArray()) readDrawOrder(animation, *drawOrder);
        if (const Value* events = member(item, "events"); events && events->IsArray()) {
            readEventKeys(animation, *events);
        }
    }

    void readBoneTimelines(spAnimation* animation, int bone, const Value& timelines) {
        if (!timelines.IsObject()) return;
        for (auto it = timelines.MemberBegin(); it != timelines.MemberEnd(); ++it) {
            const std::string kind = it->name.GetString();
            if (!it->value.IsArray()) continue;
            if (kind == "rotate") {
                auto timeline = std::make_unique<RotateTimeline>(bone);
                for (const Value& key : it->value.GetArray()) {
                    // The angle comes from "angle", else "value", else 0. It stays in degrees and
                    // is not scaled.
                    const float angle = number(key, "angle", number(key, "value", 0));
                    timeline->addKey(number(key, "time", 0), &angle, curve(key));
                }
                animation->timelines.push_back(std::move(timeline));
                continue;
            }
            BoneVectorTimeline::Property property;
            // Translate values are scaled and default to 0. Scale values default to 1. Shear
            // values default to 0 and stay unscaled. Other kinds are skipped.
            float fallback = 0, unit = 1;
            if (kind == "translate") {
                property = BoneVectorTimeline::Translate, unit = _scale;
            } else if (kind == "scale") {
                property = BoneVectorTimeline::Scale, fallback = 1;
            } else if (kind == "shear") {
                property = BoneVectorTimeline::Shear;
            } else {
                continue;
            }
            auto timeline = std::make_unique<BoneVectorTimeline>(property, bone);
            for (const Value& key : it->value.GetArray()) {
                const float values[2] = {number(key, "x", fallback) * unit, number(key, "y", fallback) * unit};
                timeline->addKey(number(key, "time", 0), values, curve(key));
            }
            animation->timelines.push_back(std::move(timeline));
        }
    }

    void readSlotTimelines(spAnimation* animation, int slot, const Value& timelines) {
        if (const Value* keys = member(timelines, "attachment"); keys && keys->IsArray()) {
            auto timeline = std::make_unique<AttachmentTimeline>(slot);
            for (const Value& key : keys->GetArray()) timeline->addKey(number(key, "time", 0), text(key, "name"));
            animation->timelines.push_back(std::move(timeline));
        }
        if (const Value* keys = member(timelines, "color"); keys && keys->IsArray()) {
            auto timeline = std::make_unique<ColorTimeline>(slot);
            for (const Value& key : keys->GetArray()) {
                // A key with a missing or malformed colour becomes opaque white; the channels go
                // in as four 0..1 values.
                const engine::Color4F c = color(key, "color");
                const float values[4] = {c.r, c.g, c.b, c.a};
                timeline->addKey(number(key, "time", 0), values, curve(key));
            }
            animation->timelines.push_back(std::move(timeline));
        }
    }

    // Each key moves some slots by an offset from their setup place; the
    // others keep their order in the places left free.
    std::vector<int> drawOrderOf(const Value& offsets) const {
        // order[place] holds the slot drawn there, or -1 until filled, and moved marks slots
        // placed by an offset. Two offsets landing on one place, or a place outside the slots,
        // throw. With 4 slots and slot 3 at offset -2, order becomes [-1, 3, -1, -1]; the unmoved
        // slots 0, 1 and 2 then fill the gaps in setup order, giving [0, 3, 1, 2].
        const int count = static_cast<int>(_data->slots.size());
        std::vector<int> order(static_cast<size_t>(count), -1);
        std::vector<bool> moved(static_cast<size_t>(count), false);
        for (const Value& offset : offsets.GetArray()) {
            const int slot = slotIndex(text(offset, "slot"));
            const int place = slot + integer(offset, "offset", 0);
            if (place < 0 || place >= count || order[static_cast<size_t>(place)] >= 0) {
                throw ReadError("draw order offset out of range");
            }
            order[static_cast<size_t>(place)] = slot;
            moved[static_cast<size_t>(slot)] = true;
        }
        // Each offset fills one place but marks at most one new slot as moved. Unmoved slots are
        // therefore never fewer than free places, and next stays in range.
        int next = 0;
        for (int& place : order) {
            if (place >= 0) continue;
            while (moved[static_cast<size_t>(next)]) ++next;
            place = next++;
        }
        return order;
    }

    void readDrawOrder(spAnimation* animation, const Value& keys) {
        auto timeline = std::make_unique<DrawOrderTimeline>();
        for (const Value& key : keys.GetArray()) {
            const Value* offsets = member(key, "offsets");
            std::vector<int> order;
            // A key without offsets adds an empty order, which the binary layout records as n 0,
            // the setup order.
            if (offsets && offsets->IsArray()) order = drawOrderOf(*offsets);
            timeline->addKey(number(key, "time", 0), std::move(order));
        }
        animation->timelines.push_back(std::move(timeline));
    }

    void readEventKeys(spAnimation* animation, const Value& keys) {
        auto timeline = std::make_unique<EventTimeline>();
        for (const Value& key : keys.GetArray()) {
            const std::string name = text(key, "name");
            // Keys must name an event from the events section. Their int, float and string fall
            // back to that event's values.
            spEventData* data = _data->findEvent(name);
            if (!data) throw ReadError("unknown event: " + name);
            auto event = std::make_unique<spEvent>();
            event->data = data;
            event->time = number(key, "time", 0);
            event->intValue = integer(key, "int", data->intValue);
            event->floatValue = number(key, "float", data->floatValue);
            event->stringValue = text(key, "string", data->stringValue);
            timeline->addKey(std::move(event));
        }
        animation->timelines.push_back(std::move(timeline));
    }

    const spAtlas* _atlas;
    float _scale;
    std::unique_ptr<SkeletonData> _data;
};

}  // namespace

std::unique_ptr<SkeletonData> readSkeletonJson(const std::string& json, const spAtlas* atlas, float scale,
                                               std::string* error) {
    // Parse failure and a non-object root share one message. error may be null, and only ReadError
    // is caught here.
    rapidjson::Document document;
    if (engine::json::parse(document, json).IsError() || !document.IsObject()) {
        if (error) *error = "not a JSON object";
        return nullptr;
    }
    try {
        return Reader(atlas, scale).read(document);
    } catch (const ReadError& fault) {
        if (error) *error = fault.what();
        return nullptr;
    }
}

}  // namespace spine
