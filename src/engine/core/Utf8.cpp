/*
 * Reads the sequence length from the lead byte, folds in six bits from each continuation byte,
 * then checks the finished value before accepting it. The index only moves past a whole sequence
 * once that check has passed.
 */
#include "engine/core/Utf8.h"

namespace ww {

char32_t DecodeUtf8Codepoint(std::string_view text, std::size_t& i) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    const unsigned char c = p[i];
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    }
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        if (i + static_cast<std::size_t>(k) >= n || (p[i + static_cast<std::size_t>(k)] & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (p[i + static_cast<std::size_t>(k)] & 0x3F);
    }
    // Smallest value that needs each number of extra bytes. C1 81 decodes to 0x41, below 0x80, so
    // it is overlong and refused.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

std::vector<char32_t> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    // Each code point takes at least one byte, so this never regrows.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) out.push_back(DecodeUtf8Codepoint(text, i));
    return out;
}

}  // namespace ww
