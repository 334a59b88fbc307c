#pragma once
// What the three tool bars of the lathe HUD share: the group's child objects are its buttons,
// one per table entry (as many as both have); each button's own image is its frame, the image of
// its first child its icon. Showing the bar (enabling the group) selects the first button; a
// selection dims every frame but the chosen one and hands the chosen entry to the current state,
// if that state is of the kind the bar serves.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <glm/vec4.hpp>

#include <algorithm>
#include <vector>

namespace ww {

inline constexpr glm::vec4 kToolButtonDimmed{0.35f, 0.35f, 0.35f, 0.6f};
inline constexpr glm::vec4 kToolButtonSelected{1.0f, 1.0f, 1.0f, 1.0f};

template <class Record>
class ToolButtonGroup : public Component {
public:
    // One per button that has a table entry, in button order.
    [[nodiscard]] const std::vector<Record>& Records() const { return records; }
    // The button last selected, or -1.
    [[nodiscard]] int SelectedIndex() const { return selected_; }

    // The click of button `idx`; a button without a record does nothing.
    void SelectButton(int idx) {
        if (idx < 0 || idx >= static_cast<int>(records.size())) return;
        for (const Record& r : records) {
            if (Image* frame = r.layoutImage.Get()) frame->color = kToolButtonDimmed;
        }
        const Record& chosen = records[static_cast<std::size_t>(idx)];
        if (Image* frame = chosen.layoutImage.Get()) frame->color = kToolButtonSelected;
        selected_ = idx;
        Apply(chosen);
    }

    void OnCreate() override {
        records.clear();
        const int count = std::min(static_cast<int>(sceneObject().ChildCount()), TableCount());
        for (int i = 0; i < count; ++i) {
            SceneObject* button = sceneObject().Child(static_cast<std::size_t>(i));
            Image* icon = button->ChildCount() > 0 ? button->Child(0)->GetComponent<Image>() : nullptr;
            Record record = MakeRecord(i, icon);
            record.layoutImage = button->GetComponent<Image>();
            Button* press = button->GetComponent<Button>();
            if (!press) press = button->AddComponent<Button>();
            press->AddListener([this, i] { SelectButton(i); });
            records.push_back(std::move(record));
        }
        // A button beyond the table offers nothing, and looks it.
        for (std::size_t i = static_cast<std::size_t>(count); i < sceneObject().ChildCount(); ++i) {
            if (Image* frame = sceneObject().Child(i)->template GetComponent<Image>()) frame->color = kToolButtonDimmed;
        }
    }
    void OnEnable() override { SelectButton(0); }

protected:
    // Entries in the group's table.
    [[nodiscard]] virtual int TableCount() const = 0;
    // The record of entry `i`, with the icon (may be null) dressed for it.
    [[nodiscard]] virtual Record MakeRecord(int i, Image* icon) const = 0;
    // Hands the selected entry to the current state when it is of the bar's kind.
    virtual void Apply(const Record& record) = 0;

    std::vector<Record> records;

private:
    int selected_ = -1;
};

}  // namespace ww
