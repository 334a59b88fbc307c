#pragma once
// The result panel: the accuracy bar fills up to the score at a steady rate while the texts count
// along ("Accuracy: n%", "+ $n"). Every evaluation starts from an empty bar, 0 % and "+ $0", and
// ends on exactly the score and the money paid: a failed score shows "+ $0" throughout.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <string>

namespace ww {

class Image;
class Text;

class EvaluatingPanel : public Component {
public:
    static constexpr float kFillRate = 0.3f;       // of a full bar per second
    static constexpr float kOvershoot = 0.00001f;  // the last step may pass the score by this much

    Handle<Image> accuracyBarImage;  // editor references
    Handle<Text> accuracyText;
    Handle<Text> rewardMoneyText;

    // Starts the bar routine toward `accuracy` (a running one stops first).
    void StartEvaluating(float accuracy);
    // An empty bar, "Accuracy: 0%" and "+ $0".
    void ShowStart();

    // The bar's value now (0..1, at most kOvershoot past the score).
    [[nodiscard]] float ShownValue() const { return shown_; }
    [[nodiscard]] bool IsFilling() const { return filling_; }

    // The texts for a shown value.
    [[nodiscard]] static std::string AccuracyCaption(float value);
    [[nodiscard]] static std::string RewardCaption(int money);

    void OnDisable() override { filling_ = false; }
    std::string TypeName() const override { return "EvaluatingPanel"; }
    void Report(nlohmann::json& out) const override;

private:
    Routine Fill(float target);
    void Show(float barValue, float textValue, int reward);

    float shown_ = 0.0f;
    bool filling_ = false;
    RoutineId routine_ = 0;
};

}  // namespace ww
