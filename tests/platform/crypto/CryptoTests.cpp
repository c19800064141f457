#include <gtest/gtest.h>

#include <string>

#include "platform/crypto/Crypto.h"

using namespace platform;

namespace {

TEST(Crypto, Md5KnownDigests) {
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
    const std::pair<std::string, const char*> cases[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\0\xff\x10", 3), "AP8Q"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Crypto::Base64Encode(bytes), text);
        EXPECT_EQ(Crypto::Base64Decode(text), bytes) << text;
    }
    EXPECT_EQ(Crypto::Base64Decode(" Zm9v\r\nYmFy\n"), "foobar") << "blanks are skipped";
    for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9*", "Zm=v", "===="})
        EXPECT_FALSE(Crypto::Base64Decode(bad).has_value()) << bad;
}

}  // namespace
