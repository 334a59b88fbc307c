#pragma once
// A rectangle of colour or of a sprite, tinted by `color`. Optionally with round corners (plain
// or sprite), as a nine-slice (a sprite with borders), kept to the sprite's aspect, and filled
// horizontally from the left for bars.

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace ww {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced };

    Sprite sprite;                         // no texture: plain colour
    Type type = Type::Simple;              // Sliced uses sprite.border
    float fillAmount = 1.0f;               // 0..1 of the width, from the left
    float cornerRadius = 0.0f;             // reference pixels; Simple only
    bool preserveAspect = false;           // Simple: the sprite fits inside the rectangle, centred
    float pixelsPerUnitMultiplier = 1.0f;  // Sliced: reference pixels per sprite texel of the borders

    void SetSprite(Sprite s) { sprite = std::move(s); }
    void Populate(UIPainter& painter) override;

    std::string TypeName() const override { return "Image"; }
    void Report(nlohmann::json& out) const override;

protected:
    bool LookChanged() override;

private:
    // Everything Populate reads besides the painter.
    struct Look {
        glm::vec4 color{0.0f};
        const Texture* texture = nullptr;
        int textureWidth = 0, textureHeight = 0;
        glm::vec4 rect{0.0f}, border{0.0f};
        Type type = Type::Simple;
        float fillAmount = 0.0f, cornerRadius = 0.0f, pixelsPerUnitMultiplier = 0.0f;
        bool preserveAspect = false;
        friend bool operator==(const Look&, const Look&) = default;
    };
    Look look_;
};

}  // namespace ww
