#include "game/Lathe/Play/EvaluatingPanel.h"

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Lathe/Play/EvaluatingState.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace ww {
namespace {

// Products in single precision, rounded to the nearest integer with halves to the even one (the
// default rounding mode), as the payment is.
int RoundHalfEven(float value) {
    return static_cast<int>(std::nearbyint(value));
}

}  // namespace

std::string EvaluatingPanel::AccuracyCaption(float value) {
    return "Accuracy: " + std::to_string(RoundHalfEven(value * 100.0f)) + "%";
}

std::string EvaluatingPanel::RewardCaption(int money) {
    return "+ $" + std::to_string(money);
}

void EvaluatingPanel::Show(float barValue, float textValue, int reward) {
    shown_ = barValue;
    if (Image* bar = accuracyBarImage.Get()) bar->fillAmount = std::clamp(barValue, 0.0f, 1.0f);
    if (Text* text = accuracyText.Get()) text->SetText(AccuracyCaption(textValue));
    if (Text* text = rewardMoneyText.Get()) text->SetText(RewardCaption(reward));
}

void EvaluatingPanel::ShowStart() {
    if (routine_ != 0) StopRoutine(routine_);
    routine_ = 0;
    filling_ = false;
    Show(0.0f, 0.0f, 0);
}

void EvaluatingPanel::StartEvaluating(float accuracy) {
    ShowStart();
    // A score that is not a number shows as none.
    const float target = std::isfinite(accuracy) ? std::clamp(accuracy, 0.0f, 1.0f) : 0.0f;
    if (!IsActiveAndEnabled()) return;
    filling_ = true;
    routine_ = StartRoutine(Fill(target));
}

Routine EvaluatingPanel::Fill(float target) {
    // The reward counts up only toward money that is really paid: a fail stays at "+ $0".
    const EvaluatingState::Verdict verdict = EvaluatingState::Judge(target);
    float c = 0.0f;
    while (c < target) {
        c = std::min(c + kFillRate * engine().time().deltaTime, target + kOvershoot);
        if (c >= target) {
            // The last step ends on the score itself, and on what it pays.
            Show(c, target, verdict.reward);
            break;
        }
        Show(c, c, verdict.passed ? RoundHalfEven(c * EvaluatingState::kRewardPerScore) : 0);
        filling_ = true;  // again: a panel put to sleep with its mode is disabled, and wakes filling
        co_await NextFrame{};
    }
    filling_ = false;
    routine_ = 0;
}

void EvaluatingPanel::Report(nlohmann::json& out) const {
    out["shown"] = shown_;
    out["filling"] = filling_;
}

}  // namespace ww
