#pragma once
// cc.HelperFunc: whole-file reads for scripts through the engine's files.
#include <sys/types.h>

#include <tolua++.h>

/// The whole file through the engine's file utilities (search paths apply),
/// in a malloc buffer that the caller frees; its size through `size` when
/// given. Null (and size 0) when the file cannot be read or is empty.
unsigned char* readFileBytes(const char* path, const char* mode, ssize_t* size = nullptr);

class HelperFunc {
public:
    /// Pushes the file's bytes as one Lua string (zero bytes kept), or nil
    /// when nothing could be read. Returns 1 (the number of results).
    static int getFileData(lua_State* L, const char* path);
};
