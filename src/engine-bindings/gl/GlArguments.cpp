/*
 * Holds the argument checks and conversions shared by the GL members. checkArguments checks each
 * position against a kind letter, rejects extra arguments and marks the picture changed.
 * readFloats, readInts, readIndices and makeBytes all build zero-padded blocks through makeBlock.
 * imageBytes sizes an image from GL's current pixel-store state, so it needs a current context.
 */
#include "src/engine-bindings/gl/GlArguments.h"

#include <GL/glew.h>

#include <cmath>
#include <cstring>
#include <new>

#include "engine/renderer/FrameSignature.h"

namespace glbind {

void checkArguments(lua_State* L, const char* kinds, const char* glName) {
    tolua_Error err;
    int position = 1;
    // kinds[0] checks argument 1; for "nst" arguments 1 to 3 are checked, and position 4 must then
    // be empty.
    for (const char* kind = kinds; *kind; ++kind, ++position) {
        bool ok = false;
        switch (*kind) {
            case 'n': ok = tolua_isnumber(L, position, 0, &err); break;
            case 's': ok = tolua_isstring(L, position, 0, &err); break;
            case 't': ok = tolua_istable(L, position, 0, &err); break;
            case 'b': ok = tolua_isboolean(L, position, 0, &err); break;
            // Any letter other than n, s, t or b counts as a failure.
            default: break;
        }
        if (!ok) {
            binding::raiseTypeError(L, glName, &err);
            return;
        }
    }
    if (!tolua_isnoobj(L, position, &err)) {
        binding::raiseTypeError(L, glName, &err);
        return;
    }
    // Until a GL view has loaded the entry points there is nothing to call
    // (the pointers are null): a clear error instead of a crash.
    if (!glCreateProgram) luaL_error(L, "%s: no GL context is current", glName);
    engine::markPictureChanged();
}

// Example: 257 gives 257 & 0xFF = 1.
unsigned char argFlag(lua_State* L, int index) { return static_cast<unsigned char>(argUnsigned(L, index) & 0xFF); }
unsigned char argBoolean(lua_State* L, int index) { return tolua_toboolean(L, index, 0) ? 1 : 0; }

const char* argString(lua_State* L, int index) {
    const char* text = lua_tostring(L, index);
    return text ? text : "";
}

namespace {

template <class T>
bool makeBlock(int64_t n, uint64_t minimum, std::vector<T>* out) {
    // A negative count is rejected. The block holds max(n, minimum) elements, capped at
    // kMaxArrayElements, and a failed allocation is caught and reported as false. Example: n = 3
    // and minimum = 16 give 16 zeros.
    if (n < 0) return false;
    uint64_t size = static_cast<uint64_t>(n) > minimum ? static_cast<uint64_t>(n) : minimum;
    if (size > kMaxArrayElements) return false;
    try {
        out->assign(static_cast<size_t>(size), T());
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace

bool readFloats(lua_State* L, int table, int64_t n, uint64_t minimum, std::vector<float>* out) {
    if (!makeBlock(n, minimum, out)) return false;
    // Only the first n slots are filled, from Lua indices 1 to n; the slots up to minimum stay
    // zero.
    for (int64_t i = 0; i < n; ++i) {
        (*out)[static_cast<size_t>(i)] = static_cast<float>(tolua_tofieldnumber(L, table, static_cast<int>(i + 1), 0));
    }
    return true;
}

bool readInts(lua_State* L, int table, int64_t n, uint64_t minimum, std::vector<int32_t>* out) {
    if (!makeBlock(n, minimum, out)) return false;
    for (int64_t i = 0; i < n; ++i) {
        (*out)[static_cast<size_t>(i)] = toSigned(tolua_tofieldnumber(L, table, static_cast<int>(i + 1), 0));
    }
    return true;
}

bool readIndices(lua_State* L, int table, int64_t n, uint64_t minimum, int width, std::vector<unsigned char>* out) {
    // n and minimum are bounded before elements * width is formed, so the product cannot overflow.
    // makeBlock then caps the byte count itself: n = 5 with width 2 needs 10 bytes.
    if (n < 0 || static_cast<uint64_t>(n) > kMaxArrayElements || minimum > kMaxArrayElements) return false;
    uint64_t elements = static_cast<uint64_t>(n) > minimum ? static_cast<uint64_t>(n) : minimum;
    if (!makeBlock(static_cast<int64_t>(elements * width), 0, out)) return false;
    for (int64_t i = 0; i < n; ++i) {
        uint32_t value = toUnsigned(tolua_tofieldnumber(L, table, static_cast<int>(i + 1), 0));
        // Element i starts at byte i * width in the block.
        unsigned char* slot = out->data() + i * width;
        if (width == 1) {
            *slot = static_cast<uint8_t>(value);
        } else if (width == 2) {
            uint16_t v = static_cast<uint16_t>(value);
            // memcpy avoids a misaligned store and writes the value in native byte order.
            std::memcpy(slot, &v, 2);
        } else {
            // Any width other than 1 or 2 is written as 4 bytes.
            std::memcpy(slot, &value, 4);
        }
    }
    return true;
}

bool makeBytes(int64_t n, uint64_t minimum, std::vector<unsigned char>* out) { return makeBlock(n, minimum, out); }

uint64_t imageBytes(int width, int height, uint32_t format, uint32_t type, bool pack) {
    // A zero or negative dimension needs no bytes.
    if (width <= 0 || height <= 0) return 0;
    uint64_t components = 4;
    switch (format) {
        case GL_ALPHA:
        case GL_LUMINANCE:
        case GL_RED:
        case GL_GREEN:
        case GL_BLUE:
        case GL_DEPTH_COMPONENT:
        case GL_STENCIL_INDEX: components = 1; break;
        case GL_LUMINANCE_ALPHA:
        case GL_RG: components = 2; break;
        case GL_RGB:
        case GL_BGR: components = 3; break;
        // Unknown formats count as 4 components, the widest case.
        default: components = 4; break;
    }
    uint64_t pixelBytes;
    switch (type) {
        case GL_UNSIGNED_BYTE:
        case GL_BYTE: pixelBytes = components; break;
        case GL_UNSIGNED_SHORT:
        case GL_SHORT:
        case GL_HALF_FLOAT: pixelBytes = 2 * components; break;
        case GL_UNSIGNED_SHORT_5_6_5:
        case GL_UNSIGNED_SHORT_4_4_4_4:
        case GL_UNSIGNED_SHORT_5_5_5_1: pixelBytes = 2; break;
        default: pixelBytes = 4 * components; break;  // 32-bit components or packed words: the widest case
    }
    GLint alignment = 4, rowLength = 0, skipPixels = 0, skipRows = 0;
    // These read the live GL pixel-store state, so the result follows whatever the script last
    // set.
    glGetIntegerv(pack ? GL_PACK_ALIGNMENT : GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(pack ? GL_PACK_ROW_LENGTH : GL_UNPACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(pack ? GL_PACK_SKIP_PIXELS : GL_UNPACK_SKIP_PIXELS, &skipPixels);
    glGetIntegerv(pack ? GL_PACK_SKIP_ROWS : GL_UNPACK_SKIP_ROWS, &skipRows);
    // Guards the rounding below against division by zero.
    if (alignment < 1) alignment = 1;
    uint64_t rowPixels = static_cast<uint64_t>(rowLength > width ? rowLength : width);
    uint64_t rowBytes = (rowPixels + static_cast<uint64_t>(skipPixels > 0 ? skipPixels : 0)) * pixelBytes;
    // Rounds each row up to the alignment: a 3-pixel RGB row of unsigned bytes is 9 bytes, padded
    // to 12 with alignment 4. With height 2 the result is 24.
    rowBytes = (rowBytes + alignment - 1) / alignment * alignment;
    // Skipped rows are counted as whole rows on top of the height.
    return rowBytes * (static_cast<uint64_t>(height) + static_cast<uint64_t>(skipRows > 0 ? skipRows : 0));
}

std::vector<std::string> splitExtensionString(const char* extensions) {
    std::vector<std::string> names;
    // A null string is treated as empty, which still yields one empty name.
    std::string text = extensions ? extensions : "";
    const size_t length = text.size();
    size_t start = 0;
    size_t i = 0;
    // Testing i <= length lets the end of the text close the last name.
    while (i <= length) {
        if (i == length || text[i] == ' ' || text[i] == ',') {
            names.push_back(text.substr(start, i - start));
            start = i + 1;
            // Stepping by 2 takes the character after a separator into the next name. "a  b"
            // splits into "a" and " b". A trailing separator, as in "a ", adds no empty name
            // because i passes the length.
            i += 2;
        } else {
            ++i;
        }
    }
    return names;
}

}  // namespace glbind
