#pragma once
// The binary form of a skeleton export: the same data as the JSON form
// (SkeletonJson.h), smaller and faster to read. It is this runtime's own
// format; writeSkeletonBinary makes it from loaded data, so an export read
// once from JSON can be kept as binary.
//
// Layout (numbers little-endian; "varint": unsigned LEB128; "int": signed,
// zig-zag then varint; "float": IEEE 754 single; "string": varint byte
// count, then UTF-8; "colour": four bytes r, g, b, a):
//
//   magic      the 8 bytes "SKELBIN" 0x01 (0x01: the format's version)
//   bones      varint count; each: string name, varint parent + 1 (0: the
//              root), float length, x, y, rotation, scaleX, scaleY, shearX,
//              shearY, byte transform mode (0 normal, 1 only translation,
//              2 no rotation or reflection, 3 no scale, 4 no scale or
//              reflection); parents before their children
//   slots      varint count; each: string name, varint bone, colour,
//              string setup attachment ("": none), byte blend (0 normal,
//              1 additive, 2 multiply, 3 screen)
//   skins      varint count; each: string name ("default": the default
//              skin), varint attachment count; each: varint slot, string
//              key, byte type (0 region, 1 mesh), string name, string atlas
//              region, colour, then
//                region: float x, y, rotation, scaleX, scaleY, width, height
//                mesh:   byte weighted, varint vertex count, varint n + n
//                        floats (vertices as the JSON form has them), varint
//                        n + n floats (uvs), varint n + n varints (triangles)
//   events     varint count; each: string name, int, float, string
//   animations varint count; each: string name, float duration, varint
//              timeline count; each timeline a byte kind, then
//                0 rotate, 1 translate, 2 scale, 3 shear (varint bone),
//                4 colour (varint slot): varint key count; each key: float
//                  time, its values (1 float for rotate, 2 for the bone
//                  vectors, 4 for a colour in 0..1), byte curve (0 linear,
//                  1 stepped, 2 Bézier followed by 4 floats cx1 cy1 cx2 cy2)
//                5 attachment: varint slot, varint key count; each: float
//                  time, string attachment name ("": none)
//                6 draw order: varint key count; each: float time, varint n
//                  (0: the setup order, else one slot index per slot)
//                7 events: varint key count; each: float time, varint event,
//                  int, float, string
//
// Lengths and positions are multiplied by the scale given to the reader,
// as the JSON reader does; the writer writes the data as it is.
#include <memory>
#include <string>

#include "engine/skeleton/SkeletonData.h"

namespace spine {

/// The skeleton data of a binary export, with attachments looked up in the
/// atlas; null with `error` set when the bytes are no export of this format
/// (another magic: "not a skeleton binary of this runtime"), end early, or
/// name something they do not define.
std::unique_ptr<SkeletonData> readSkeletonBinary(const std::string& bytes, const spAtlas* atlas, float scale,
                                                 std::string* error);

/// The binary export of the data (read back with scale 1 it is the same data).
std::string writeSkeletonBinary(const SkeletonData& data);

}  // namespace spine
