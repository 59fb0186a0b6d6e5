/*
 * Reads and writes a skeleton export in a compact binary layout: an eight-byte signature, then
 * bones, slots, skins, events and animations in that order, each section a varint count followed
 * by its items. Input walks the byte string with bounds checks and throws ReadError on any fault,
 * and Reader uses it to build a SkeletonData section by section, checking every index against
 * items already read. readSkeletonBinary turns a ReadError into the error text and a null result.
 * Output and the write functions emit the same fields in the same order. Later sections refer to
 * earlier ones only by index, so both sides depend on this section order.
 */
#include "engine/skeleton/SkeletonBinary.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace spine {

namespace {

// Signature that every export starts with; magic() compares all eight bytes before any section is
// read, and writeSkeletonBinary writes it first.
const char kMagic[8] = {'S', 'K', 'E', 'L', 'B', 'I', 'N', 1};

// Tag byte in front of each timeline, numbered from 0 in declaration order, so Rotate is 0 and
// EventKeys is 7. readTimeline switches on it and writeTimeline writes it, so reordering the names
// changes the format.
enum TimelineKind : uint8_t { Rotate, Translate, Scale, Shear, Colour, AttachmentKeys, DrawOrderKeys, EventKeys };

// A fault in the bytes; caught at the top and turned into the error text.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the primitive values, never past the end.
class Input {
public:
    // Keeps a reference to the caller's string rather than a copy, so the string must outlive the
    // Input; readSkeletonBinary keeps both alive for the whole read.
    explicit Input(const std::string& bytes) : _bytes(bytes) {}

    bool atEnd() const { return _at == _bytes.size(); }
    // Cannot wrap, because every reader checks the remaining length before it advances _at.
    size_t left() const { return _bytes.size() - _at; }

    uint8_t byte() {
        if (_at >= _bytes.size()) throw ReadError("the data ends early");
        return static_cast<uint8_t>(_bytes[_at++]);
    }

    // Base-128, low seven bits first, high bit set on every byte but the last. Example: bytes 0xAC
    // 0x02 give 0x2C | (0x02 << 7) = 44 + 256 = 300. At most ten bytes are read; a tenth byte that
    // still has its high bit set throws.
    uint64_t varint() {
        uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = byte();
            value |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return value;
        }
        throw ReadError("a number is too long");
    }

    /// A count of items that take at least `itemBytes` each: no more than
    /// the bytes left can hold.
    size_t count(size_t itemBytes = 1) {
        // Caps a count at the bytes left divided by the smallest item size, so a corrupt huge
        // count fails here before a caller sizes a vector from it. Example: 10 bytes left with
        // itemBytes 4 allows at most 2.
        const uint64_t n = varint();
        if (n > left() / std::max<size_t>(itemBytes, 1)) throw ReadError("the data ends early");
        return static_cast<size_t>(n);
    }

    /// An index below `limit`.
    int index(size_t limit, const char* what) {
        // A limit of 0 makes every index fail, so a section that is empty cannot be referred to.
        const uint64_t n = varint();
        if (n >= limit) throw ReadError(std::string("unknown ") + what);
        return static_cast<int>(n);
    }

    int integer() {
        const uint64_t n = varint();
        // Zigzag decode: the value is n >> 1, negated through the low bit. Example: 3 gives 1 ^ -1
        // = -2, and 4 gives 2 ^ 0 = 2. Results outside 32 bits are rejected.
        const int64_t value = static_cast<int64_t>(n >> 1) ^ -static_cast<int64_t>(n & 1);
        if (value < INT32_MIN || value > INT32_MAX) throw ReadError("an integer is out of range");
        return static_cast<int>(value);
    }

    float real() {
        if (left() < 4) throw ReadError("the data ends early");
        uint32_t bits = 0;
        // Assembles the four bytes little-endian whatever the host's byte order, then copies the
        // bit pattern into a float.
        for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(static_cast<uint8_t>(_bytes[_at + i])) << (8 * i);
        _at += 4;
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    std::string text() {
        // count() has already checked that length fits in the bytes left, so substr takes exactly
        // length bytes and _at stays within the string.
        const size_t length = count();
        std::string value = _bytes.substr(_at, length);
        _at += length;
        return value;
    }

    // Four bytes in r, g, b, a order, each mapped from 0..255 to 0..1: 255 gives 1.0 and 128 about
    // 0.502.
    engine::Color4F colour() {
        engine::Color4F c;
        c.r = byte() / 255.0f;
        c.g = byte() / 255.0f;
        c.b = byte() / 255.0f;
        c.a = byte() / 255.0f;
        return c;
    }

    // Returns false without throwing when the string is shorter than the signature or differs from
    // it. On success it moves past the signature, so the bone section starts right after it.
    bool magic() {
        if (_bytes.size() < sizeof kMagic || std::memcmp(_bytes.data(), kMagic, sizeof kMagic) != 0) return false;
        _at = sizeof kMagic;
        return true;
    }

private:
    const std::string& _bytes;
    size_t _at = 0;
};

class Output {
public:
    void byte(uint8_t b) { _bytes.push_back(static_cast<char>(b)); }
    // Mirror of Input::varint; the do-while makes zero come out as the single byte 0.
    void varint(uint64_t value) {
        do {
            uint8_t b = value & 0x7f;
            value >>= 7;
            if (value) b |= 0x80;
            byte(b);
        } while (value);
    }
    void integer(int value) {
        // Zigzag: the sign goes to the lowest bit (shifted as unsigned).
        const int64_t v = value;
        // Example: -2 shifts to ...11111100, and the arithmetic shift by 63 gives all ones, so the
        // xor is 3; 2 becomes 4. Input::integer maps both back.
        varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
    }
    void real(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        // Least significant byte first, the order Input::real expects.
        for (int i = 0; i < 4; ++i) byte(static_cast<uint8_t>(bits >> (8 * i)));
    }
    void text(const std::string& value) {
        varint(value.size());
        _bytes += value;
    }
    void colour(const engine::Color4F& c) {
        for (float channel : {c.r, c.g, c.b, c.a}) {
            // Clamps each channel to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 =
            // 128, and 1.3 gives 255.
            byte(static_cast<uint8_t>(std::min(1.0f, std::max(0.0f, channel)) * 255.0f + 0.5f));
        }
    }
    // Writes without a length prefix; only the signature is written this way.
    void raw(const char* data, size_t size) { _bytes.append(data, size); }
    std::string& bytes() { return _bytes; }

private:
    std::string _bytes;
};

// A curve byte of 0 leaves the default Curve, 1 is stepped, and 2 is a Bezier followed by its four
// control values. No other kind carries values.
Curve readCurve(Input& in) {
    Curve curve;
    switch (in.byte()) {
        case 0: break;
        case 1: curve.kind = Curve::Stepped; break;
        case 2:
            curve.kind = Curve::Bezier;
            curve.cx1 = in.real();
            curve.cy1 = in.real();
            curve.cx2 = in.real();
            curve.cy2 = in.real();
            break;
        default: throw ReadError("unknown curve");
    }
    return curve;
}

void writeCurve(Output& out, const Curve& curve) {
    // Any kind that is neither Linear nor Stepped is written as a Bezier with its four control
    // values.
    if (curve.kind == Curve::Linear) {
        out.byte(0);
    } else if (curve.kind == Curve::Stepped) {
        out.byte(1);
    } else {
        out.byte(2);
        for (float value : {curve.cx1, curve.cy1, curve.cx2, curve.cy2}) out.real(value);
    }
}

class Reader {
public:
    Reader(Input& in, const spAtlas* atlas, float scale) : _in(in), _atlas(atlas), _scale(scale) {}

    // The sections are read in a fixed order because each one checks its indices against the ones
    // before it: slots name bones, skins name slots, and timelines name bones, slots and events.
    // Any bytes left after the last animation reject the whole file.
    std::unique_ptr<SkeletonData> read() {
        _data = std::make_unique<SkeletonData>();
        readBones();
        readSlots();
        readSkins();
        readEvents();
        readAnimations();
        if (!_in.atEnd()) throw ReadError("bytes follow the export");
        return std::move(_data);
    }

private:
    void readBones() {
        const size_t count = _in.count();
        for (size_t i = 0; i < count; ++i) {
            BoneData bone;
            bone.index = static_cast<int>(i);
            bone.name = _in.text();
            // Stored plus one, so 0 means no parent (-1). The limit i + 1 allows only no parent or
            // an earlier bone, so every parent comes before its child and the chain cannot loop.
            // Example: the third bone (i = 2) may read 0, 1 or 2, giving parent -1, 0 or 1.
            bone.parent = _in.index(i + 1, "bone") - 1;  // only bones before it
            // Length and position are multiplied by the load scale; rotation, scale factors and
            // shear are not.
            bone.length = _in.real() * _scale;
            bone.x = _in.real() * _scale;
            bone.y = _in.real() * _scale;
            bone.rotation = _in.real();
            bone.scaleX = _in.real();
            bone.scaleY = _in.real();
            bone.shearX = _in.real();
            bone.shearY = _in.real();
            const uint8_t mode = _in.byte();
            // Bytes above the last transform mode are rejected before the cast.
            if (mode > static_cast<uint8_t>(TransformMode::NoScaleOrReflection)) throw ReadError("unknown transform");
            bone.transformMode = static_cast<TransformMode>(mode);
            _data->bones.push_back(bone);
        }
    }

    void readSlots() {
        const size_t count = _in.count();
        for (size_t i = 0; i < count; ++i) {
            SlotData slot;
            slot.index = static_cast<int>(i);
            slot.name = _in.text();
            slot.bone = _in.index(_data->bones.size(), "bone");
            slot.color = _in.colour();
            slot.attachmentName = _in.text();
            const uint8_t blend = _in.byte();
            // Blend bytes above Screen are rejected the same way.
            if (blend > static_cast<uint8_t>(BlendMode::Screen)) throw ReadError("unknown blend mode");
            slot.blendMode = static_cast<BlendMode>(blend);
            _data->slots.push_back(slot);
        }
    }

    void readSkins() {
        const size_t count = _in.count();
        for (size_t i = 0; i < count; ++i) {
            auto skin = std::make_unique<Skin>();
            skin->name = _in.text();
            const size_t attachments = _in.count();
            for (size_t a = 0; a < attachments; ++a) {
                const int slot = _in.index(_data->slots.size(), "slot");
                const std::string key = _in.text();
                // A skin is keyed by slot index and name; a second entry with the same key
                // replaces the earlier attachment.
                skin->attachments[{slot, key}] = readAttachment();
            }
            // A skin named "default" becomes the default skin, the last one if several have that
            // name. The pointer stays valid after the move because the vector holds the
            // unique_ptr, not the Skin itself.
            if (skin->name == "default") _data->defaultSkin = skin.get();
            _data->skins.push_back(std::move(skin));
        }
    }

    const spAtlasRegion* region(const std::string& path) const {
        // With no atlas, every region lookup fails, so an export that has any attachment cannot
        // load without one.
        const spAtlasRegion* found = _atlas ? _atlas->findRegion(path) : nullptr;
        if (!found) throw ReadError("region not found in atlas: " + path);
        return found;
    }

    std::vector<float> floats() {
        // count(4) because each float takes four bytes, which bounds the vector before it is
        // allocated.
        std::vector<float> values(_in.count(4));
        for (float& value : values) value = _in.real();
        return values;
    }

    std::unique_ptr<Attachment> readAttachment() {
        const uint8_t type = _in.byte();
        // Type 0 is a region and 1 is a mesh; no other type is read.
        if (type > 1) throw ReadError("unknown attachment type");
        const std::string name = _in.text();
        // The path is the atlas region name that region() looks up.
        const std::string path = _in.text();
        const engine::Color4F colour = _in.colour();
        std::unique_ptr<Attachment> attachment;
        if (type == 0) {
            auto r = std::make_unique<RegionAttachment>();
            r->x = _in.real() * _scale;
            r->y = _in.real() * _scale;
            r->rotation = _in.real();
            r->scaleX = _in.real();
            r->scaleY = _in.real();
            r->width = _in.real() * _scale;
            r->height = _in.real() * _scale;
            r->type = AttachmentType::Region;
            r->region = region(path);
            // update() runs only after the region and every size are set.
            r->update();
            attachment = std::move(r);
        } else {
            auto mesh = std::make_unique<MeshAttachment>();
            mesh->type = AttachmentType::Mesh;
            // The weighted flag selects the vertex layout that scaleMeshVertices checks.
            mesh->weighted = _in.byte() != 0;
            const uint64_t vertexCount = _in.varint();
            // Triangle indices are stored as unsigned short, so capping the vertex count at 65535
            // lets every index checked below fit.
            if (vertexCount > 65535) throw ReadError("mesh has too many vertices");
            mesh->vertexCount = static_cast<int>(vertexCount);
            mesh->vertices = floats();
            mesh->regionUVs = floats();
            const size_t indices = _in.count();
            for (size_t i = 0; i < indices; ++i) {
                mesh->triangles.push_back(
                    static_cast<unsigned short>(_in.index(static_cast<size_t>(mesh->vertexCount), "mesh vertex")));
            }
            // Each vertex has one u and one v.
            if (mesh->regionUVs.size() != static_cast<size_t>(mesh->vertexCount) * 2) {
                throw ReadError("mesh uvs do not match its vertices");
            }
            // Runs after the triangles are read; it fixes the vertex layout before the region is
            // attached.
            scaleMeshVertices(mesh.get());
            mesh->region = region(path);
            mesh->update();
            attachment = std::move(mesh);
        }
        attachment->name = name;
        attachment->color = colour;
        return attachment;
    }

    // Checks the vertex list against the vertex count and scales positions.
    void scaleMeshVertices(MeshAttachment* mesh) {
        std::vector<float>& v = mesh->vertices;
        // Unweighted vertices are plain x, y pairs, all scaled.
        if (!mesh->weighted) {
            if (v.size() != static_cast<size_t>(mesh->vertexCount) * 2) throw ReadError("mesh vertices do not match");
            for (float& value : v) value *= _scale;
            return;
        }
        // Weighted layout: for each vertex, a bone count, then four floats per bone (bone index,
        // x, y, weight), of which only x and y are scaled. Example: a vertex with 2 bones takes 1
        // + 8 = 9 floats.
        size_t i = 0;
        for (int vertex = 0; vertex < mesh->vertexCount; ++vertex) {
            if (i >= v.size()) throw ReadError("mesh vertices end early");
            const float bones = v[i++];
            // Rejects a negative or NaN count and one larger than the list; the int cast below
            // drops any fraction.
            if (!(bones >= 0) || bones > static_cast<float>(v.size())) throw ReadError("mesh vertices end early");
            for (int b = 0; b < static_cast<int>(bones); ++b, i += 4) {
                // Ensures all four floats of this bone's group exist before any is touched.
                if (i + 3 >= v.size()) throw ReadError("mesh vertices end early");
                const float bone = v[i];
                // The bone must be a whole number that indexes a bone already read.
                if (!(bone >= 0) || bone >= static_cast<float>(_data->bones.size()) || bone != static_cast<int>(bone)) {
                    throw ReadError("mesh names a missing bone");
                }
                v[i + 1] *= _scale;
                v[i + 2] *= _scale;
            }
        }
        // No floats may be left after the last vertex.
        if (i != v.size()) throw ReadError("mesh vertices do not match");
    }

    void readEvents() {
        const size_t count = _in.count();
        for (size_t i = 0; i < count; ++i) {
            auto event = std::make_unique<spEventData>();
            event->name = _in.text();
            // Zigzag-encoded, so negative values stay short.
            event->intValue = _in.integer();
            event->floatValue = _in.real();
            event->stringValue = _in.text();
            _data->events.push_back(std::move(event));
        }
    }

    void readAnimations() {
        const size_t count = _in.count();
        for (size_t i = 0; i < count; ++i) {
            auto animation = std::make_unique<spAnimation>();
            animation->name = _in.text();
            animation->duration = _in.real();
            // The negated test also rejects NaN.
            if (!(animation->duration >= 0)) throw ReadError("negative animation duration");
            const size_t timelines = _in.count();
            for (size_t t = 0; t < timelines; ++t) animation->timelines.push_back(readTimeline());
            _data->animations.push_back(std::move(animation));
        }
    }

    // Each key is a time, valueCount() values multiplied by unit, and a curve. The buffer holds
    // four values, so valueCount() must be at most four.
    template <class T>
    std::unique_ptr<Timeline> readCurveKeys(std::unique_ptr<T> timeline, float unit) {
        const size_t keys = _in.count();
        const int n = timeline->valueCount();
        float values[4];
        float last = 0;
        for (size_t k = 0; k < keys; ++k) {
            const float time = _in.real();
            // Times must not decrease; equal times pass, and NaN fails after the first key. The
            // first key may have any time.
            if (k > 0 && !(time >= last)) throw ReadError("keys out of time order");
            last = time;
            for (int i = 0; i < n; ++i) values[i] = _in.real() * unit;
            timeline->addKey(time, values, readCurve(_in));
        }
        return timeline;
    }

    // The same order check for the timelines that have no curve.
    float keyTime(float* last, size_t k) {
        const float time = _in.real();
        if (k > 0 && !(time >= *last)) throw ReadError("keys out of time order");
        *last = time;
        return time;
    }

    std::unique_ptr<Timeline> readTimeline() {
        const uint8_t kind = _in.byte();
        const size_t bones = _data->bones.size(), slots = _data->slots.size();
        switch (kind) {
            // The bone or slot index is read before the key count, the order writeTimeline writes
            // them in.
            case Rotate: return readCurveKeys(std::make_unique<RotateTimeline>(_in.index(bones, "bone")), 1);
            case Translate:
                // Translations are multiplied by the load scale like bone positions; scale, shear,
                // rotation and colour use unit 1.
                return readCurveKeys(
                    std::make_unique<BoneVectorTimeline>(BoneVectorTimeline::Translate, _in.index(bones, "bone")), _scale);
            case Scale:
                return readCurveKeys(
                    std::make_unique<BoneVectorTimeline>(BoneVectorTimeline::Scale, _in.index(bones, "bone")), 1);
            case Shear:
                return readCurveKeys(
                    std::make_unique<BoneVectorTimeline>(BoneVectorTimeline::Shear, _in.index(bones, "bone")), 1);
            case Colour: return readCurveKeys(std::make_unique<ColorTimeline>(_in.index(slots, "slot")), 1);
            case AttachmentKeys: {
                auto timeline = std::make_unique<AttachmentTimeline>(_in.index(slots, "slot"));
                const size_t keys = _in.count();
                float last = 0;
                for (size_t k = 0; k < keys; ++k) {
                    const float time = keyTime(&last, k);
                    timeline->addKey(time, _in.text());
                }
                return timeline;
            }
            case DrawOrderKeys: {
                auto timeline = std::make_unique<DrawOrderTimeline>();
                const size_t keys = _in.count();
                float last = 0;
                for (size_t k = 0; k < keys; ++k) {
                    const float time = keyTime(&last, k);
                    std::vector<int> order(_in.count());
                    // A key may hold an empty order; otherwise it must list every slot exactly
                    // once. Example: with 3 slots, 2, 0, 1 passes, while 2, 2, 0 fails on the
                    // second 2.
                    if (!order.empty() && order.size() != slots) throw ReadError("draw order does not match the slots");
                    std::vector<bool> seen(slots, false);
                    for (int& slot : order) {
                        slot = _in.index(slots, "slot");
                        if (seen[static_cast<size_t>(slot)]) throw ReadError("draw order names a slot twice");
                        seen[static_cast<size_t>(slot)] = true;
                    }
                    timeline->addKey(time, std::move(order));
                }
                return timeline;
            }
            case EventKeys: {
                auto timeline = std::make_unique<EventTimeline>();
                const size_t keys = _in.count();
                float last = 0;
                for (size_t k = 0; k < keys; ++k) {
                    auto event = std::make_unique<spEvent>();
                    event->time = keyTime(&last, k);
                    // The index is checked against the events section, which is read before the
                    // animations.
                    event->data = _data->events[static_cast<size_t>(_in.index(_data->events.size(), "event"))].get();
                    event->intValue = _in.integer();
                    event->floatValue = _in.real();
                    event->stringValue = _in.text();
                    timeline->addKey(std::move(event));
                }
                return timeline;
            }
            default: throw ReadError("unknown timeline");
        }
    }

    Input& _in;
    const spAtlas* _atlas;
    float _scale;
    std::unique_ptr<SkeletonData> _data;
};

// Writes the layout readCurveKeys reads; the values are flat, with value i of key k at k * n + i.
void writeCurveKeys(Output& out, const CurveTimeline& timeline) {
    const size_t keys = timeline.times().size();
    const int n = timeline.valueCount();
    out.varint(keys);
    for (size_t k = 0; k < keys; ++k) {
        out.real(timeline.times()[k]);
        for (int i = 0; i < n; ++i) out.real(timeline.values()[k * static_cast<size_t>(n) + static_cast<size_t>(i)]);
        writeCurve(out, timeline.curves()[k]);
    }
}

void writeTimeline(Output& out, const Timeline& timeline, const SkeletonData& data) {
    // The dynamic_cast chain picks the tag from the concrete timeline type.
    if (auto* rotate = dynamic_cast<const RotateTimeline*>(&timeline)) {
        out.byte(Rotate);
        out.varint(static_cast<uint64_t>(rotate->bone()));
        writeCurveKeys(out, *rotate);
    } else if (auto* vector = dynamic_cast<const BoneVectorTimeline*>(&timeline)) {
        const BoneVectorTimeline::Property property = vector->property();
        // Any property other than Translate or Scale is written as Shear.
        out.byte(property == BoneVectorTimeline::Translate ? Translate
                 : property == BoneVectorTimeline::Scale   ? Scale
                                                           : Shear);
        out.varint(static_cast<uint64_t>(vector->bone()));
        writeCurveKeys(out, *vector);
    } else if (auto* colour = dynamic_cast<const ColorTimeline*>(&timeline)) {
        out.byte(Colour);
        out.varint(static_cast<uint64_t>(colour->slot()));
        writeCurveKeys(out, *colour);
    } else if (auto* attachment = dynamic_cast<const AttachmentTimeline*>(&timeline)) {
        out.byte(AttachmentKeys);
        out.varint(static_cast<uint64_t>(attachment->slot()));
        out.varint(attachment->times().size());
        for (size_t k = 0; k < attachment->times().size(); ++k) {
            out.real(attachment->times()[k]);
            out.text(attachment->names()[k]);
        }
    } else if (auto* drawOrder = dynamic_cast<const DrawOrderTimeline*>(&timeline)) {
        out.byte(DrawOrderKeys);
        out.varint(drawOrder->times().size());
        for (size_t k = 0; k < drawOrder->times().size(); ++k) {
            out.real(drawOrder->times()[k]);
            out.varint(drawOrder->orders()[k].size());
            for (int slot : drawOrder->orders()[k]) out.varint(static_cast<uint64_t>(slot));
        }
    } else if (auto* events = dynamic_cast<const EventTimeline*>(&timeline)) {
        out.byte(EventKeys);
        out.varint(events->events().size());
        for (const auto& event : events->events()) {
            out.real(event->time);
            // Finds the position of the event's data in data.events by a linear search; the reader
            // uses that position as the index.
            size_t index = 0;
            while (index < data.events.size() && data.events[index].get() != event->data) ++index;
            out.varint(index);
            out.integer(event->intValue);
            out.real(event->floatValue);
            out.text(event->stringValue);
        }
    }
}

void writeAttachment(Output& out, const Attachment& attachment) {
    // Anything that is not a region is written as a mesh.
    out.byte(attachment.type == AttachmentType::Region ? 0 : 1);
    out.text(attachment.name);
    // Writes the region's name when one is set, otherwise the attachment's name; the reader looks
    // this path up in the atlas.
    out.text(attachment.region ? attachment.region->name : attachment.name);
    out.colour(attachment.color);
    if (attachment.type == AttachmentType::Region) {
        const auto& r = static_cast<const RegionAttachment&>(attachment);
        // The seven region values in the order readAttachment reads them.
        for (float value : {r.x, r.y, r.rotation, r.scaleX, r.scaleY, r.width, r.height}) out.real(value);
        return;
    }
    const auto& mesh = static_cast<const MeshAttachment&>(attachment);
    out.byte(mesh.weighted ? 1 : 0);
    // The vertex count and then each list's own length, so the reader can bound each list with
    // count().
    out.varint(static_cast<uint64_t>(mesh.vertexCount));
    out.varint(mesh.vertices.size());
    for (float value : mesh.vertices) out.real(value);
    out.varint(mesh.regionUVs.size());
    for (float value : mesh.regionUVs) out.real(value);
    out.varint(mesh.triangles.size());
    for (unsigned short index : mesh.triangles) out.varint(index);
}

}  // namespace

// The error pointer may be null; on any failure the result is null and, when the pointer is given,
// it receives the reason.
std::unique_ptr<SkeletonData> readSkeletonBinary(const std::string& bytes, const spAtlas* atlas, float scale,
                                                 std::string* error) {
    Input in(bytes);
    // The signature is checked outside the try, so a wrong signature gets its own message.
    if (!in.magic()) {
        if (error) *error = "not a skeleton binary of this runtime";
        return nullptr;
    }
    try {
        // Only ReadError is caught; other exceptions, such as allocation failures, reach the
        // caller.
        return Reader(in, atlas, scale).read();
    } catch (const ReadError& fault) {
        if (error) *error = fault.what();
        return nullptr;
    }
}

// Writes the sections in the order Reader::read reads them, so a reader with the same scale sees
// the same counts and indices.
std::string writeSkeletonBinary(const SkeletonData& data) {
    Output out;
    out.raw(kMagic, sizeof kMagic);
    out.varint(data.bones.size());
    for (const BoneData& bone : data.bones) {
        out.text(bone.name);
        // Parent plus one, so no parent (-1) is written as 0.
        out.varint(static_cast<uint64_t>(bone.parent + 1));
        // The eight bone values in readBones' order.
        for (float value : {bone.length, bone.x, bone.y, bone.rotation, bone.scaleX, bone.scaleY, bone.shearX,
                            bone.shearY}) {
            out.real(value);
        }
        out.byte(static_cast<uint8_t>(bone.transformMode));
    }
    out.varint(data.slots.size());
    for (const SlotData& slot : data.slots) {
        out.text(slot.name);
        out.varint(static_cast<uint64_t>(slot.bone));
        out.colour(slot.color);
        out.text(slot.attachmentName);
        out.byte(static_cast<uint8_t>(slot.blendMode));
    }
    out.varint(data.skins.size());
    for (const auto& skin : data.skins) {
        out.text(skin->name);
        // Attachments are written in the map's iteration order, each with its slot index and name
        // before the attachment.
        out.varint(skin->attachments.size());
        for (const auto& entry : skin->attachments) {
            out.varint(static_cast<uint64_t>(entry.first.first));
            out.text(entry.first.second);
            writeAttachment(out, *entry.second);
        }
    }
    out.varint(data.events.size());
    for (const auto& event : data.events) {
        out.text(event->name);
        out.integer(event->intValue);
        out.real(event->floatValue);
        out.text(event->stringValue);
    }
    out.varint(data.animations.size());
    for (const auto& animation : data.animations) {
        out.text(animation->name);
        out.real(animation->duration);
        out.varint(animation->timelines.size());
        for (const auto& timeline : animation->timelines) writeTimeline(out, *timeline, data);
    }
    // Moves the buffer out instead of copying it.
    return std::move(out.bytes());
}

}  // namespace spine
