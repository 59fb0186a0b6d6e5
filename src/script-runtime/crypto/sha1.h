#pragma once
// SHA-1 (FIPS 180) as a streaming digest.
#include <cstddef>
#include <cstdint>

struct sha1_context {
    uint32_t state[5];     // chaining words
    uint32_t count[2];     // message length in bits: low word, high word
    unsigned char buffer[64];  // the block being filled
};

enum { SHA1_DIGEST_SIZE = 20 };

void sha1_init(sha1_context* context);
void sha1_update(sha1_context* context, const unsigned char* bytes, size_t length);
/// Writes the 20-byte digest and wipes the context to zeros: start it again
/// with sha1_init before reuse.
void sha1_final(unsigned char digest[SHA1_DIGEST_SIZE], sha1_context* context);
