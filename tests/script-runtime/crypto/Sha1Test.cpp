/*
 * Checks the SHA-1 routines against fixed digests. Each message is hashed through init, update and
 * final with several piece sizes, so splitting the input across updates must never change the
 * digest. A second test checks that final zeroes the whole context and that init makes it usable
 * again.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "src/script-runtime/crypto/sha1.h"

namespace {

// Writes each byte as two lowercase hex digits, so a 20-byte digest becomes a 40-character string
// that compares directly with the expected text.
std::string hex(const unsigned char* bytes, size_t length) {
    std::string out;
    char two[3];
    for (size_t i = 0; i < length; ++i) {
        snprintf(two, sizeof two, "%02x", bytes[i]);
        out += two;
    }
    return out;
}

// Digest of `message` fed in pieces of `piece` bytes (0: one update of everything).
std::string digestInPieces(const std::string& message, size_t piece) {
    sha1_context context;
    sha1_init(&context);
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    if (piece == 0) {
        sha1_update(&context, bytes, message.size());
    } else {
        // The last piece takes what remains: 119 bytes in pieces of 64 become updates of 64 and 55
        // bytes.
        for (size_t at = 0; at < message.size(); at += piece)
            sha1_update(&context, bytes + at, std::min(piece, message.size() - at));
    }
    unsigned char digest[SHA1_DIGEST_SIZE];
    sha1_final(digest, &context);
    return hex(digest, sizeof digest);
}

struct Vector {
    const char* name;
    std::string message;
    const char* digest;
};

std::vector<Vector> knownDigests() {
    std::string bytes;
    // Three rounds of the values 0 to 255 give 768 bytes, exactly twelve 64-byte blocks, with each
    // byte value appearing three times.
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return {
        {"empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"million a", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        // 55 bytes end in one padded block, 56 need a second one.
        {"55 bytes", std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        {"56 bytes", std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
        {"64 bytes", std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
        {"119 bytes", std::string(119, 'a'), "ee971065aaa017e0632a8ca6c77bb3bf8b1dfc56"},
        {"120 bytes", std::string(120, 'a'), "f34c1488385346a55709ba056ddd08280dd4c6d6"},
        {"all byte values", bytes, "ac2a264c8ec1f4232a40854e8239bc3a697ab1d2"},
    };
}

TEST(Sha1Primitive, KnownDigestsWhateverThePieceSize) {
    for (const auto& v : knownDigests()) {
        // Piece sizes 63, 64 and 65 straddle the 64-byte block, so a partial block held in the
        // context must be joined correctly with later input; 0 means one single update.
        for (size_t piece : {0, 1, 63, 64, 65}) {
            EXPECT_EQ(digestInPieces(v.message, piece), v.digest) << v.name << ", pieces of " << piece;
        }
    }
}

TEST(Sha1Primitive, FinalWipesTheContextAndInitRestartsIt) {
    sha1_context context;
    sha1_init(&context);
    sha1_update(&context, reinterpret_cast<const unsigned char*>("secret"), 6);
    unsigned char digest[SHA1_DIGEST_SIZE];
    sha1_final(digest, &context);

    // Every byte of the context object, including any padding, must be zero after final.
    const auto* raw = reinterpret_cast<const unsigned char*>(&context);
    for (size_t i = 0; i < sizeof context; ++i) ASSERT_EQ(raw[i], 0) << "byte " << i;

    // Reusing the wiped context after init must give the same digest as the abc case above, so
    // nothing from the earlier message carries over.
    sha1_init(&context);
    sha1_update(&context, reinterpret_cast<const unsigned char*>("abc"), 3);
    sha1_final(digest, &context);
    EXPECT_EQ(hex(digest, sizeof digest), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

}  // namespace
