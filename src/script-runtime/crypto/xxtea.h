#pragma once
// XXTEA (Corrected Block TEA) over byte buffers, in the form that signed script
// chunks and the scripts' crypto helpers use.
//
// Bytes become 32-bit words little-endian; the key is always 16 bytes (a shorter
// key is padded with zero bytes, of a longer one only the first 16 count). The
// ciphertext is the plaintext's words plus one word with the plaintext length,
// all encrypted together: 4 * (ceil(n / 4) + 1) bytes for n plaintext bytes.
//
// Every result is a heap buffer with one zero byte after its `outLength` bytes;
// the caller frees it with free().
#include <cstdint>

/// Encrypts `dataLength` bytes. Sets *outLength to 0 first, then to the
/// ciphertext length. Returns null (and 0) only when the input is too large for
/// a 32-bit length word or a non-empty buffer is null.
unsigned char* xxtea_encrypt(const unsigned char* data, uint32_t dataLength, const unsigned char* key,
                             uint32_t keyLength, uint32_t* outLength);

/// Decrypts `dataLength` bytes. Sets *outLength to 0 first. Returns the
/// plaintext and its length, or null when the decrypted length word is out of
/// range (a wrong key or damaged data, almost always), when the input is empty
/// or shorter than two words.
unsigned char* xxtea_decrypt(const unsigned char* data, uint32_t dataLength, const unsigned char* key,
                             uint32_t keyLength, uint32_t* outLength);
