#include "engine/core/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ww {
namespace {

// The forms a lax decoder lets through: each bad byte is one U+FFFD and decoding goes on with
// the next byte, so the text around stays as it was.
TEST(Utf8, MalformedFormsReadAsOneReplacementPerByte) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<char32_t> expected;
    };
    const std::vector<Case> cases{
        {"surrogate",
         "a\xED\xA0\x80"
         "b",
         {U'a', 0xFFFD, 0xFFFD, 0xFFFD, U'b'}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"overlong three bytes", "\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"lead byte F8",
         "\xF8"
         "c",
         {0xFFFD, U'c'}},
        {"continuation missing mid-text",
         "\xE2\x82"
         "d",
         {0xFFFD, 0xFFFD, U'd'}},
        {"largest code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.name;
}

TEST(Utf8, OneCodepointAtATimeMovesPastWhatItRead) {
    const std::string text = "\xC3\xA9\x80z";
    std::size_t i = 0;
    EXPECT_EQ(DecodeUtf8Codepoint(text, i), 0xE9u);
    EXPECT_EQ(i, 2u);
    EXPECT_EQ(DecodeUtf8Codepoint(text, i), 0xFFFDu);
    EXPECT_EQ(i, 3u);
    EXPECT_EQ(DecodeUtf8Codepoint(text, i), static_cast<char32_t>('z'));
    EXPECT_EQ(i, text.size());
}

}  // namespace
}  // namespace ww
