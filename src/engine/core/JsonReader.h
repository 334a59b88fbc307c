#pragma once
// Reading JSON that comes from outside the program (store files, console lines) without letting
// the input decide how deep the program recurses or whether it throws.
//
// nlohmann's parser itself is iterative, but much of what is done with a parsed value is not:
// dump(), copies and comparisons recurse once per nesting level, so a 100 KB line of '[' is
// enough to overflow the stack later, far from where it was read. ReadJson therefore walks the
// text once through the SAX interface, counting depth and refusing anything nested deeper than
// the limit before a value is built, and reports every parse failure (syntax, truncation, a
// number too large for a double such as 1e400) as text instead of an exception.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace ww {

struct JsonReadLimits {
    // Nesting levels allowed: 1 is a flat object or array, 0 only a scalar.
    int maxDepth = 64;
};

// Its implicit moves move a json value, a string and a vector, none of which throws; the check
// cannot see through the json value's.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct JsonReadResult {
    bool ok = false;
    nlohmann::json value;  // discarded (null) unless ok
    // Why the text was refused, in plain words, without the library's exception tag.
    std::string error;
    // The object keys leading to where the problem was found, outermost first; an array level
    // contributes an empty string. Empty when the problem is at the top level.
    std::vector<std::string> path;
    // Keys named more than once in one object, each as the path to it (the key last), in the
    // order met. The parse still succeeds and `value` holds the last of them, as nlohmann
    // does; readers of stored files refuse such an entry, since which value was meant is
    // anyone's guess.
    std::vector<std::vector<std::string>> duplicates;
};

[[nodiscard]] JsonReadResult ReadJson(std::string_view text, const JsonReadLimits& limits = {});

// Why a refused text was refused, for an error line about a stored file whose entries are the
// keys at `entryLevel` of the path (0: the top-level object's keys): "entry "<key>": <error>"
// when the problem lies inside an entry, else the error alone.
[[nodiscard]] std::string DescribeRefusal(const JsonReadResult& result, std::size_t entryLevel = 0);

// A one-line rendering of at most `maxChars` characters (plus "..."), for error messages that
// echo input back. Invalid UTF-8 is replaced rather than allowed to throw.
[[nodiscard]] std::string JsonPreview(const nlohmann::json& value, std::size_t maxChars = 60);
// The same for raw text.
[[nodiscard]] std::string TextPreview(std::string_view text, std::size_t maxChars = 60);

}  // namespace ww
