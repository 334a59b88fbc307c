#pragma once
// The coin of one payout: it shows the amount, sinks a little, then flies to the HUD's coin
// icon, makes the icon bounce and destroys itself (0.9 s in all).

#include "engine/core/Component.h"
#include "engine/tween/Ease.h"

#include <glm/vec3.hpp>

#include <string>

namespace ww {

class Animator;
class GlyphText;

class CoinEffect : public Component {
public:
    static constexpr float kSinkSeconds = 0.4f;
    static constexpr float kFlySeconds = 0.5f;

    Handle<Animator> _coin;                    // the HUD coin icon's controller (trigger "Scale"); found on creation
    Handle<GlyphText> _text;                   // editor value; may be empty
    Handle<SceneObject> _holder;               // editor value: what moves
    Handle<SceneObject> _coinCanvasTransform;  // the HUD coin icon; found on creation
    Ease ease = Ease::OutSine;                 // editor value: ease of the sinking move

    void OnCreate() override;
    void CoinMotion(float mergablePower);

    // What the coin shows, and where it flies to (fixed when the motion starts).
    [[nodiscard]] const std::string& ShownText() const { return shownText_; }
    [[nodiscard]] const glm::vec3& Target() const { return target_; }
    // The amount in plain decimal form: 3 -> "3", 2.5 -> "2.5".
    [[nodiscard]] static std::string FormatAmount(float amount);

    std::string TypeName() const override { return "CoinEffect"; }

private:
    [[nodiscard]] glm::vec3 IconWorldPosition(const glm::vec3& from) const;

    std::string shownText_;
    glm::vec3 target_{0.0f};
};

}  // namespace ww
