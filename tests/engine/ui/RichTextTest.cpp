/*
 * Checks how markup becomes coloured text runs and inline sprites, and how the helpers that strip
 * tags, read colour values and decode UTF-8 treat good and bad input. The parse cases form a
 * table: a row's markup goes through ParseRichText, and the spans that come back are compared with
 * a list built by T and S. Markup that does not form a valid tag has to come out unchanged, as
 * text.
 */
#include "engine/core/Utf8.h"
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ww {
namespace {

const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kGreen{0, 1, 0, 1};

// Leaving out the colour means that no colour tag is in force, which is not equal to a span tagged
// white.
RichSpan T(std::string text, std::optional<glm::vec4> color = std::nullopt) {
    RichSpan s;
    s.text = std::move(text);
    s.color = color;
    return s;
}
RichSpan S(int index, std::optional<glm::vec4> color = std::nullopt) {
    RichSpan s;
    s.kind = RichSpan::Kind::Sprite;
    s.sprite = index;
    s.color = color;
    return s;
}

// The name ends up in the test's name, so it has to be unique in the table and made of letters and
// digits.
struct ParseCase {
    const char* name;
    const char* markup;
    std::vector<RichSpan> expected;
};

class RichTextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RichTextParse, Spans) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(ParseRichText(c.markup), c.expected) << c.markup;
}

// Colours stack: in Nested, the inner close tag gives d the outer red back. A channel is its hex
// byte over 255, so 64 becomes 100 / 255 and 80 becomes 128 / 255. A refused tag joins the text
// around it in a single span, as in a</color>b.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextParse,
    ::testing::Values(ParseCase{"Plain", "TIER 4 TOOL", {T("TIER 4 TOOL")}}, ParseCase{"Empty", "", {}},
                      ParseCase{"ColourRun",
                                "TIER <color=#FF6464>4</color> TOOL",
                                {T("TIER "), T("4", glm::vec4(1.0f, 100 / 255.0f, 100 / 255.0f, 1.0f)), T(" TOOL")}},
                      ParseCase{"Nested",
                                "a<color=#FF0000>b<color=#00FF00>c</color>d</color>e",
                                {T("a"), T("b", kRed), T("c", kGreen), T("d", kRed), T("e")}},
                      ParseCase{"SpriteLeadsNumber", "<sprite=0>110", {S(0), T("110")}},
                      ParseCase{"SpriteInsideColour", "<color=red>x<sprite=12></color>", {T("x", kRed), S(12, kRed)}},
                      ParseCase{"UnclosedColourRunsToEnd", "<color=#00ff00>go", {T("go", kGreen)}},
                      ParseCase{"ShortAndAlphaForms",
                                "<color=#F00>a</color><color=#00FF0080>b</color>",
                                {T("a", kRed), T("b", glm::vec4(0, 1, 0, 128 / 255.0f))}},
                      ParseCase{"TagNamesIgnoreCase", "<COLOR=#FF0000>a</Color>", {T("a", kRed)}},
                      ParseCase{"UnknownTagIsText", "<b>bold</b>", {T("<b>bold</b>")}},
                      ParseCase{"BadColourIsText", "<color=#GG0000>x</color>", {T("<color=#GG0000>x</color>")}},
                      ParseCase{
                          "BadSpriteIsText", "<sprite=-1><sprite=x><sprite=>", {T("<sprite=-1><sprite=x><sprite=>")}},
                      ParseCase{"UnmatchedCloseIsText", "a</color>b", {T("a</color>b")}},
                      ParseCase{"LoneBrackets", "1 < 2 > 0 <", {T("1 < 2 > 0 <")}},
                      ParseCase{"BracketBeforeTag", "<<color=#FF0000>x", {T("<"), T("x", kRed)}},
                      ParseCase{"Utf8Passes", "<color=#FF0000>\xC3\xA9</color>", {T("\xC3\xA9", kRed)}}),
    [](const auto& info) { return std::string(info.param.name); });

// Stripping follows the parser's idea of a tag: the unknown <i> stays, and a sprite leaves nothing
// in its place.
TEST(RichText, StripKeepsWhatAReaderSees) {
    EXPECT_EQ(StripRichText("TIER <color=#FF6464>4</color> TOOL"), "TIER 4 TOOL");
    EXPECT_EQ(StripRichText("<sprite=0>110"), "110");
    EXPECT_EQ(StripRichText("<i>x</i>"), "<i>x</i>");
}

TEST(RichText, ColourValues) {
    EXPECT_EQ(ParseColorValue("#FFFFFF"), glm::vec4(1.0f));
    EXPECT_EQ(ParseColorValue("\"#000000\""), glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(ParseColorValue("White"), glm::vec4(1.0f));
    EXPECT_FALSE(ParseColorValue("#12345"));
    EXPECT_FALSE(ParseColorValue("nocolour"));
    EXPECT_FALSE(ParseColorValue(""));
}

// The literal with the lone 80 is split before b because a hex escape takes in the hex digits
// after it, and b is one.
TEST(RichText, Utf8DecodingReplacesBadBytes) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
              (std::vector<char32_t>{U'a', 0xE9, 0x20AC, 0x1F600}));
    // A lone continuation byte, a truncated sequence at the end, an overlong '/'.
    EXPECT_EQ(DecodeUtf8("\x80"
                         "b\xC3"),
              (std::vector<char32_t>{0xFFFD, U'b', 0xFFFD}));
    // Two bad bytes give two replacements, one for each byte, and no '/' comes out.
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), (std::vector<char32_t>{0xFFFD, 0xFFFD}));
}

}  // namespace
}  // namespace ww
