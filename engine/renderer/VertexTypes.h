#pragma once
// The vertex layouts the renderer draws. V3F_C4B_T2F is the one of every
// textured quad and triangle command: a position (3 floats), a colour (4
// bytes, premultiplied by its alpha when the texture is), a texture
// coordinate (2 floats); 24 bytes, attributes at offsets 0, 12 and 16.
#include <cstdint>

#include "engine/base/Types.h"
#include "engine/base/Vec2.h"
#include "engine/base/Vec3.h"

namespace engine {

struct Tex2F {
    float u = 0.0f;
    float v = 0.0f;
    Tex2F() = default;
    Tex2F(float uu, float vv) : u(uu), v(vv) {}
};

struct V3F_C4B_T2F {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};

/// Four corners of a quad: top-left, bottom-left, top-right, bottom-right.
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

/// A 2D vertex with a colour and a texture coordinate (drawing nodes).
struct V2F_C4B_T2F {
    Vec2 vertices;
    Color4B colors;
    Tex2F texCoords;
};

static_assert(sizeof(V3F_C4B_T2F) == 24, "the renderer's vertex layout is 24 bytes");

}  // namespace engine
