#pragma once
// The few C++20 library parts that an older standard library lacks: the browser build's (libc++
// 13) has coroutines only as <experimental/coroutine>, no std::bit_cast and no floating-point
// to_chars/from_chars. With a complete library this header only includes the standard ones.
//
// The coroutine names and bit_cast are given to std:: themselves, only where the library has no
// such names: the compiler looks the coroutine types up there, and the code keeps reading as
// standard C++. The float conversions are ours (FloatToChars, ParseDouble) because they overload
// functions that the library does have for integers. Also here: whether threads can be
// started at all (kThreadsAvailable).

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>
#include <version>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

#include <bit>
#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) constexpr To
    bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

namespace ww {

// Whether this build can start threads. A browser page runs them only when it is served
// cross-origin isolated, and the build without them is the one that runs everywhere.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

// The shortest decimal text that reads back as exactly `value` (as std::to_chars gives);
// returns the end of the text, or nullptr when it does not fit.
inline char* FloatToChars(char* first, char* last, float value) {
#if defined(__cpp_lib_to_chars)
    const auto r = std::to_chars(first, last, value);
    return r.ec == std::errc() ? r.ptr : nullptr;
#else
    // %g with growing precision: the first text that reads back as the same float is the
    // shortest; 9 significant digits always do.
    char text[48];
    for (int precision = 1; precision <= 9; ++precision) {
        const int n = std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
        if (n <= 0) return nullptr;
        if (std::strtof(text, nullptr) == value || precision == 9) {
            if (n > last - first) return nullptr;
            std::memcpy(first, text, static_cast<std::size_t>(n));
            return first + n;
        }
    }
    return nullptr;
#endif
}

// Reads a whole decimal number of [first, last) as a double; false when it is not one.
inline bool ParseDouble(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
    const auto r = std::from_chars(first, last, value);
    return r.ec == std::errc() && r.ptr == last;
#else
    const std::string text(first, last);
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
#endif
}

}  // namespace ww
