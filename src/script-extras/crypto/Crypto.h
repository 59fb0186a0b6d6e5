#pragma once
// The crypto helpers behind the script class cc.Crypto: MD5 of strings and
// files, Base64, XXTEA with a caller's key, HMAC-SHA1, and the AES-256 entry
// points that this platform does not support. Results that may be missing are
// optional (the scripts see nil).
#include <optional>
#include <string>

namespace engine {
namespace extra {

class Crypto {
public:
    /// Always 0 here: AES-256 is not available; logs that once per call.
    static int getAES256KeyLength();
    /// Encrypts or decrypts with AES-256 for scripts: asks for the key length
    /// first and, as that is 0, gives nothing.
    static std::optional<std::string> cryptAES256ForScript(bool decrypt, const unsigned char* data, int dataLength,
                                                           const unsigned char* key, int keyLength);

    /// XXTEA over `dataLength` bytes with `keyLength` key bytes (zero-padded to
    /// 16, or cut to 16). Nothing when the result is empty.
    static std::optional<std::string> encryptXXTEA(const unsigned char* data, int dataLength,
                                                   const unsigned char* key, int keyLength);
    static std::optional<std::string> decryptXXTEA(const unsigned char* data, int dataLength,
                                                   const unsigned char* key, int keyLength);

    /// Base64 (RFC 4648, "=" padding, no line breaks) of `length` bytes, or
    /// the bytes of the leading run of Base64 characters of `data` when
    /// decoding (`length` is then the text's length). Nothing for an empty
    /// input or result.
    static std::optional<std::string> codeBase64(const unsigned char* data, int length, bool decode);

    /// MD5 of `length` bytes: 16 raw bytes, or 32 lower-case hex digits.
    static std::string MD5(const unsigned char* data, int length, bool rawOutput);
    /// 32 lower-case hex digits of the file's MD5; nothing when it cannot be
    /// opened. The path is used as given (no search paths).
    static std::optional<std::string> MD5File(const char* path);

    /// The 20 bytes of HMAC-SHA1 (RFC 2104) of the message under the key.
    static std::string hmacSha1(const unsigned char* key, int keyLength, const unsigned char* message,
                                int messageLength);

    /// Two lower-case hex digits per byte, high nibble first.
    static std::string bytesToHex(const unsigned char* bytes, int count);
};

}  // namespace extra
}  // namespace engine
