/*
 * Implements cc.Crypto's helpers over the MD5, SHA-1 and XXTEA primitives: hex and raw digests,
 * Base64 both ways, XXTEA with the primitive's malloc result copied into a string, HMAC-SHA1 built
 * from two SHA-1 passes, and AES-256 entry points that only log and yield nothing. Base64 decoding
 * relies on a 256-entry lookup table filled once during static initialisation. Results that can be
 * empty become std::nullopt, so scripts see nil.
 */
#include "src/script-extras/crypto/Crypto.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/base/Log.h"
#include "src/script-extras/crypto/Md5.h"
#include "src/script-runtime/crypto/sha1.h"
#include "src/script-runtime/crypto/xxtea.h"

namespace engine {
namespace extra {
namespace {

const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// A sentinel for bytes outside the alphabet; 64 cannot be a 6-bit value.
constexpr unsigned char kNotBase64 = 64;

// Each alphabet character maps to its 6-bit value; every other byte
// (including "=" and the zero byte) to 64.
struct Base64DecodeTable {
    unsigned char value[256];
    Base64DecodeTable() {
        std::memset(value, kNotBase64, sizeof value);
        for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<unsigned char>(i);
    }
};
const Base64DecodeTable kDecode;

std::optional<std::string> encodeBase64(const unsigned char* data, int length) {
    if (length <= 0 || !data) return std::nullopt;
    std::string out;
    // Each started group of 3 bytes gives 4 characters, so 5 bytes reserve 8.
    out.reserve(static_cast<size_t>((length + 2) / 3) * 4);
    int i = 0;
    for (; i + 3 <= length; i += 3) {
        // Three bytes form a 24-bit group that is read as four 6-bit indices, high bits first.
        const uint32_t group = data[i] << 16 | data[i + 1] << 8 | data[i + 2];
        out += kBase64Alphabet[group >> 18];
        out += kBase64Alphabet[(group >> 12) & 63];
        out += kBase64Alphabet[(group >> 6) & 63];
        out += kBase64Alphabet[group & 63];
    }
    // One or two leftover bytes are zero-filled and padded: "M" gives "TQ==", and "Ma" gives the
    // group 0x4D6100, that is "TWE=".
    if (i < length) {
        const bool two = i + 1 < length;
        const uint32_t group = data[i] << 16 | (two ? data[i + 1] << 8 : 0);
        out += kBase64Alphabet[group >> 18];
        out += kBase64Alphabet[(group >> 12) & 63];
        out += two ? kBase64Alphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> decodeBase64(const unsigned char* text, int length) {
    if (!text) return std::nullopt;
    // Decoding stops at the first byte outside the alphabet ("=", a line
    // break, the end of the text).
    int n = 0;
    while (n < length && kDecode.value[text[n]] != kNotBase64) ++n;
    std::string out;
    out.reserve(static_cast<size_t>((n + 3) / 4) * 3);
    int i = 0;
    // Full groups are decoded only while more than four characters remain, so the last one to four
    // always go through the tail below.
    for (; n - i > 4; i += 4) {
        const uint32_t group = kDecode.value[text[i]] << 18 | kDecode.value[text[i + 1]] << 12 |
                               kDecode.value[text[i + 2]] << 6 | kDecode.value[text[i + 3]];
        out += static_cast<char>(group >> 16);
        out += static_cast<char>(group >> 8);
        out += static_cast<char>(group);
    }
    // The last 2, 3 or 4 characters give 1, 2 or 3 bytes; a single leftover
    // character carries no whole byte.
    const int rest = n - i;
    if (rest >= 2) {
        // For "TWE=", decoding stops at "=" with n = 3; the tail builds 19<<18 | 22<<12 | 4<<6 =
        // 0x4D6100 and emits 0x4D 0x61, that is "Ma".
        uint32_t group = kDecode.value[text[i]] << 18 | kDecode.value[text[i + 1]] << 12;
        if (rest >= 3) group |= kDecode.value[text[i + 2]] << 6;
        if (rest >= 4) group |= kDecode.value[text[i + 3]];
        out += static_cast<char>(group >> 16);
        if (rest >= 3) out += static_cast<char>(group >> 8);
        if (rest >= 4) out += static_cast<char>(group);
    }
    // An empty result, from no valid characters, a lone character or a negative length, gives
    // nothing.
    if (out.empty()) return std::nullopt;
    return out;
}

// Copies the primitive's buffer into a string and frees it on every path; a null buffer or a zero
// length gives nothing.
std::optional<std::string> takeXXTEAResult(unsigned char* result, uint32_t length) {
    std::optional<std::string> out;
    if (result && length > 0) out.emplace(reinterpret_cast<const char*>(result), length);
    std::free(result);
    return out;
}

}  // namespace

int Crypto::getAES256KeyLength() {
    // Logs on every call and reports no key length, which makes cryptAES256ForScript give nothing.
    engine::log("Crypto::getAES256KeyLength() - not support this platform.");
    return 0;
}

std::optional<std::string> Crypto::cryptAES256ForScript(bool decrypt, const unsigned char* data, int dataLength,
                                                        const unsigned char* key, int keyLength) {
    // The key length comes first; with none supported there is no cipher to run.
    getAES256KeyLength();
    return std::nullopt;
}

std::optional<std::string> Crypto::encryptXXTEA(const unsigned char* data, int dataLength, const unsigned char* key,
                                                int keyLength) {
    uint32_t length = 0;
    // Negative lengths are passed as 0 rather than wrapping to huge unsigned values.
    unsigned char* result = xxtea_encrypt(data, static_cast<uint32_t>(dataLength < 0 ? 0 : dataLength), key,
                                          static_cast<uint32_t>(keyLength < 0 ? 0 : keyLength), &length);
    return takeXXTEAResult(result, length);
}

std::optional<std::string> Crypto::decryptXXTEA(const unsigned char* data, int dataLength, const unsigned char* key,
                                                int keyLength) {
    uint32_t length = 0;
    unsigned char* result = xxtea_decrypt(data, static_cast<uint32_t>(dataLength < 0 ? 0 : dataLength), key,
                                          static_cast<uint32_t>(keyLength < 0 ? 0 : keyLength), &length);
    return takeXXTEAResult(result, length);
}

std::optional<std::string> Crypto::codeBase64(const unsigned char* data, int length, bool decode) {
    return decode ? decodeBase64(data, length) : encodeBase64(data, length);
}

std::string Crypto::MD5(const unsigned char* data, int length, bool rawOutput) {
    Md5Context context;
    md5Init(&context);
    // A null pointer or a non-positive length hashes the empty input.
    if (data && length > 0) md5Update(&context, data, static_cast<size_t>(length));
    unsigned char digest[MD5_DIGEST_SIZE];
    md5Final(digest, &context);
    if (rawOutput) return std::string(reinterpret_cast<const char*>(digest), MD5_DIGEST_SIZE);
    return bytesToHex(digest, MD5_DIGEST_SIZE);
}

std::optional<std::string> Crypto::MD5File(const char* path) {
    if (!path) return std::nullopt;
    // The unique_ptr closes the file on every return below.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), std::fclose);
    if (!file) return std::nullopt;
    Md5Context context;
    md5Init(&context);
    unsigned char chunk[1024];
    size_t read;
    while ((read = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) md5Update(&context, chunk, read);
    // A folder (or a file the system cannot read) opens but fails its first
    // read: that is no digest of an empty file.
    if (std::ferror(file.get())) return std::nullopt;
    unsigned char digest[MD5_DIGEST_SIZE];
    md5Final(digest, &context);
    return bytesToHex(digest, MD5_DIGEST_SIZE);
}

std::string Crypto::hmacSha1(const unsigned char* key, int keyLength, const unsigned char* message,
                             int messageLength) {
    // 64 bytes is SHA-1's block size and the width of the HMAC pads.
    constexpr int kBlock = 64;
    unsigned char keyBlock[kBlock] = {};
    sha1_context context;
    if (keyLength > kBlock) {
        // A key longer than a block is replaced by its digest.
        sha1_init(&context);
        sha1_update(&context, key, static_cast<size_t>(keyLength));
        // The digest fills only the first 20 bytes; the rest of keyBlock stays zero, as it does
        // for short keys.
        sha1_final(keyBlock, &context);
    } else if (key && keyLength > 0) {
        std::memcpy(keyBlock, key, static_cast<size_t>(keyLength));
    }
    unsigned char pad[kBlock];
    unsigned char inner[SHA1_DIGEST_SIZE];
    // Inner pass: SHA-1 over the key block XOR 0x36, then the message.
    for (int i = 0; i < kBlock; ++i) pad[i] = keyBlock[i] ^ 0x36;
    sha1_init(&context);
    sha1_update(&context, pad, kBlock);
    if (message && messageLength > 0) sha1_update(&context, message, static_cast<size_t>(messageLength));
    sha1_final(inner, &context);

    unsigned char digest[SHA1_DIGEST_SIZE];
    // Outer pass: SHA-1 over the key block XOR 0x5c, then the inner digest; its 20 raw bytes are
    // the result.
    for (int i = 0; i < kBlock; ++i) pad[i] = keyBlock[i] ^ 0x5c;
    sha1_init(&context);
    sha1_update(&context, pad, kBlock);
    sha1_update(&context, inner, SHA1_DIGEST_SIZE);
    sha1_final(digest, &context);
    return std::string(reinterpret_cast<const char*>(digest), SHA1_DIGEST_SIZE);
}

std::string Crypto::bytesToHex(const unsigned char* bytes, int count) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    // A null pointer or a non-positive count gives an empty string.
    if (!bytes || count <= 0) return out;
    out.reserve(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        // High nibble first, so 0xA7 gives "a7".
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

}  // namespace extra
}  // namespace engine
