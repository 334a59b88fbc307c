#pragma once
// The decal step's tool bar: one button per decal of the table, its icon the decal's picture;
// the selected decal becomes the stamp.

#include "engine/core/Object.h"
#include "game/Lathe/Play/DecalTable.h"
#include "game/Lathe/Play/ToolButtonGroup.h"

#include <memory>

namespace ww {

class Texture;

struct DecalButtonData {
    Handle<Image> layoutImage;  // the button's frame
    std::shared_ptr<Texture> texture;
};

class DecalPaintButtonGroup : public ToolButtonGroup<DecalButtonData> {
public:
    std::shared_ptr<const DecalTable> decalTable;  // editor value

    std::string TypeName() const override { return "DecalPaintButtonGroup"; }

protected:
    [[nodiscard]] int TableCount() const override { return decalTable ? decalTable->Count() : 0; }
    [[nodiscard]] DecalButtonData MakeRecord(int i, Image* icon) const override;
    void Apply(const DecalButtonData& record) override { SetDecal(record.texture); }

private:
    void SetDecal(std::shared_ptr<Texture> texture);
};

}  // namespace ww
