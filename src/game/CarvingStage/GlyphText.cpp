/*
 * Turns a string into a row of child quads, one for each character found in the glyph map. A new
 * text discards the old row and builds another, while the full string, skipped characters
 * included, is kept for reading back.
 */
#include "game/CarvingStage/GlyphText.h"

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"

#include <nlohmann/json.hpp>

namespace ww {

void GlyphText::SetText(std::string text) {
    text_ = std::move(text);
    SceneObject& self = sceneObject();
    // Every child goes, not just glyphs, so nothing else should be parented here.
    for (SceneObject* child : self.Children()) engine().Destroy(child);
    std::size_t shown = 0;
    // Counts drawable characters first so the row can be centred: three glyphs at advance 0.6 sit
    // at -0.6, 0 and 0.6.
    for (char c : text_) shown += glyphs.count(c);
    // The line reads along the object's local +x, centred on its origin.
    float x = -0.5f * advance * static_cast<float>(shown > 0 ? shown - 1 : 0);
    for (char c : text_) {
        const auto it = glyphs.find(c);
        if (it == glyphs.end()) continue;
        SceneObject* glyph = engine().CreateObject(std::string("Glyph_") + c, &self);
        glyph->SetLocalPosition(glm::vec3(x, 0.0f, 0.0f));
        glyph->SetLocalScale(glm::vec3(size));
        glyph->SetLayer(self.Layer());
        auto* renderer = glyph->AddComponent<MeshRenderer>();
        renderer->mesh = quad;
        renderer->material = it->second;
        x += advance;
    }
}

void GlyphText::Report(nlohmann::json& out) const {
    out["text"] = text_;
}

}  // namespace ww
