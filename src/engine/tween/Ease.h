#pragma once
// The standard easing curves. Every curve maps 0 to 0 and 1 to 1 exactly; Back and Elastic
// overshoot in between, and Bounce touches the ends several times.

#include <optional>
#include <string_view>

namespace ww {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Progress along the curve at linear progress t; t is clamped to 0..1 first.
[[nodiscard]] float Evaluate(Ease ease, float t);

// The enumerator's own name ("OutQuad"), for content files and logs.
[[nodiscard]] std::string_view EaseName(Ease ease);
// The ease with that name; empty for an unknown name.
[[nodiscard]] std::optional<Ease> ParseEase(std::string_view name);

}  // namespace ww
