#pragma once
// A tween of any value read and written through functions: a float, a 2/3/4-vector, a colour.
// Position and scale tweens are value tweens whose functions go through a Handle, so they never
// touch an object that is gone.

#include "engine/tween/PropertyTween.h"

#include <functional>
#include <utility>

namespace ww {

template <class T>
class ValueTween final : public PropertyTween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    ValueTween(Getter getter, Setter setter, const T& end)
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

    bool MakeFrom() override {
        if (HasStarted() || !getter_) return false;
        const T current = getter_();
        start_ = settings.relative ? current + end_ : end_;
        end_ = current;
        fromSet_ = true;
        if (setter_) setter_(start_);
        return true;
    }

protected:
    void Begin() override {
        if (fromSet_) return;
        if (getter_) start_ = getter_();
        if (settings.relative) end_ = start_ + end_;
    }

    void ApplyAt(float t, std::int64_t pass) override {
        if (!setter_) return;
        const float e = Evaluate(settings.ease, t);
        // This form is exact at both ends: start * 1 + end * 0 and start * 0 + end * 1.
        T value = start_ * (1.0f - e) + end_ * e;
        if (pass != 0) value += (end_ - start_) * static_cast<float>(pass);
        setter_(value);
    }

private:
    Getter getter_;
    Setter setter_;
    T start_{};
    T end_{};
    bool fromSet_ = false;
};

}  // namespace ww
