/*
 * Turns script bytes into compiled Lua chunks. loadChunkBuffer decrypts the bytes with xxtea when
 * decryption is on and they begin with the configured sign, strips a leading UTF-8 byte-order mark
 * and compiles them with luaL_loadbuffer. loadChunksFromZip reads an archive, decrypted the same
 * way, compiles every entry and stores each chunk in package.preload under a dotted module name;
 * luaLoadChunksFromZIP is its Lua-callable entry on the engine's stack. scriptModuleLoader
 * resolves a module name against package.path through FileUtils, and registerProtobufModule adds a
 * file reader and the protobuf C module to the globals.
 */
#include "src/script-runtime/ChunkLoader.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/ZipFile.h"
#include "lua-modules/LuaModules.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/LuaStack.h"
#include "src/script-runtime/crypto/xxtea.h"

namespace {

// False whenever the suffix is longer than the text, so compare never gets an out-of-range
// position.
bool endsWith(const std::string& text, const char* suffix) {
    size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// Cuts a final ".luac", or else a final ".lua".
void cutScriptExtension(std::string& name) {
    if (endsWith(name, ".luac")) {
        name.erase(name.size() - 5);
    } else if (endsWith(name, ".lua")) {
        name.erase(name.size() - 4);
    }
}

// Compares raw bytes. A buffer shorter than the sign never matches.
bool startsWithSign(const char* bytes, long size, const char* sign, int signLength) {
    return size >= signLength && std::memcmp(bytes, sign, static_cast<size_t>(signLength)) == 0;
}

}  // namespace

// Moves the pointer and shrinks the size in place, at most once. A null chunk or one shorter than
// three bytes is left as it is.
void stripUtf8Bom(const char*& chunk, int& chunkSize) {
    static const unsigned char kBom[] = {0xEF, 0xBB, 0xBF};
    if (chunk && chunkSize >= 3 && std::memcmp(chunk, kBom, 3) == 0) {
        chunk += 3;
        chunkSize -= 3;
    }
}

namespace engine {

int LuaStack::loadChunkBuffer(lua_State* L, const char* chunk, int chunkSize, const char* chunkName) {
    int result = 0;
    // Only a chunk that begins with the sign is decrypted. Any other chunk, even with decryption
    // on, is compiled as plain text.
    if (_decryptionEnabled && chunk && startsWithSign(chunk, chunkSize, _chunkSign, _chunkSignLength)) {
        uint32_t plainLength = 0;
        // Decrypts the bytes after the sign. The returned buffer is released with free once it has
        // been compiled.
        unsigned char* plain = xxtea_decrypt(reinterpret_cast<const unsigned char*>(chunk) + _chunkSignLength,
                                             static_cast<uint32_t>(chunkSize - _chunkSignLength),
                                             reinterpret_cast<const unsigned char*>(_chunkKey),
                                             static_cast<uint32_t>(_chunkKeyLength), &plainLength);
        if (!plain) {
            // A wrong key or a damaged chunk: nothing to compile.
            log("[LUA ERROR] load \"%s\", error: the signed chunk cannot be decrypted.", chunkName);
            lua_pushfstring(L, "cannot decrypt the signed chunk \"%s\"", chunkName);
            // Returns before the switch below, so this failure gets only its own log line, with
            // the message left on the stack.
            return LUA_ERRSYNTAX;
        }
        const char* text = reinterpret_cast<const char*>(plain);
        int textSize = static_cast<int>(plainLength);
        stripUtf8Bom(text, textSize);
        result = luaL_loadbuffer(L, text, static_cast<size_t>(textSize), chunkName);
        std::free(plain);
    } else {
        // A null chunk is compiled as empty text, which gives an empty chunk rather than an error.
        const char* text = chunk ? chunk : "";
        int textSize = chunk && chunkSize > 0 ? chunkSize : 0;
        stripUtf8Bom(text, textSize);
        result = luaL_loadbuffer(L, text, static_cast<size_t>(textSize), chunkName);
    }
    // Each failure is logged, and the result is returned unchanged. On success the compiled
    // function is on the top of the stack; otherwise luaL_loadbuffer's error message is.
    switch (result) {
        case 0:
            break;
        case LUA_ERRSYNTAX:
            log("[LUA ERROR] load \"%s\", error: syntax error during pre-compilation.", chunkName);
            break;
        case LUA_ERRMEM:
            log("[LUA ERROR] load \"%s\", error: memory allocation error.", chunkName);
            break;
        case LUA_ERRFILE:
            log("[LUA ERROR] load \"%s\", error: cannot open/read file.", chunkName);
            break;
        default:
            log("[LUA ERROR] load \"%s\", error: unknown.", chunkName);
            break;
    }
    return result;
}

int LuaStack::luaLoadChunksFromZIP(lua_State* L) {
    if (lua_gettop(L) < 1) {
        log("luaLoadChunksFromZIP() - invalid arguments");
        return 0;
    }
    // The name is copied before lua_settop(L, 0) clears the stack, because the Lua string may not
    // outlive its stack slot.
    const char* name = lua_tostring(L, -1);
    std::string zipFileName = name ? name : "";
    lua_settop(L, 0);
    return LuaEngine::getInstance()->getLuaStack()->loadChunksFromZip(L, zipFileName.c_str());
}

int LuaStack::loadChunksFromZip(lua_State* L, const char* zipFileName) {
    FileUtils* files = FileUtils::getInstance();
    std::string fullPath = files->fullPathForFilename(zipFileName);
    Data data = files->getDataFromFile(fullPath);

    unsigned char* plain = nullptr;
    ZipFile* zip = nullptr;
    const char* bytes = reinterpret_cast<const char*>(data.getBytes());
    // Uses the same sign test as loadChunkBuffer, so a signed archive is decrypted as a whole
    // before it is opened.
    if (_decryptionEnabled && !data.isNull() && startsWithSign(bytes, data.getSize(), _chunkSign, _chunkSignLength)) {
        uint32_t plainLength = 0;
        plain = xxtea_decrypt(data.getBytes() + _chunkSignLength,
                              static_cast<uint32_t>(data.getSize() - _chunkSignLength),
                              reinterpret_cast<const unsigned char*>(_chunkKey),
                              static_cast<uint32_t>(_chunkKeyLength), &plainLength);
        if (plain) {
            zip = ZipFile::createWithBuffer(plain, plainLength);
        } else {
            log("lua_loadChunksFromZIP() - the signed archive cannot be decrypted: %s", fullPath.c_str());
        }
    } else if (!data.isNull()) {
        zip = ZipFile::createWithBuffer(data.getBytes(), static_cast<unsigned long>(data.getSize()));
    }
    // Both a missing file and a failed decryption end here. free(nullptr) does nothing.
    if (!zip) {
        log("lua_loadChunksFromZIP() - not found or invalid zip file: %s", fullPath.c_str());
        std::free(plain);
        lua_pushboolean(L, 0);
        return 1;
    }

    // A trailing "*" marks an archive that was decrypted.
    log("lua_loadChunksFromZIP() - load zip file: %s%s", fullPath.c_str(), plain ? "*" : "");
    // Leaves package and then preload on the stack, so each compiled chunk is stored with
    // lua_setfield at -2.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");

    int count = 0;
    // Iterates until the archive returns an empty name.
    for (std::string entry = zip->getFirstFilename(); !entry.empty(); entry = zip->getNextFilename()) {
        ssize_t size = 0;
        unsigned char* entryBytes = zip->getFileData(entry, &size);
        // Entries that are empty or unreadable are skipped, but their data is still freed below.
        if (entryBytes && size > 0) {
            std::string moduleName = entry;
            // "app/main.lua" becomes "app.main", the name a require call uses.
            cutScriptExtension(moduleName);
            for (char& c : moduleName) {
                if (c == '/' || c == '\\') c = '.';
            }
            log("[luaLoadChunksFromZIP] add %s to preload", moduleName.c_str());
            if (loadChunkBuffer(L, reinterpret_cast<const char*>(entryBytes), static_cast<int>(size),
                                moduleName.c_str()) == 0) {
                lua_setfield(L, -2, moduleName.c_str());
                ++count;
            } else {
                // Pops the error message so preload stays at -2 for the next entry.
                lua_pop(L, 1);
            }
        }
        std::free(entryBytes);
    }

    log("lua_loadChunksFromZIP() - loaded chunks count: %d", count);
    // Pops preload and package before pushing the result.
    lua_pop(L, 2);
    lua_pushboolean(L, 1);
    delete zip;
    std::free(plain);
    return 1;
}

}  // namespace engine

int scriptModuleLoader(lua_State* L) {
    // For "app.main" the path becomes "app/main". With package.path "./?.lua;src/?.lua" it tries
    // "app/main.luac", "app/main.lua", "src/app/main.luac" and then "src/app/main.lua".
    std::string modulePath = luaL_checkstring(L, 1);
    cutScriptExtension(modulePath);
    for (char& c : modulePath) {
        if (c == '.') c = '/';
    }

    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    // A package.path that is not a string gives an empty search path, so nothing is found.
    std::string searchPath = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 2);

    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string tried;
    std::string found;
    size_t begin = 0;
    while (begin < searchPath.size() && found.empty()) {
        size_t end = searchPath.find(';', begin);
        if (end == std::string::npos) end = searchPath.size();
        std::string pattern = searchPath.substr(begin, end - begin);
        begin = end + 1;
        if (pattern.empty()) continue;
        if (pattern.compare(0, 2, "./") == 0) pattern.erase(0, 2);
        // The pattern's own extension is cut, so each location is tried with .luac first and .lua
        // second.
        cutScriptExtension(pattern);
        // The next search starts after the inserted module path, so a '?' inside it is never
        // replaced again.
        for (size_t q = pattern.find('?'); q != std::string::npos; q = pattern.find('?', q + modulePath.size())) {
            pattern.replace(q, 1, modulePath);
        }
        for (const char* extension : {".luac", ".lua"}) {
            tried = pattern + extension;
            if (files->isFileExist(tried)) {
                found = tried;
                break;
            }
        }
    }

    engine::Data data;
    if (!found.empty()) data = files->getDataFromFile(found);
    // When nothing is found, the last name tried is logged and no value is returned.
    if (data.isNull()) {
        engine::log("can not get file data of %s", tried.c_str());
        return 0;
    }
    // The load result is not checked, and 1 is returned either way. The value is the compiled
    // chunk, or the error message when compiling failed.
    engine::LuaEngine::getInstance()->getLuaStack()->loadChunkBuffer(
        L, reinterpret_cast<const char*>(data.getBytes()), static_cast<int>(data.getSize()), found.c_str());
    return 1;
}

int read_protobuf_file_c(lua_State* L) {
    // A file that cannot be read gives an empty string rather than nil.
    const char* fileName = luaL_checkstring(L, -1);
    engine::Data data = engine::FileUtils::getInstance()->getDataFromFile(fileName);
    if (data.isNull()) {
        lua_pushstring(L, "");
    } else {
        // Uses lua_pushlstring so bytes after an embedded zero are kept.
        lua_pushlstring(L, reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
    }
    return 1;
}

int registerProtobufModule(lua_State* L) {
    // Registers only when _G is a table. lua_settop then removes _G and whatever
    // luaopen_protobuf_c left on the stack.
    int top = lua_gettop(L);
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) {
        lua_register(L, "read_protobuf_file_c", read_protobuf_file_c);
        luaopen_protobuf_c(L);
    }
    lua_settop(L, top);
    return 1;
}
