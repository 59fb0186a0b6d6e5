// cc.Crypto: digests, Base64, XXTEA and HMAC-SHA1 as scripts see them.
#include <algorithm>
#include <string>

#include "ExtrasFixture.h"
#include "src/script-extras/crypto/Crypto.h"
#include "support/TempDir.h"

using engine::extra::Crypto;

namespace {

// Passes the string's own length, so zero bytes inside a raw digest are hexed too; the int cast is
// fine for the 16- and 20-byte digests used here.
std::string hex(const std::string& bytes) {
    return Crypto::bytesToHex(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
}

// A Lua long-string literal of arbitrary text (no "]==]" inside).
std::string lit(const std::string& text) { return "[==[" + text + "]==]"; }

}  // namespace

// Each reference text is checked three ways: the default call, an explicit false (both hex) and
// true (raw bytes, which must be 16 long and hex to the same digest).
TEST_F(ScriptExtrasTest, MD5GivesTheReferenceDigestsInHexAndRaw) {
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host.eval("cc.Crypto:MD5(" + lit(c.text) + ")"), c.digest) << c.text;
        EXPECT_EQ(host.eval("cc.Crypto:MD5(" + lit(c.text) + ", false)"), c.digest) << c.text;
        // The raw digest goes through a global so that Lua can measure it with # and C can then
        // read its exact bytes from the stack.
        host.run("raw = cc.Crypto:MD5(" + lit(c.text) + ", true)");
        EXPECT_EQ(host.eval("#raw"), "16");
        lua_getglobal(host.L(), "raw");
        size_t length = 0;
        // With a length pointer lua_tolstring keeps zero bytes that a raw digest may hold; a
        // C-string read would cut at the first one.
        const char* raw = lua_tolstring(host.L(), -1, &length);
        EXPECT_EQ(hex(std::string(raw, length)), c.digest) << c.text;
        // Pops the global pushed above so the stack is level again for the next case.
        lua_pop(host.L(), 1);
    }
    // Only the bytes before a zero byte count.
    EXPECT_EQ(host.eval("cc.Crypto:MD5('abc\\0def')"), "900150983cd24fb0d6963f7d28e17f72");
}

// MD5File digests the whole file, readable ones to the same hex text as Crypto::MD5 over the same
// bytes; a path that cannot be opened or read gives nil.
TEST_F(ScriptExtrasTest, MD5FileDigestsTheFileOrGivesNil) {
    testing_support::TempDir dir;
    std::string big(5000, 'q');  // several 1024-byte reads
    // Unlike MD5 on a Lua string, the file digest must go on past this zero byte: the expected
    // value covers all 5000 bytes.
    big[10] = '\0';
    const std::string path = dir.write("big.bin", big);
    const std::string expected =
        Crypto::MD5(reinterpret_cast<const unsigned char*>(big.data()), static_cast<int>(big.size()), false);
    EXPECT_EQ(host.eval("cc.Crypto:MD5File('" + path + "')"), expected);
    EXPECT_EQ(host.eval("cc.Crypto:MD5File('" + dir.file("missing") + "')"), "nil");
    dir.write("empty", "");
    EXPECT_EQ(host.eval("cc.Crypto:MD5File('" + dir.file("empty") + "')"), "d41d8cd98f00b204e9800998ecf8427e");
    // A folder opens but cannot be read: no digest (not the empty input's).
    EXPECT_EQ(host.eval("cc.Crypto:MD5File('" + dir.path() + "')"), "nil");
    // A file that opens but whose reads fail also gives nil, not a digest of the bytes read so
    // far.
    EXPECT_EQ(host.eval("cc.Crypto:MD5File('/proc/self/mem')"), "nil");
}

// Each vector is encoded and decoded; the results must match in both directions.
TEST_F(ScriptExtrasTest, Base64FollowsTheRfcVectorsBothWays) {
    const struct {
        const char* bytes;
        const char* text;
    } vectors[] = {
        {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& v : vectors) {
        const std::string bytes = lit(v.bytes);
        // The length passed is # of the same long-string literal, so for "foob" the call reads 4
        // bytes and gives "Zm9vYg==".
        EXPECT_EQ(host.eval("cc.Crypto:encodeBase64(" + bytes + ", #" + bytes + ")"), v.text) << v.bytes;
        EXPECT_EQ(host.eval("cc.Crypto:decodeBase64('" + std::string(v.text) + "')"), v.bytes) << v.text;
    }
    // Unpadded texts decode too; a single leftover character adds nothing.
    EXPECT_EQ(host.eval("cc.Crypto:decodeBase64('Zm9vYg')"), "foob");
    EXPECT_EQ(host.eval("cc.Crypto:decodeBase64('Zm9vYmE')"), "fooba");
    // Five characters: the first four decode to "foo", and the fifth alone holds 6 bits, less than
    // a byte, so it adds nothing.
    EXPECT_EQ(host.eval("cc.Crypto:decodeBase64('Zm9vY')"), "foo");
    // Decoding stops at the first character outside the alphabet.
    EXPECT_EQ(host.eval("cc.Crypto:decodeBase64('Zm9v\\nYmFy')"), "foo");
    // Nothing in, or nothing out: nil.
    EXPECT_EQ(host.eval("cc.Crypto:decodeBase64('')"), "nil");
    // A lone character yields no byte, and an empty result is nil.
    EXPECT_EQ(host.eval("cc.Crypto:decodeBase64('Z')"), "nil");
    // '=' is outside the alphabet, so decoding stops before any byte.
    EXPECT_EQ(host.eval("cc.Crypto:decodeBase64('=abc')"), "nil");
    EXPECT_EQ(host.eval("cc.Crypto:encodeBase64('abc', 0)"), "nil");
    // Binary data, zero bytes included, survives the round trip.
    host.run("bin = '\\0\\1\\255\\0x' ; back = cc.Crypto:decodeBase64(cc.Crypto:encodeBase64(bin, #bin))");
    // Lua string equality compares every byte, zeros included, so this checks the full round trip.
    EXPECT_EQ(host.eval("back == bin"), "true");
}

TEST_F(ScriptExtrasTest, LengthsAreKeptWithinTheirStrings) {
    // A length beyond the string reads only the string; a negative one nothing.
    EXPECT_EQ(host.eval("cc.Crypto:encodeBase64('abc', 1000)"), "YWJj");
    // A negative length reads no bytes, and an empty input gives nil.
    EXPECT_EQ(host.eval("cc.Crypto:encodeBase64('abc', -4)"), "nil");
    // 2.9 reads 2 bytes, "ab", which encodes to "YWI=".
    EXPECT_EQ(host.eval("cc.Crypto:encodeBase64('abc', 2.9)"), "YWI=");
    // Both lengths of 99 are held to the 3 bytes of their strings, so the digest equals the one
    // for exact lengths.
    EXPECT_EQ(host.eval("cc.Crypto:hmacSha1('key', 99, 'msg', 99) == cc.Crypto:hmacSha1('key', 3, 'msg', 3)"),
              "true");
}

// Key and message go in as exact bytes; the 80-byte keys are longer than SHA-1's 64-byte block.
// The 20-byte raw digest is read from the stack and hexed for comparison.
TEST_F(ScriptExtrasTest, HmacSha1GivesTheRfc2202Digests) {
    const struct {
        std::string key;
        std::string message;
        const char* digest;
    } cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const auto& c : cases) {
        lua_State* L = host.L();
        // lua_pushlstring with the size keeps bytes such as 0x0b and 0xaa as they are, with no Lua
        // escaping.
        lua_pushlstring(L, c.key.data(), c.key.size());
        lua_setglobal(L, "key");
        lua_pushlstring(L, c.message.data(), c.message.size());
        lua_setglobal(L, "message");
        host.run("digest = cc.Crypto:hmacSha1(key, #key, message, #message)");
        EXPECT_EQ(host.eval("#digest"), "20");
        lua_getglobal(L, "digest");
        size_t length = 0;
        const char* digest = lua_tolstring(L, -1, &length);
        EXPECT_EQ(hex(std::string(digest, length)), c.digest) << c.message;
        lua_pop(L, 1);
    }
}

// The data is 49 bytes (12 with two zero bytes, plus 37 'x'), so the cipher must keep zeros and a
// length that is not a multiple of 4.
TEST_F(ScriptExtrasTest, XXTEARoundTripsWithShortAndLongKeys) {
    // ASSERT, so the checks below do not read globals a failed script never set.
    ASSERT_TRUE(host.run(R"(
        data = 'poker\0table\0' .. string.rep('x', 37)
        enc = cc.Crypto:encryptXXTEA(data, #data, 'k', 1)
        dec = cc.Crypto:decryptXXTEA(enc, #enc, 'k', 1)
        -- A key of 16 bytes or more counts with its first 16 bytes.
        long = '0123456789abcdefIGNORED'
        encLong = cc.Crypto:encryptXXTEA(data, #data, long, #long)
    )"));
    EXPECT_EQ(host.eval("dec == data"), "true");
    // The ciphertext differs from the 49-byte input and is longer than it.
    EXPECT_EQ(host.eval("enc ~= data and #enc > #data"), "true");
    // The 23-byte key encrypts as its first 16 bytes alone would.
    EXPECT_EQ(host.eval("encLong == cc.Crypto:encryptXXTEA(data, #data, '0123456789abcdef', 16)"), "true");
    // A short key is padded with zero bytes.
    EXPECT_EQ(host.eval("enc == cc.Crypto:encryptXXTEA(data, #data, 'k\\0\\0', 3)"), "true");
    // Damaged or too short input decrypts to nothing.
    EXPECT_EQ(host.eval("cc.Crypto:decryptXXTEA('abc', 3, 'k', 1)"), "nil");
}

// Clearing the log after the key-length call leaves only the lines from the encrypt and decrypt
// calls, one each, hence a count of 2.
TEST_F(ScriptExtrasTest, AES256IsNotSupportedAndSaysSo) {
    EXPECT_EQ(host.eval("cc.Crypto:getAES256KeyLength()"), "0");
    host.log().clear();
    EXPECT_EQ(host.eval("cc.Crypto:encryptAES256('data', 4, 'key', 3)"), "nil");
    EXPECT_EQ(host.eval("cc.Crypto:decryptAES256('data', 4, 'key', 3)"), "nil");
    const auto lines = host.log().lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Crypto::getAES256KeyLength() - not support this platform."), 2);
}

// Every call breaks the argument rules in some way: too few or too many arguments, a wrong type,
// nil, or a dot call with no self.
TEST_F(ScriptExtrasTest, WrongArgumentListsRaiseTheFunctionsError) {
    const struct {
        const char* call;
        const char* name;
    } cases[] = {
        {"cc.Crypto:MD5()", "MD5"},
        {"cc.Crypto.MD5('abc')", "MD5"},
        {"cc.Crypto:MD5('abc', 'yes')", "MD5"},
        {"cc.Crypto:MD5File()", "MD5File"},
        {"cc.Crypto:decodeBase64(nil)", "decodeBase64"},
        {"cc.Crypto:MD5(nil)", "MD5"},
        {"cc.Crypto:MD5File(nil)", "MD5File"},
        {"cc.Crypto:encodeBase64('abc')", "encodeBase64"},
        {"cc.Crypto:decodeBase64('abc', 1)", "decodeBase64"},
        {"cc.Crypto:encryptXXTEA('abc', 3, 'k')", "encryptXXTEA"},
        {"cc.Crypto:decryptXXTEA({}, 3, 'k', 1)", "decryptXXTEA"},
        {"cc.Crypto:encryptAES256('abc', 3)", "encryptAES256"},
        {"cc.Crypto:decryptAES256()", "decryptAES256"},
        {"cc.Crypto:getAES256KeyLength(1)", "getAES256KeyLength"},
        {"cc.Crypto:hmacSha1('k', 1, 'm')", "hmacSha1"},
    };
    for (const auto& c : cases) {
        // runExpectingError returns the raised message; it must contain the function's own error
        // text.
        const std::string message = host.runExpectingError(c.call);
        EXPECT_NE(message.find(std::string("error in function '") + c.name + "'."), std::string::npos)
            << c.call << ": " << message;
    }
}
