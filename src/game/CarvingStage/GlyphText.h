#pragma once
// A short line of text in the scene (the number on a coin), one quad per character, each drawn
// with the glyph material the content gives for it, reading along the object's local +x.
// Characters without a glyph are skipped.

#include "engine/core/Component.h"

#include <map>
#include <memory>
#include <string>

namespace ww {

class Material;
class Mesh;

class GlyphText : public Component {
public:
    std::map<char, std::shared_ptr<Material>> glyphs;  // editor value
    std::shared_ptr<Mesh> quad;                        // editor value: a unit quad facing the camera
    float advance = 0.6f;                              // editor value: spacing in scene units
    float size = 1.0f;                                 // editor value: height of a glyph

    void SetText(std::string text);
    [[nodiscard]] const std::string& GetText() const { return text_; }

    std::string TypeName() const override { return "GlyphText"; }
    void Report(nlohmann::json& out) const override;

private:
    std::string text_;
};

}  // namespace ww
