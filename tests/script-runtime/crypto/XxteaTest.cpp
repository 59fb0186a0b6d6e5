/*
 * Tests the XXTEA encrypt and decrypt functions through small wrappers that take ownership of the
 * returned heap buffer, release it with free, and capture the out-length. The tests pin known
 * ciphertexts and round-trip every length from 1 to 70 bytes. They also check how the key is
 * padded or cut to 16 bytes, and that refused input gives null with a zero out-length.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "src/script-runtime/crypto/xxtea.h"

namespace {

struct FreeDeleter {
    void operator()(unsigned char* p) const { free(p); }
};

// Result of one call: the bytes (null when the call returned null) and the out-length.
struct Result {
    std::unique_ptr<unsigned char, FreeDeleter> bytes;
    // Starts nonzero so the refusal tests prove the functions wrote 0 into it rather than leaving
    // it untouched.
    uint32_t length = 0xDEADBEEF;

    bool isNull() const { return !bytes; }
    // Copies exactly length bytes, so zero bytes inside a ciphertext survive; a null result reads
    // as an empty string.
    std::string text() const { return bytes ? std::string(reinterpret_cast<char*>(bytes.get()), length) : ""; }
    // The byte after the result, which the functions promise to be zero.
    unsigned char terminator() const { return bytes.get()[length]; }
};

const unsigned char* u(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

Result encrypt(const std::string& data, const std::string& key) {
    Result r;
    // reset hands the returned buffer to the unique_ptr, whose deleter calls free when the Result
    // is destroyed.
    r.bytes.reset(xxtea_encrypt(u(data), data.size(), u(key), key.size(), &r.length));
    return r;
}

Result decrypt(const std::string& data, const std::string& key) {
    Result r;
    r.bytes.reset(xxtea_decrypt(u(data), data.size(), u(key), key.size(), &r.length));
    return r;
}

// Renders each byte as its high nibble followed by its low nibble, so 0x5b becomes "5b".
std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(XxteaPrimitive, KnownCiphertexts) {
    // Computed once with a separate implementation of the algorithm; they pin the
    // 32-bit word arithmetic and the little-endian byte order.
    struct Case {
        std::string data, key, cipher;
    } cases[] = {
        {"abc", "0123456789", "80284393e84a03cd"},
        {"hello, world!!", "tovarquesm", "5bdfa53970209c2ec6ebe432473edc4c77beb7c0"},
    };
    for (const auto& c : cases) {
        Result r = encrypt(c.data, c.key);
        ASSERT_FALSE(r.isNull()) << c.data;
        EXPECT_EQ(hex(r.text()), c.cipher) << c.data;
        EXPECT_EQ(r.terminator(), 0);
    }
}

TEST(XxteaPrimitive, RoundTripsEveryLengthAroundTheWordBoundaries) {
    const std::string key = "tovarquesm";
    std::string data;
    for (uint32_t n = 1; n <= 70; ++n) {
        data += static_cast<char>(n * 37);  // includes zero bytes
        Result cipher = encrypt(data, key);
        // The ciphertext is the data rounded up to whole 4-byte words plus one more word: n = 3
        // gives 4 * (1 + 1) = 8 bytes, and n = 5 gives 4 * (2 + 1) = 12.
        ASSERT_EQ(cipher.length, 4 * ((n + 3) / 4 + 1)) << n;
        // The data grows by one byte per pass, and the encrypted prefix of the same length must
        // differ from the plaintext.
        EXPECT_NE(cipher.text().substr(0, n), data) << n;

        Result plain = decrypt(cipher.text(), key);
        ASSERT_FALSE(plain.isNull()) << n;
        EXPECT_EQ(plain.length, n);
        EXPECT_EQ(plain.text(), data);
        EXPECT_EQ(plain.terminator(), 0);
    }
}

TEST(XxteaPrimitive, AbcGivesEightBytesAndComesBack) {
    Result cipher = encrypt("abc", "key");
    ASSERT_EQ(cipher.length, 8u);
    Result plain = decrypt(cipher.text(), "key");
    EXPECT_EQ(plain.length, 3u);
    EXPECT_EQ(plain.text(), "abc");
}

TEST(XxteaPrimitive, KeyIsPaddedWithZerosOrCutToSixteenBytes) {
    const std::string data = "the same plaintext for every key";
    const std::string ten = "0123456789";
    EXPECT_EQ(encrypt(data, ten).text(), encrypt(data, ten + std::string(6, '\0')).text());

    const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    EXPECT_EQ(encrypt(data, twenty).text(), encrypt(data, twenty.substr(0, 16)).text());
    // Changing only the sixteenth key byte must change the result, so the cut keeps all sixteen
    // bytes.
    EXPECT_NE(encrypt(data, twenty).text(), encrypt(data, "ABCDEFGHIJKLMNOX").text());

    // An empty key is sixteen zero bytes.
    EXPECT_EQ(encrypt(data, "").text(), encrypt(data, std::string(16, '\0')).text());
}

TEST(XxteaPrimitive, DecryptRefusesWhatCannotBeACiphertext) {
    const std::string key = "tovarquesm";
    Result cipher = encrypt("a longer message that spans several words", key);
    struct Case {
        const char* name;
        std::string data, key;
    } cases[] = {
        {"no bytes", "", key},
        {"one word", "abcd", key},
        {"wrong key", cipher.text(), "not the key"},
        {"damaged last word", cipher.text().substr(0, cipher.length - 1) + "x", key},
    };
    // Each refused input must give null and set the out-length to 0, whether the data is too
    // short, the key is wrong or the last byte was altered.
    for (const auto& c : cases) {
        Result r = decrypt(c.data, c.key);
        EXPECT_TRUE(r.isNull()) << c.name;
        EXPECT_EQ(r.length, 0u) << c.name;
    }
}

TEST(XxteaPrimitive, NullBuffersAreRefusedWithoutACrash) {
    uint32_t length = 99;
    // Null data is refused in both directions, and the out-length is still written as 0.
    EXPECT_EQ(xxtea_encrypt(nullptr, 4, u("k"), 1, &length), nullptr);
    EXPECT_EQ(length, 0u);
    length = 99;
    EXPECT_EQ(xxtea_decrypt(nullptr, 8, u("k"), 1, &length), nullptr);
    EXPECT_EQ(length, 0u);
}

}  // namespace
