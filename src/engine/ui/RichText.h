#pragma once
// Inline markup of UI texts. Two tags are understood:
//   <color=#RRGGBB> ... </color>   (also #RRGGBBAA, #RGB, a few colour names; nests)
//   <sprite=N>                     (sprite N of the text's sprite atlas, N decimal)
// Anything else that looks like a tag — unknown names, bad values, a </color> with no open
// colour — is kept as plain text, so a typo shows up on screen instead of vanishing.
// An unclosed <color> runs to the end of the text.

#include <glm/vec4.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ww {

struct RichSpan {
    enum class Kind { Text, Sprite };
    Kind kind = Kind::Text;
    std::string text;                // UTF-8, Kind::Text only
    std::optional<glm::vec4> color;  // innermost open colour tag; empty: the text's own colour
    int sprite = -1;                 // Kind::Sprite only

    friend bool operator==(const RichSpan&, const RichSpan&) = default;
};

// Splits marked-up text into runs; neighbouring text of the same colour forms one run.
[[nodiscard]] std::vector<RichSpan> ParseRichText(std::string_view markup);

// "#RRGGBB", "#RRGGBBAA", "#RGB" or a colour name ("red", "white", ...), case-insensitive.
[[nodiscard]] std::optional<glm::vec4> ParseColorValue(std::string_view value);

// The text with every recognised tag removed (what a reader sees, sprites left out).
[[nodiscard]] std::string StripRichText(std::string_view markup);

}  // namespace ww
