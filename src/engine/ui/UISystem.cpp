#include "engine/ui/UISystem.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/UITree.h"

#include <algorithm>

namespace ww {
namespace {

bool CanPress(const Button* b) {
    return b && b->interactable && b->IsActiveAndEnabled();
}

}  // namespace

void UISystem::BeginFrame(Engine& engine) {
    const Renderer* renderer = Renderer::Current();
    framesDrawnAtBegin_ = renderer ? renderer->FramesDrawn() : -1;
    Input& in = engine.input();
    const glm::vec2 p = in.PointerPosition();
    // A press and its release may arrive in the same frame (a quick tap, or the automation
    // console); they are handled in that order.
    if (in.GetPointerDown()) PointerDown(engine, p);
    if (in.GetPointer()) PointerHeld(engine, p);
    if (in.GetPointerUp()) PointerUp(engine, p);
}

void UISystem::PointerDown(Engine& engine, glm::vec2 pixel) {
    if (Button* old = pressed_.Get()) old->SetPressState(false, false);
    pressed_.Reset();
    // A button that is not interactable still swallows the press (it lies on top).
    Button* b = UI::ButtonAt(engine, pixel);
    if (!CanPress(b)) return;
    pressed_ = b;
    b->SetPressState(true, true);
}

void UISystem::PointerHeld(Engine& engine, glm::vec2 pixel) {
    Button* b = pressed_.Get();
    if (!b) return;
    if (!CanPress(b)) {
        b->SetPressState(false, false);
        pressed_.Reset();
        return;
    }
    b->SetPressState(true, UI::ButtonAt(engine, pixel) == b);
}

void UISystem::PointerUp(Engine& engine, glm::vec2 pixel) {
    Button* b = pressed_.Get();
    pressed_.Reset();
    if (!b) return;
    b->SetPressState(false, false);
    if (UI::ButtonAt(engine, pixel) == b) b->Click();  // which again refuses a button made non-interactable while held
}

std::vector<ScreenBatch> UISystem::BuildBatches(Engine& engine, float seconds) {
    UIDrawList list;
    std::vector<Font*> fonts;  // a handful at most
    const std::uint32_t graphics = engine.TypeListFor<Graphic>();
    const std::uint32_t texts = engine.TypeListFor<Text>();
    for (Canvas* canvas : UITree::CanvasesInDrawOrder(engine)) {
        UITree::Walk(*canvas, true, seconds, [&](const UIElement& e) {
            const auto& components = e.object->Components();
            for (std::size_t i = 0; i < components.size(); ++i) {
                Component* c = components[i].get();
                if (c->IsPendingDestroy() || !c->InTypeList(graphics) || !c->Enabled()) continue;
                static_cast<Graphic*>(c)->Paint(list, UIPlacement{e.toScreen, e.size, e.tint, e.clip, e.canvasScale});
                if (c->InTypeList(texts)) {
                    Font* f = static_cast<Text*>(c)->ResolvedFont();
                    if (f && std::find(fonts.begin(), fonts.end(), f) == fonts.end()) fonts.push_back(f);
                }
            }
        });
    }
    // Glyphs rasterised while building reach their page textures before anything draws them.
    for (Font* f : fonts) f->FlushAtlas();
    return list.TakeBatches();
}

void UISystem::Render(Engine& engine) {
    const Renderer* renderer = Renderer::Current();
    if (!warnedOrder_ && renderer && framesDrawnAtBegin_ >= 0 && renderer->FramesDrawn() > framesDrawnAtBegin_) {
        warnedOrder_ = true;
        LogError("UISystem: added after the renderer, so the UI is never drawn; add the UI system first");
    }
    Overlay2D& overlay = Overlay2D::Of(engine);
    for (ScreenBatch& batch : BuildBatches(engine, engine.time().unscaledDeltaTime)) overlay.Submit(std::move(batch));
}

}  // namespace ww
