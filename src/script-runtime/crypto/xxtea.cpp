#include "src/script-runtime/crypto/xxtea.h"

#include <cstdlib>
#include <cstring>

namespace {

const uint32_t kDelta = 0x9E3779B9u;

inline uint32_t mx(uint32_t sum, uint32_t y, uint32_t z, uint32_t p, uint32_t e, const uint32_t* k) {
    return ((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

void encryptWords(uint32_t* v, uint32_t n, const uint32_t* k) {
    if (n < 2) return;  // a single word is left as it is
    uint32_t z = v[n - 1], y, sum = 0;
    uint32_t rounds = 6 + 52 / n;
    while (rounds-- > 0) {
        sum += kDelta;
        uint32_t e = (sum >> 2) & 3;
        uint32_t p;
        for (p = 0; p < n - 1; ++p) {
            y = v[p + 1];
            z = v[p] += mx(sum, y, z, p, e, k);
        }
        y = v[0];
        z = v[n - 1] += mx(sum, y, z, p, e, k);
    }
}

void decryptWords(uint32_t* v, uint32_t n, const uint32_t* k) {
    if (n < 2) return;
    uint32_t z, y = v[0];
    uint32_t rounds = 6 + 52 / n;
    uint32_t sum = rounds * kDelta;
    while (sum != 0) {
        uint32_t e = (sum >> 2) & 3;
        uint32_t p;
        for (p = n - 1; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= mx(sum, y, z, p, e, k);
        }
        z = v[n - 1];
        y = v[0] -= mx(sum, y, z, p, e, k);
        sum -= kDelta;
    }
}

inline uint32_t wordCount(uint32_t bytes) { return (bytes >> 2) + ((bytes & 3) ? 1u : 0u); }

// Words of `length` bytes, little-endian, the last one padded with zero bytes;
// `extra` more zeroed words are added behind them.
uint32_t* toWords(const unsigned char* data, uint32_t length, uint32_t extra, uint32_t* count) {
    uint32_t n = wordCount(length);
    uint32_t* words = static_cast<uint32_t*>(calloc(static_cast<size_t>(n) + extra, sizeof(uint32_t)));
    if (!words) return nullptr;
    for (uint32_t i = 0; i < length; ++i) words[i >> 2] |= static_cast<uint32_t>(data[i]) << ((i & 3) * 8);
    *count = n + extra;
    return words;
}

void keyWords(const unsigned char* key, uint32_t keyLength, uint32_t out[4]) {
    unsigned char padded[16] = {0};
    if (key) memcpy(padded, key, keyLength < 16 ? keyLength : 16);
    for (uint32_t i = 0; i < 4; ++i) {
        out[i] = static_cast<uint32_t>(padded[4 * i]) | static_cast<uint32_t>(padded[4 * i + 1]) << 8 |
                 static_cast<uint32_t>(padded[4 * i + 2]) << 16 | static_cast<uint32_t>(padded[4 * i + 3]) << 24;
    }
}

// `length` bytes of the words, little-endian, plus a zero byte after them.
unsigned char* toBytes(const uint32_t* words, uint32_t length) {
    unsigned char* out = static_cast<unsigned char*>(malloc(static_cast<size_t>(length) + 1));
    if (!out) return nullptr;
    for (uint32_t i = 0; i < length; ++i) out[i] = static_cast<unsigned char>(words[i >> 2] >> ((i & 3) * 8));
    out[length] = 0;
    return out;
}

}  // namespace

unsigned char* xxtea_encrypt(const unsigned char* data, uint32_t dataLength, const unsigned char* key,
                             uint32_t keyLength, uint32_t* outLength) {
    if (outLength) *outLength = 0;
    if (!outLength || (!data && dataLength > 0) || (!key && keyLength > 0)) return nullptr;
    // The ciphertext length must fit the 32-bit length word and the out-length.
    if (dataLength > 0xFFFFFFFFu - 8) return nullptr;

    uint32_t n = 0;
    uint32_t* v = toWords(data, dataLength, 1, &n);
    if (!v) return nullptr;
    v[n - 1] = dataLength;
    uint32_t k[4];
    keyWords(key, keyLength, k);
    encryptWords(v, n, k);
    unsigned char* out = toBytes(v, n * 4);
    free(v);
    if (out) *outLength = n * 4;
    return out;
}

unsigned char* xxtea_decrypt(const unsigned char* data, uint32_t dataLength, const unsigned char* key,
                             uint32_t keyLength, uint32_t* outLength) {
    if (outLength) *outLength = 0;
    if (!outLength || dataLength == 0 || !data || (!key && keyLength > 0)) return nullptr;

    uint32_t n = 0;
    uint32_t* v = toWords(data, dataLength, 0, &n);
    if (!v) return nullptr;
    uint32_t k[4];
    keyWords(key, keyLength, k);
    decryptWords(v, n, k);

    // The last word is the plaintext length: it must fill the words before it
    // (within the padding of the last one). Unsigned arithmetic on purpose: a
    // single word always fails.
    uint32_t m = v[n - 1];
    uint32_t bytes = n << 2;
    unsigned char* out = nullptr;
    if (m >= bytes - 7 && m <= bytes - 4) {
        out = toBytes(v, m);
        if (out) *outLength = m;
    }
    free(v);
    return out;
}
