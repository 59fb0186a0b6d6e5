/*
 * Reads whole files through the engine's FileUtils and hands them to Lua as one string.
 */
#include "src/script-extras/HelperFunc.h"

#include <cstdlib>

#include "engine/files/FileUtils.h"

unsigned char* readFileBytes(const char* path, const char* mode, ssize_t* size) {
    if (size) *size = 0;
    if (!path) return nullptr;
    ssize_t length = 0;
    unsigned char* bytes = engine::FileUtils::getInstance()->getFileData(path, mode ? mode : "rb", &length);
    // A buffer that came back empty is freed here, so callers only ever own non-empty data.
    if (!bytes || length <= 0) {
        std::free(bytes);
        return nullptr;
    }
    if (size) *size = length;
    return bytes;
}

int HelperFunc::getFileData(lua_State* L, const char* path) {
    ssize_t size = 0;
    unsigned char* bytes = readFileBytes(path, "rb", &size);
    if (bytes) {
        lua_pushlstring(L, reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    } else {
        lua_pushnil(L);
    }
    // Freed after the push, which has copied the bytes into Lua.
    std::free(bytes);
    return 1;
}
