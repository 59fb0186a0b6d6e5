// Script class cc.Crypto: static functions, called with the class table first.
#include <cstring>
#include <optional>
#include <string>

#include "src/script-extras/ExtraClasses.h"
#include "src/script-extras/crypto/Crypto.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/ScriptTypes.h"

using engine::extra::Crypto;

namespace {

// The class name, used both in argument-check messages and as the name of the table the functions
// are registered under.
constexpr const char* kClass = "Crypto";

// The kinds string has one letter per argument after the class table, so "snsn" describes stack
// slots 2 to 5.
void checkArguments(lua_State* L, const char* functionName, const char* kinds) {
    binding::checkArguments(L, kClass, false, functionName, kinds);
}

// The byte length a script gave for the string at `stringIndex`, kept
// within the string (a negative length reads nothing, a longer one stops at
// its end): the native code never reads past what Lua holds.
int clampedLength(lua_State* L, int stringIndex, int lengthIndex) {
    const double given = lua_tonumber(L, lengthIndex);
    const size_t available = lua_objlen(L, stringIndex);
    // Zero, negatives, NaN (every comparison with it is false) and non-numbers, which lua_tonumber
    // reads as 0, all give 0.
    if (!(given > 0)) return 0;
    // Asking for 10 bytes of a 6-byte string gives 6.
    if (given >= static_cast<double>(available)) return static_cast<int>(available);
    // The cast truncates, so 3.7 becomes 3.
    return static_cast<int>(given);
}

// Lua strings may hold zero bytes, so each caller pairs this pointer with a clamped length and
// does not measure it with strlen.
const unsigned char* bytesAt(lua_State* L, int index) {
    return reinterpret_cast<const unsigned char*>(lua_tostring(L, index));
}

// Always one return value: the bytes with their exact size, embedded zeros kept, or nil when the
// optional is empty.
int pushResult(lua_State* L, const std::optional<std::string>& result) {
    if (result) {
        lua_pushlstring(L, result->data(), result->size());
    } else {
        lua_pushnil(L);
    }
    return 1;
}

// Takes nothing but the class table and returns the key length as an integer.
int lua_extra_Crypto_getAES256KeyLength(lua_State* L) {
    checkArguments(L, "getAES256KeyLength", "");
    lua_pushinteger(L, Crypto::getAES256KeyLength());
    return 1;
}

// Shared by both directions: the data is at slot 2 with its length at 3, and the key is at 4 with
// its length at 5.
int cryptAES256(lua_State* L, const char* functionName, bool decrypt) {
    checkArguments(L, functionName, "snsn");
    const int dataLength = clampedLength(L, 2, 3);
    const int keyLength = clampedLength(L, 4, 5);
    return pushResult(L, Crypto::cryptAES256ForScript(decrypt, bytesAt(L, 2), dataLength, bytesAt(L, 4), keyLength));
}

int lua_extra_Crypto_encryptAES256(lua_State* L) { return cryptAES256(L, "encryptAES256", false); }
int lua_extra_Crypto_decryptAES256(lua_State* L) { return cryptAES256(L, "decryptAES256", true); }

int lua_extra_Crypto_encryptXXTEA(lua_State* L) {
    checkArguments(L, "encryptXXTEA", "snsn");
    const int dataLength = clampedLength(L, 2, 3);
    const int keyLength = clampedLength(L, 4, 5);
    return pushResult(L, Crypto::encryptXXTEA(bytesAt(L, 2), dataLength, bytesAt(L, 4), keyLength));
}

int lua_extra_Crypto_decryptXXTEA(lua_State* L) {
    checkArguments(L, "decryptXXTEA", "snsn");
    const int dataLength = clampedLength(L, 2, 3);
    const int keyLength = clampedLength(L, 4, 5);
    return pushResult(L, Crypto::decryptXXTEA(bytesAt(L, 2), dataLength, bytesAt(L, 4), keyLength));
}

// Encoding takes an explicit length, so binary input with zero bytes is encoded whole; false
// selects encoding.
int lua_extra_Crypto_encodeBase64(lua_State* L) {
    checkArguments(L, "encodeBase64", "sn");
    const int length = clampedLength(L, 2, 3);
    return pushResult(L, Crypto::codeBase64(bytesAt(L, 2), length, false));
}

int lua_extra_Crypto_decodeBase64(lua_State* L) {
    checkArguments(L, "decodeBase64", "s");
    // Decoding measures the text with strlen instead, and true selects decoding.
    const char* text = lua_tostring(L, 2);
    return pushResult(L, Crypto::codeBase64(reinterpret_cast<const unsigned char*>(text),
                                            static_cast<int>(std::strlen(text)), true));
}

int lua_extra_Crypto_MD5(lua_State* L) {
    checkArguments(L, "MD5", "sB");
    // The text counts up to its first zero byte.
    const char* text = lua_tostring(L, 2);
    // lua_toboolean gives false for nil, so leaving out the third argument asks for the non-raw
    // form.
    const bool raw = lua_toboolean(L, 3) != 0;
    // This result is a plain string, not an optional, so MD5 never returns nil.
    const std::string digest =
        Crypto::MD5(reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)), raw);
    lua_pushlstring(L, digest.data(), digest.size());
    return 1;
}

int lua_extra_Crypto_MD5File(lua_State* L) {
    checkArguments(L, "MD5File", "s");
    return pushResult(L, Crypto::MD5File(lua_tostring(L, 2)));
}

// Here the key comes first (slots 2 and 3) and the message second; an empty digest becomes nil.
int lua_extra_Crypto_hmacSha1(lua_State* L) {
    checkArguments(L, "hmacSha1", "snsn");
    const int keyLength = clampedLength(L, 2, 3);
    const int messageLength = clampedLength(L, 4, 5);
    const std::string digest = Crypto::hmacSha1(bytesAt(L, 2), keyLength, bytesAt(L, 4), messageLength);
    if (digest.empty()) {
        lua_pushnil(L);
    } else {
        lua_pushlstring(L, digest.data(), digest.size());
    }
    return 1;
}

}  // namespace

void registerCryptoClass(lua_State* L) {
    // The functions are registered between beginmodule and endmodule so they land in the class
    // table declared here.
    declareUnmappedClass(L, kClass, kClass, "");
    tolua_beginmodule(L, kClass);
    tolua_function(L, "getAES256KeyLength", lua_extra_Crypto_getAES256KeyLength);
    tolua_function(L, "encryptAES256", lua_extra_Crypto_encryptAES256);
    tolua_function(L, "decryptAES256", lua_extra_Crypto_decryptAES256);
    tolua_function(L, "encryptXXTEA", lua_extra_Crypto_encryptXXTEA);
    tolua_function(L, "decryptXXTEA", lua_extra_Crypto_decryptXXTEA);
    tolua_function(L, "encodeBase64", lua_extra_Crypto_encodeBase64);
    tolua_function(L, "decodeBase64", lua_extra_Crypto_decodeBase64);
    tolua_function(L, "MD5", lua_extra_Crypto_MD5);
    tolua_function(L, "MD5File", lua_extra_Crypto_MD5File);
    tolua_function(L, "hmacSha1", lua_extra_Crypto_hmacSha1);
    tolua_endmodule(L);
}
