#pragma once
// How a value type is written into and read back from a store file.
//
// Each supported type has a StoreCodec<T> with three static functions:
//   Name()       a short human name used in error lines ("int", "list of float", ...)
//   Encode(v)    the JSON form of v; never fails
//   Decode(j)    the value, or nullopt when j does not have the shape of a T; never throws
// Containers compose: a codec exists for std::vector<T> and OrderedMap<K, V> whenever one exists
// for T, K and V. To store a new type, specialise StoreCodec for it next to the type.
//
// Floats round-trip bit for bit and stay readable: a float is written with the shortest
// decimal that names it (2.39, not 2.390000104904175), after checking that this decimal, read
// back as a double and narrowed, gives exactly the same float; where it would not, the float's
// exact double value is written instead. NaN and the infinities, which JSON cannot express as
// numbers, are written as the strings "NaN", "Infinity" and "-Infinity".
// Dictionaries are written as arrays of [key, value] pairs so that their enumeration order
// survives the file and any key type can be used.

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Compat.h"
#include "engine/store/OrderedMap.h"

namespace ww {

template <class T>
inline constexpr bool kAlwaysFalse = false;

template <class T>
struct StoreCodec {
    static_assert(kAlwaysFalse<T>,
                  "this type cannot be kept in a store: specialise ww::StoreCodec<T> with Name, Encode "
                  "and Decode (see engine/store/StoreCodec.h)");
};

template <>
struct StoreCodec<int> {
    static std::string Name() { return "int"; }
    static nlohmann::json Encode(int value) { return value; }
    static std::optional<int> Decode(const nlohmann::json& j) {
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
            return static_cast<int>(u);
        }
        if (j.is_number_integer()) {
            const auto s = j.get<std::int64_t>();
            if (s < std::numeric_limits<int>::min() || s > std::numeric_limits<int>::max()) return std::nullopt;
            return static_cast<int>(s);
        }
        return std::nullopt;  // 3.0 is not accepted as an int: the writer never produces it
    }
};

template <>
struct StoreCodec<float> {
    static std::string Name() { return "float"; }
    static nlohmann::json Encode(float value) {
        if (std::isnan(value)) return "NaN";
        if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
        return ShortestDouble(value);
    }
    static std::optional<float> Decode(const nlohmann::json& j) {
        if (j.is_number()) return Narrow(j.get<double>());
        if (j.is_string()) {
            const auto& s = j.get_ref<const std::string&>();
            if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
            if (s == "Infinity") return std::numeric_limits<float>::infinity();
            if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
        }
        return std::nullopt;
    }

private:
    // The float nearest to `d` under round-to-nearest, or nullopt when `d` would round to an
    // infinity (C++ leaves narrowing out-of-range values undefined, so the edge is done here:
    // the shortest decimal of FLT_MAX lies just above it).
    static std::optional<float> Narrow(double d) {
        constexpr double kMax = std::numeric_limits<float>::max();
        constexpr double kOverflow = 0x1.ffffffp127;  // halfway between FLT_MAX and 2^128
        const double magnitude = std::fabs(d);
        if (magnitude <= kMax) return static_cast<float>(d);
        if (magnitude < kOverflow) return static_cast<float>(std::copysign(kMax, d));
        return std::nullopt;  // also NaN
    }

    static double ShortestDouble(float value) {
        char text[32];
        char* const written = FloatToChars(text, text + sizeof text, value);
        double shortest = 0;
        if (!written || !ParseDouble(text, written, shortest)) return static_cast<double>(value);
        const std::optional<float> back = Narrow(shortest);
        const bool exact = back && std::bit_cast<std::uint32_t>(*back) == std::bit_cast<std::uint32_t>(value);
        return exact ? shortest : static_cast<double>(value);
    }
};

template <>
struct StoreCodec<bool> {
    static std::string Name() { return "bool"; }
    static nlohmann::json Encode(bool value) { return value; }
    static std::optional<bool> Decode(const nlohmann::json& j) {
        if (!j.is_boolean()) return std::nullopt;
        return j.get<bool>();
    }
};

template <>
struct StoreCodec<std::string> {
    static std::string Name() { return "string"; }
    static nlohmann::json Encode(const std::string& value) { return value; }
    static std::optional<std::string> Decode(const nlohmann::json& j) {
        if (!j.is_string()) return std::nullopt;
        return j.get<std::string>();
    }
};

// Written as [x, y].
template <>
struct StoreCodec<glm::vec2> {
    static std::string Name() { return "2D vector"; }
    static nlohmann::json Encode(const glm::vec2& v) {
        return nlohmann::json::array({StoreCodec<float>::Encode(v.x), StoreCodec<float>::Encode(v.y)});
    }
    static std::optional<glm::vec2> Decode(const nlohmann::json& j) {
        if (!j.is_array() || j.size() != 2) return std::nullopt;
        const auto x = StoreCodec<float>::Decode(j[0]);
        const auto y = StoreCodec<float>::Decode(j[1]);
        if (!x || !y) return std::nullopt;
        return glm::vec2(*x, *y);
    }
};

template <class T>
struct StoreCodec<std::vector<T>> {
    static std::string Name() { return "list of " + StoreCodec<T>::Name(); }
    static nlohmann::json Encode(const std::vector<T>& list) {
        nlohmann::json out = nlohmann::json::array();
        for (const T& item : list) out.push_back(StoreCodec<T>::Encode(item));
        return out;
    }
    static std::optional<std::vector<T>> Decode(const nlohmann::json& j) {
        if (!j.is_array()) return std::nullopt;
        std::vector<T> out;
        out.reserve(j.size());
        for (const auto& item : j) {
            auto value = StoreCodec<T>::Decode(item);
            if (!value) return std::nullopt;
            out.push_back(std::move(*value));
        }
        return out;
    }
};

// Written as [[key, value], ...] in enumeration order. A repeated key makes the whole entry
// invalid rather than silently dropping one of its values.
template <class K, class V>
struct StoreCodec<OrderedMap<K, V>> {
    static std::string Name() { return "dictionary of " + StoreCodec<K>::Name() + " to " + StoreCodec<V>::Name(); }
    static nlohmann::json Encode(const OrderedMap<K, V>& map) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& [key, value] : map) {
            out.push_back(nlohmann::json::array({StoreCodec<K>::Encode(key), StoreCodec<V>::Encode(value)}));
        }
        return out;
    }
    static std::optional<OrderedMap<K, V>> Decode(const nlohmann::json& j) {
        if (!j.is_array()) return std::nullopt;
        OrderedMap<K, V> out;
        for (const auto& pair : j) {
            if (!pair.is_array() || pair.size() != 2) return std::nullopt;
            auto key = StoreCodec<K>::Decode(pair[0]);
            auto value = StoreCodec<V>::Decode(pair[1]);
            if (!key || !value) return std::nullopt;
            if (!out.Add(*key, std::move(*value))) return std::nullopt;
        }
        return out;
    }
};

}  // namespace ww
