#pragma once
// MD5 (RFC 1321) as a streaming digest.
#include <cstddef>
#include <cstdint>

struct Md5Context {
    uint32_t state[4];
    uint32_t count[2];         // message length in bits: low word, high word
    unsigned char buffer[64];  // the block being filled
};

enum { MD5_DIGEST_SIZE = 16 };

void md5Init(Md5Context* context);
void md5Update(Md5Context* context, const unsigned char* bytes, size_t length);
/// Writes the 16-byte digest and wipes the context.
void md5Final(unsigned char digest[MD5_DIGEST_SIZE], Md5Context* context);
