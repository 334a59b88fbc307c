#pragma once
// The turning step's tool bar: one button per chisel of the table, its icon the chisel's
// picture; the selected chisel replaces the one in use.

#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/Lathe/Play/ChiselTable.h"
#include "game/Lathe/Play/ToolButtonGroup.h"

#include <memory>

namespace ww {

struct ChiselButtonData {
    Handle<Image> layoutImage;  // the button's frame
    Template chiselTemplate;
};

class ChiselButtonGroup : public ToolButtonGroup<ChiselButtonData> {
public:
    std::shared_ptr<const ChiselTable> chiselTabel;  // editor value

    std::string TypeName() const override { return "ChiselButtonGroup"; }

protected:
    [[nodiscard]] int TableCount() const override { return chiselTabel ? chiselTabel->Count() : 0; }
    [[nodiscard]] ChiselButtonData MakeRecord(int i, Image* icon) const override;
    void Apply(const ChiselButtonData& record) override { SetChisel(record.chiselTemplate); }

private:
    void SetChisel(const Template& chiselTemplate);
};

}  // namespace ww
