#pragma once
// The one UTF-8 decoder: strict, so that text from anywhere (saves, the console, our own
// captions) reads the same in every place that draws it. A malformed byte (a stray continuation,
// a truncated or overlong sequence, a surrogate, a value past U+10FFFF) reads as U+FFFD and only
// that byte is consumed.

#include <cstddef>
#include <string_view>
#include <vector>

namespace ww {

// The code point starting at text[i] (i < text.size()); `i` moves past what was read.
[[nodiscard]] char32_t DecodeUtf8Codepoint(std::string_view text, std::size_t& i);

// Every code point of `text`.
[[nodiscard]] std::vector<char32_t> DecodeUtf8(std::string_view text);

}  // namespace ww
