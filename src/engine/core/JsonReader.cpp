/*
 * Reads untrusted JSON in two passes and renders short previews for error messages. ReadJson first
 * runs DepthCheck over the text, which tracks nesting, the key path and repeated keys, and builds
 * the value only if that pass succeeds. On failure the recorded path and error go into the result,
 * from which DescribeRefusal words a message.
 */
#include "engine/core/JsonReader.h"

#include <cstdint>
#include <set>

namespace ww {
namespace {

using json = nlohmann::json;

// Counts depth and remembers the key path; builds nothing. Returning false stops the parse.
class DepthCheck {
public:
    explicit DepthCheck(int maxDepth) : maxDepth_(maxDepth) {}

    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(json::number_integer_t) { return Value(); }
    bool number_unsigned(json::number_unsigned_t) { return Value(); }
    bool number_float(json::number_float_t, const json::string_t&) { return Value(); }
    bool string(json::string_t&) { return Value(); }
    bool binary(json::binary_t&) { return Value(); }
    bool start_object(std::size_t) { return Open(true); }
    bool key(json::string_t& k) {
        if (!inObject_.empty() && inObject_.back()) {
            // Overwrites the previous sibling's key, so the path names the entry now being read.
            path_.back() = k;
            // The path already ends in the repeated key when it is copied. A key met three times
            // is recorded twice.
            if (!keys_.back().insert(k).second) duplicates_.push_back(path_);
        }
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_array() { return Close(); }
    // Runs for errors the parser finds itself; when Open refuses a container, its own message
    // stays in place.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error_ = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, ...": the tag means nothing
        // to a player reading the log.
        if (const auto end = error_.find("] "); error_.rfind("[json.exception", 0) == 0 && end != std::string::npos) {
            // Drops the tag together with the "] " that closes it, leaving text that starts at
            // "parse error".
            error_.erase(0, end + 2);
        }
        return false;
    }

    [[nodiscard]] const std::string& Error() const { return error_; }
    [[nodiscard]] std::vector<std::string> Path() const { return path_; }
    [[nodiscard]] std::vector<std::vector<std::string>> Duplicates() && { return std::move(duplicates_); }

private:
    bool Value() { return true; }
    bool Open(bool object) {
        // The size is the number of containers already open. With maxDepth 1, [1] passes and [[1]]
        // stops at the second bracket; with 0 no container may open.
        if (static_cast<int>(inObject_.size()) >= maxDepth_) {
            error_ = "nested deeper than " + std::to_string(maxDepth_) + " levels";
            return false;
        }
        // The three stacks grow here and shrink in Close together, so their last elements describe
        // the same innermost container.
        inObject_.push_back(object);
        path_.emplace_back();
        keys_.emplace_back();
        return true;
    }
    bool Close() {
        if (!inObject_.empty()) {
            inObject_.pop_back();
            path_.pop_back();
            keys_.pop_back();
        }
        return true;
    }

    int maxDepth_;
    std::vector<bool> inObject_;
    std::vector<std::string> path_;            // one per open container: the current key, or "" in an array
    std::vector<std::set<std::string>> keys_;  // one per open container: the keys met so far
    std::vector<std::vector<std::string>> duplicates_;
    std::string error_;
};

std::string Truncated(std::string text, std::size_t maxChars) {
    if (text.size() <= maxChars) return text;
    // Cut on a UTF-8 boundary so that the preview stays valid text.
    std::size_t cut = maxChars;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // With maxChars 60 and a two-byte character at bytes 59 and 60, cut moves back to 59 and the
    // whole character goes. The limit counts bytes, and the dots come on top.
    text.resize(cut);
    return text + "...";
}

}  // namespace

JsonReadResult ReadJson(std::string_view text, const JsonReadLimits& limits) {
    JsonReadResult result;
    DepthCheck check(limits.maxDepth);
    // The final true makes the parse strict: text left over after the value is an error.
    const bool fine = json::sax_parse(text.begin(), text.end(), &check, json::input_format_t::json, true);
    if (!fine) {
        result.error = check.Error().empty() ? "not valid JSON" : check.Error();
        // Array levels at the end name nothing, so they are trimmed: {"a":[1,} gives "a" and an
        // empty string, and only "a" stays.
        result.path = check.Path();
        while (!result.path.empty() && result.path.back().empty()) result.path.pop_back();
        return result;
    }
    // Known to be well formed and shallow: this parse cannot fail, nor throw.
    result.value = json::parse(text.begin(), text.end(), nullptr, false);
    result.ok = !result.value.is_discarded();
    if (!result.ok) result.error = "not valid JSON";
    result.duplicates = std::move(check).Duplicates();
    return result;
}

std::string DescribeRefusal(const JsonReadResult& result, std::size_t entryLevel) {
    // Also guards the index below: the path must reach past entryLevel.
    if (result.path.size() <= entryLevel) return result.error;
    return "entry \"" + TextPreview(result.path[entryLevel], 60) + "\": " + result.error;
}

std::string JsonPreview(const json& value, std::size_t maxChars) {
    return Truncated(value.dump(-1, ' ', false, json::error_handler_t::replace), maxChars);
}

std::string TextPreview(std::string_view text, std::size_t maxChars) {
    // Copies a few bytes beyond the limit, enough for Truncated to see that the text is too long,
    // without copying a huge input whole.
    return Truncated(std::string(text.substr(0, maxChars + 4)), maxChars);
}

}  // namespace ww
