/*
 * Shows an amount on a coin, lets it sink a little, flies it to the coin icon and then destroys
 * it. OnCreate finds the icon and its animator through the UIManager; CoinMotion sets the text,
 * works out the target and queues the whole sequence. The target is computed once, before the sink
 * begins, so the flight does not follow an icon or camera that moves afterwards.
 */
#include "game/CarvingStage/CoinEffect.h"

#include "engine/anim/Animator.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "game/CarvingStage/GlyphText.h"
#include "game/CarvingStage/MergablePieces.h"
#include "game/MergeBoard/UIManager.h"

#include <glm/geometric.hpp>

#include <cstdio>

namespace ww {

void CoinEffect::OnCreate() {
    if (const UIManager* ui = engine().FindObjectOfType<UIManager>(true)) {
        _coinCanvasTransform = ui->coinIcon;
        if (SceneObject* icon = ui->coinIcon.Get()) _coin = icon->GetComponent<Animator>();
    }
}

// The format drops trailing zeros and keeps six significant digits: 12.0 gives "12", 2.5 gives
// "2.5" and 1234567 gives "1.23457e+06".
std::string CoinEffect::FormatAmount(float amount) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(amount));
    return buffer;
}

// Without an icon the starting point itself is returned. An icon that has no RectTransform, or
// whose screen centre or camera is not available, counts as a scene object and gives its own
// position.
glm::vec3 CoinEffect::IconWorldPosition(const glm::vec3& from) const {
    const SceneObject* icon = _coinCanvasTransform.Get();
    if (!icon) return from;
    const Camera* camera = Camera::Main();
    // A HUD icon has a place on the screen, not in the scene: the coin flies to the point in
    // front of the camera, at its own depth, that shows on that place.
    if (camera && icon->GetComponent<RectTransform>()) {
        if (const std::optional<glm::vec2> screen = UI::ScreenCenterOf(engine(), *icon)) {
            const SceneObject& eye = camera->sceneObject();
            // Distance along the view direction, not straight to the eye. A coin 7 units ahead
            // keeps depth 7; one closer than 1, or behind the camera, gets 1 so that the point
            // lies in front.
            const float depth = std::max(1.0f, glm::dot(from - eye.Position(), eye.Forward()));
            return camera->ScreenToWorldPoint(glm::vec3(*screen, depth));
        }
    }
    return icon->Position();
}

void CoinEffect::CoinMotion(float mergablePower) {
    shownText_ = FormatAmount(mergablePower);
    if (GlyphText* text = _text.Get()) text->SetText("+" + shownText_);
    SceneObject* holder = _holder.Get();
    if (!holder) holder = &sceneObject();
    target_ = IconWorldPosition(holder->Position()) + MergablePieces::kWorldForward * 0.5f;
    holder->SetActive(true);

    const float sink = static_cast<float>(engine().random().Range(2, 4));
    // The callbacks run seconds or moments later, when either object may be gone, so they capture
    // handles and check them.
    const Handle<CoinEffect> self(this);
    const Handle<SceneObject> coinObject(&sceneObject());
    Tweens::Sequence(&sceneObject())
        .Append(Tweens::MoveY(holder, holder->Position().y - sink, kSinkSeconds, {.ease = ease}))
        .AppendCallback([coinObject, self] {
            if (SceneObject* c = coinObject.Get()) c->SetLayerRecursively(0);
            CoinEffect* me = self.Get();
            if (GlyphText* text = me ? me->_text.Get() : nullptr) text->sceneObject().SetActive(false);
        })
        .Append(Tweens::Move(holder, target_, kFlySeconds))
        .AppendCallback([self, coinObject] {
            if (CoinEffect* me = self.Get()) {
                if (Animator* icon = me->_coin.Get()) icon->SetTrigger("Scale");
            }
            // Comes last because it removes the object that the sequence was started on.
            if (SceneObject* c = coinObject.Get()) c->engine().Destroy(c);
        });
}

}  // namespace ww
