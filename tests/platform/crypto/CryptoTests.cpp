/*
 * Pins the digest, Base64 and AES-256-ECB helpers to fixed answers, so a single changed output
 * byte fails a test. Base64 decoding and both AES directions hand back an optional: good input is
 * compared by value, bad input must leave it empty. The AES tests use the Base64 helpers to hold
 * binary keys and cipher texts as readable text, so a break in Base64 shows up there as well.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto/Crypto.h"

using namespace platform;

namespace {

TEST(Crypto, Md5KnownDigests) {
    // Inputs are std::string rather than C strings because the last one holds a zero byte: the
    // explicit length 3 keeps the "b" behind it.
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
    };
    for (const auto& [input, hex] : cases) EXPECT_EQ(Crypto::Md5Hex(input), hex) << input;
}

TEST(Crypto, Base64BothWays) {
    // Lengths 0 to 6 pass through each padding form: one byte left over ends in "==", two in "=",
    // none in no sign. The last case has bytes outside ASCII: 00 ff 10 splits into the 6-bit
    // values 0, 15, 60, 16, which are A, P, 8, Q.
    const std::pair<std::string, const char*> cases[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\0\xff\x10", 3), "AP8Q"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Crypto::Base64Encode(bytes), text);
        // An empty optional is unequal to any string, so for "" this also tells a decoded empty
        // text from a refusal.
        EXPECT_EQ(Crypto::Base64Decode(text), bytes) << text;
    }
    EXPECT_EQ(Crypto::Base64Decode(" Zm9v\r\nYmFy\n"), "foobar") << "blanks are skipped";
    // In order: length not a multiple of four, a lone character with just 6 bits, data after the
    // padding, a sign outside the alphabet, padding inside a group, padding without data.
    for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9*", "Zm=v", "===="})
        EXPECT_FALSE(Crypto::Base64Decode(bad).has_value()) << bad;
}

TEST(Crypto, Sha1KnownDigests) {
    // Expected values from `printf '%s' TEXT | sha1sum`.
    const std::pair<std::string, const char*> cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"a", "86f7e437faa5a7fce15d1ddcb9eaeaea377667b8"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"The quick brown fox jumps over the lazy dog", "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
        {std::string("\0", 1), "5ba93c9db0cff93f52b521d7420e43f6eda2784f"},
    };
    for (const auto& [input, hex] : cases) EXPECT_EQ(Crypto::Sha1Hex(input), hex) << input;
    // A digest with a byte below 16 keeps its leading zero ("0b", "0d" above).
    EXPECT_EQ(Crypto::Sha1Hex("x"), "11f6ad8ec52a2984abaafd7c3b516503785c2072");
}

// The key "0123456789ABCDEFGHIJKLMNOPQRSTUV" as bytes; expected values from
// `printf '%s' TEXT | openssl enc -aes-256-ecb -K 30313233...5556 -nosalt | base64 -w0`.
constexpr std::string_view kAsciiKey = "0123456789ABCDEFGHIJKLMNOPQRSTUV";

TEST(Crypto, Aes256EcbKnownAnswersBothWays) {
    // Padding adds 1 to 16 bytes, so "hello" fills one block while a text of exactly 16 bytes
    // grows to two.
    const std::pair<std::string, const char*> cases[] = {
        {"", "NaRtVPqzUzmD4tBPrqmUHw=="},  // one full padding block
        {"hello", "duYyWVAYSq3wr+ro/ZBQiQ=="},
        {"0123456789abcdef", "fRSvAhZw6NMx07vGIRF+BjWkbVT6s1M5g+LQT66plB8="},  // 16 bytes: 32 out
        {"h\xc3\xa9llo w\xc3\xb6rld", "jBo9jXnM+vc7yCeImMA0qg=="},             // UTF-8 text
        {R"({"gems":0,"meats":500,"hasDisabledAds":false,"inventory":{}})",
         "5/LXDJArpKeGwv7eOuw4t4onnkaq8ncOHzt2lZOtXuqJOYYiQkD2ovkgyJS1xW/Kgi/fUrLhxArk0QZY+9mKzA=="},
    };
    for (const auto& [plain, base64] : cases) {
        std::optional<std::string> cipher = Crypto::Aes256EcbEncrypt(kAsciiKey, plain);
        // Stops the test here on failure, because the lines below dereference the optional.
        ASSERT_TRUE(cipher.has_value()) << plain;
        EXPECT_EQ(cipher->size() % Crypto::kAesBlockSize, 0u);
        EXPECT_EQ(Crypto::Base64Encode(*cipher), base64) << plain;
        EXPECT_EQ(Crypto::Aes256EcbDecrypt(kAsciiKey, *Crypto::Base64Decode(base64)), plain) << base64;
    }
}

TEST(Crypto, Aes256EcbMatchesTheStandardBlockVector) {
    // NIST SP 800-38A, F.1.5 ECB-AES256.Encrypt, block #1: key 603deb10...0914dff4, plain
    // 6bc1bee2...7393172a (Base64 below); the first cipher block carries no padding.
    const std::string key = *Crypto::Base64Decode("YD3rEBXKcb4rc67whX13gR81LAc7YQjXLZgQowkU3/Q=");
    const std::string plain = *Crypto::Base64Decode("a8G+4i5An5bpPX4Rc5MXKg==");
    std::optional<std::string> cipher = Crypto::Aes256EcbEncrypt(key, plain);
    ASSERT_TRUE(cipher.has_value());
    ASSERT_EQ(cipher->size(), 32u);
    // The 16 plain bytes are followed by a whole block of padding, hence 32 bytes out. The
    // published vector has no padding, so the comparison covers the first block alone.
    EXPECT_EQ(Crypto::ToHex(reinterpret_cast<const std::uint8_t*>(cipher->data()), 16),
              "f3eed1bdb5d2a03c064b5a7e3db181f8");
}

TEST(Crypto, Aes256EcbRejectsBadKeysAndBadCipherText) {
    // A key must be exactly 32 bytes; 31 and 33 are refused, not cut or filled up.
    EXPECT_FALSE(Crypto::Aes256EcbEncrypt(kAsciiKey.substr(0, 31), "x").has_value());
    EXPECT_FALSE(Crypto::Aes256EcbEncrypt(std::string(kAsciiKey) + "W", "x").has_value());

    const std::string good = *Crypto::Aes256EcbEncrypt(kAsciiKey, "hello");
    std::string flipped = good;
    // One changed cipher bit scrambles the whole decrypted block. "hello" has a single block, so
    // its padding is scrambled with it.
    flipped.back() = static_cast<char>(flipped.back() ^ 0x01);
    std::string otherKey(kAsciiKey);
    otherKey[0] = 'Z';
    struct Case {
        const char* what;
        std::string key;
        std::string cipher;
    } cases[] = {
        {"empty", std::string(kAsciiKey), ""},
        {"not whole blocks", std::string(kAsciiKey), good.substr(0, 15)},
        {"damaged last block", std::string(kAsciiKey), flipped},
        {"another key", otherKey, good},
        {"short key", std::string(kAsciiKey.substr(0, 16)), good},
    };
    for (const Case& c : cases) {
        std::optional<std::string> plain = Crypto::Aes256EcbDecrypt(c.key, c.cipher);
        // A wrong key or a damaged block fails its padding check with overwhelming likelihood;
        // for these fixed inputs it does.
        EXPECT_FALSE(plain.has_value()) << c.what;
    }
}

}  // namespace
