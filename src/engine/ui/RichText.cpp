/*
 * Turns a marked-up string into a flat list of runs in one left-to-right scan. ParseRichText looks
 * for a complete tag at each '<', lets ParseColorValue or ParseSpriteIndex judge the value, and
 * only then writes out the text gathered so far and applies the tag. Open colours sit on a stack
 * whose top colours the next run, while Builder holds the output and joins neighbours.
 * StripRichText goes through the same parse, so both agree on what counts as a tag.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace ww {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which the bytes of non-ASCII UTF-8 characters
    // become where char is signed; hence the cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view Unquote(std::string_view v) {
    // The size check keeps a lone quote from being taken as both ends. Quotes that do not match
    // stay in the value, which then fails to parse.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

class Builder {
public:
    void AddText(std::string_view text, const std::optional<glm::vec4>& color) {
        if (text.empty()) return;
        // Runs are joined by equal colour, not by tag, so an empty colour pair between "a" and "b"
        // still gives the single run "ab".
        if (!spans_.empty() && spans_.back().kind == RichSpan::Kind::Text && spans_.back().color == color) {
            spans_.back().text.append(text);
            return;
        }
        RichSpan span;
        span.text = std::string(text);
        span.color = color;
        spans_.push_back(std::move(span));
    }
    void AddSprite(int index, const std::optional<glm::vec4>& color) {
        RichSpan span;
        span.kind = RichSpan::Kind::Sprite;
        span.sprite = index;
        span.color = color;
        spans_.push_back(std::move(span));
    }
    // Moves the list out, so the builder is used up afterwards.
    std::vector<RichSpan> Take() { return std::move(spans_); }

private:
    std::vector<RichSpan> spans_;
};

std::optional<int> ParseSpriteIndex(std::string_view v) {
    v = Unquote(v);
    if (v.empty()) return std::nullopt;
    int value = 0;
    // from_chars may stop early, so the end check is what rejects "3x". A number too large for int
    // comes back as an error code.
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    if (ec != std::errc{} || end != v.data() + v.size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

std::optional<glm::vec4> ParseColorValue(std::string_view value) {
    value = Unquote(value);
    if (value.empty()) return std::nullopt;
    if (value.front() == '#') {
        const std::string_view hex = value.substr(1);
        // One value of 0..15 per digit; a single character that is not a hex digit rejects the
        // whole colour.
        std::vector<int> d;
        for (char c : hex) {
            const int h = HexDigit(c);
            if (h < 0) return std::nullopt;
            d.push_back(h);
        }
        // Joins two digits into one channel: "80" gives 8 * 16 + 0 = 128, and 128 / 255 is about
        // 0.502.
        auto byte = [&](std::size_t i) { return static_cast<float>(d[i] * 16 + d[i + 1]) / 255.0f; };
        switch (d.size()) {
            case 3:
                // Dividing one digit by 15 equals doubling it: "8" gives 8 / 15 = 0.533, the same
                // as "88" with 136 / 255.
                return glm::vec4(d[0] / 15.0f, d[1] / 15.0f, d[2] / 15.0f, 1.0f);
            case 6:
                return glm::vec4(byte(0), byte(2), byte(4), 1.0f);
            case 8:
                return glm::vec4(byte(0), byte(2), byte(4), byte(6));
            default:
                return std::nullopt;
        }
    }
    struct Named {
        const char* name;
        glm::vec4 color;
    };
    // Names have to be lower case here, since the value is lowered before it is compared.
    static const Named kNames[] = {
        {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}},           {"green", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.5f, 0, 1}},     {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"purple", {0.63f, 0.13f, 0.94f, 1}},
    };
    const std::string lower = Lower(value);
    for (const Named& n : kNames) {
        if (lower == n.name) return n.color;
    }
    return std::nullopt;
}

std::vector<RichSpan> ParseRichText(std::string_view s) {
    Builder out;
    std::vector<glm::vec4> colors;
    auto current = [&]() -> std::optional<glm::vec4> {
        if (colors.empty()) return std::nullopt;
        return colors.back();
    };

    // Start of the text not yet written out. A rejected tag needs no handling of its own: it
    // simply stays between plainStart and i.
    std::size_t plainStart = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '<') {
            ++i;
            continue;
        }
        const std::size_t close = s.find('>', i + 1);
        // A '<' that opens nothing, or a second '<' before the '>', is ordinary text.
        const std::size_t nextOpen = s.find('<', i + 1);
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            ++i;
            continue;
        }
        const std::string_view body = s.substr(i + 1, close - i - 1);
        bool recognised = false;
        enum class Op { None, Push, Pop, Sprite } op = Op::None;
        glm::vec4 color{1.0f};
        int sprite = -1;

        const std::size_t eq = body.find('=');
        // Without a '=' eq is npos and substr takes the whole body, which is how "/color" gets
        // matched. Blanks are not trimmed, so one before the '=' makes the name unknown.
        const std::string name = Lower(body.substr(0, eq));
        if (eq != std::string_view::npos) {
            const std::string_view value = body.substr(eq + 1);
            if (name == "color") {
                if (auto c = ParseColorValue(value)) {
                    recognised = true;
                    op = Op::Push;
                    color = *c;
                }
            } else if (name == "sprite") {
                if (auto n = ParseSpriteIndex(value)) {
                    recognised = true;
                    op = Op::Sprite;
                    sprite = *n;
                }
            }
        } else if (name == "/color" && !colors.empty()) {
            // Reached only with a colour to close, which keeps pop_back below from running on an
            // empty stack.
            recognised = true;
            op = Op::Pop;
        }

        if (!recognised) {
            ++i;
            continue;
        }
        // Has to come before the stack changes: the pending text belongs to the colour in force
        // ahead of this tag.
        out.AddText(s.substr(plainStart, i - plainStart), current());
        switch (op) {
            case Op::Push:
                colors.push_back(color);
                break;
            case Op::Pop:
                colors.pop_back();
                break;
            case Op::Sprite:
                out.AddSprite(sprite, current());
                break;
            case Op::None:
                break;
        }
        i = close + 1;
        plainStart = i;
    }
    // Writes the tail after the last tag, or the whole input if there was none. For empty input
    // AddText drops it and the result is an empty list.
    out.AddText(s.substr(plainStart), current());
    return out.Take();
}

std::string StripRichText(std::string_view markup) {
    std::string out;
    for (const RichSpan& span : ParseRichText(markup)) {
        if (span.kind == RichSpan::Kind::Text) out += span.text;
    }
    return out;
}

}  // namespace ww
