#pragma once
// The colour step's tool bar: one button per colour of the table, its icon tinted with it; the
// selected colour becomes the brush's tint.

#include "engine/core/Object.h"
#include "game/Lathe/Play/ColorTable.h"
#include "game/Lathe/Play/ToolButtonGroup.h"

#include <glm/vec4.hpp>

#include <memory>

namespace ww {

struct ColorButtonData {
    Handle<Image> layoutImage;  // the button's frame
    glm::vec4 color{1.0f};
};

class ColorPaintButtonGroup : public ToolButtonGroup<ColorButtonData> {
public:
    std::shared_ptr<const ColorTable> colorTable;  // editor value

    std::string TypeName() const override { return "ColorPaintButtonGroup"; }

protected:
    [[nodiscard]] int TableCount() const override { return colorTable ? colorTable->Count() : 0; }
    [[nodiscard]] ColorButtonData MakeRecord(int i, Image* icon) const override;
    void Apply(const ColorButtonData& record) override { SetColor(record.color); }

private:
    void SetColor(const glm::vec4& color);
};

}  // namespace ww
