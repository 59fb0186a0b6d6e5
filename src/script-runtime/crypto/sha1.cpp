/*
 * Computes SHA-1 as a streaming digest. sha1_init sets the chaining words. sha1_update feeds bytes
 * through a 64-byte buffer and compresses each full block with transform. sha1_final pads the
 * message, appends its bit length and writes the big-endian digest. The calls must come in that
 * order on one context, and count, the total bit length, decides both how full the buffer is and
 * how much padding is added.
 */
#include "src/script-runtime/crypto/sha1.h"

#include <cstring>

namespace {

// bits must be 1..31, because 0 would shift a uint32_t by 32, which is undefined. Only 1, 5 and 30
// are used.
inline uint32_t rol(uint32_t value, unsigned bits) { return (value << bits) | (value >> (32 - bits)); }

void transform(uint32_t state[5], const unsigned char block[64]) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i) {
        // Block bytes are read big-endian: bytes 01 02 03 04 give the word 0x01020304.
        w[i] = static_cast<uint32_t>(block[4 * i]) << 24 | static_cast<uint32_t>(block[4 * i + 1]) << 16 |
               static_cast<uint32_t>(block[4 * i + 2]) << 8 | static_cast<uint32_t>(block[4 * i + 3]);
    }
    // Each later schedule word is the XOR of four earlier ones, rotated left by 1.
    for (int i = 16; i < 80; ++i) w[i] = rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        // Four runs of 20 steps, each with its own function and constant. Steps 20–39 and 60–79
        // share the parity function.
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        uint32_t t = rol(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = rol(b, 30);
        b = a;
        a = t;
    }
    // The compressed words are added to the incoming state rather than replacing it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

}  // namespace

void sha1_init(sha1_context* context) {
    context->state[0] = 0x67452301u;
    context->state[1] = 0xEFCDAB89u;
    context->state[2] = 0x98BADCFEu;
    context->state[3] = 0x10325476u;
    context->state[4] = 0xC3D2E1F0u;
    context->count[0] = context->count[1] = 0;
    memset(context->buffer, 0, sizeof context->buffer);
}

void sha1_update(sha1_context* context, const unsigned char* bytes, size_t length) {
    if (length == 0) return;
    // Bytes already in the buffer are the bit count divided by 8, mod 64. After 100 bytes the
    // count is 800 bits, 800>>3 = 100, and 100&63 = 36.
    uint32_t used = (context->count[0] >> 3) & 63;
    // Summed as 64 bits so that a carry out of the low word reaches the high word.
    uint64_t bits = (static_cast<uint64_t>(context->count[1]) << 32 | context->count[0]) +
                    (static_cast<uint64_t>(length) << 3);
    context->count[0] = static_cast<uint32_t>(bits);
    context->count[1] = static_cast<uint32_t>(bits >> 32);

    size_t i = 0;
    // With used 36 and length 100: i = 28 fills and compresses the buffer. Then 28+63 < 100
    // compresses input bytes 28..91 in place and i becomes 92. The test 92+63 < 100 fails, so the
    // last 8 bytes are copied to the buffer start.
    if (used + length >= 64) {
        i = 64 - used;
        memcpy(context->buffer + used, bytes, i);
        transform(context->state, context->buffer);
        for (; i + 63 < length; i += 64) transform(context->state, bytes + i);
        used = 0;
    }
    memcpy(context->buffer + used, bytes + i, length - i);
}

void sha1_final(unsigned char digest[SHA1_DIGEST_SIZE], sha1_context* context) {
    // The length is captured before padding, since the sha1_update calls below advance count.
    unsigned char lengthBytes[8];
    for (int i = 0; i < 4; ++i) {
        lengthBytes[i] = static_cast<unsigned char>(context->count[1] >> (24 - 8 * i));
        lengthBytes[4 + i] = static_cast<unsigned char>(context->count[0] >> (24 - 8 * i));
    }
    static const unsigned char pad[64] = {0x80};
    uint32_t used = (context->count[0] >> 3) & 63;
    // Padding places the length at byte 56 of a block. used 55 gets one byte, 0x80. used 56 gets
    // 120-56 = 64 bytes, because no room is left for the 8 length bytes.
    size_t padLength = used < 56 ? 56 - used : 120 - used;
    sha1_update(context, pad, padLength);
    sha1_update(context, lengthBytes, 8);
    // Each state word is written big-endian: i>>2 picks the word and i&3 the byte within it.
    for (int i = 0; i < SHA1_DIGEST_SIZE; ++i)
        digest[i] = static_cast<unsigned char>(context->state[i >> 2] >> (24 - 8 * (i & 3)));
    // Writing through volatile keeps the compiler from dropping the zeroing as dead stores.
    volatile unsigned char* wipe = reinterpret_cast<volatile unsigned char*>(context);
    for (size_t i = 0; i < sizeof(sha1_context); ++i) wipe[i] = 0;
}
