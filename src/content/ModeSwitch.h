#pragma once
// The two modes in one application: a round button on each mode's HUD opens the other mode
// (`LatheModeButton` on the merge HUD, `MergeModeButton` on the lathe HUD), and the mode last
// opened is remembered in "app.json" in the data directory, so that the next start opens it.
// Each mode keeps its own stored progress; the mode left stays in memory, asleep, and wakes as
// it was when the player comes back. That is the lighter choice on a phone: building the mode
// again from its save on every return costs a scene build (about 0.2 s of the main thread on a
// desktop, bench/mode_switch.cpp) and the lathe's unfinished piece, and saves only the heap
// that the allocator keeps anyway (the resident set does not shrink).

#include <filesystem>
#include <string>

namespace ww {

class Engine;

inline constexpr const char* kMergeMode = "merge";
inline constexpr const char* kLatheMode = "lathe";

// The mode a start without --scene opens: the remembered one, merge on a first start (or when
// the setting is unreadable: one line, and the damaged file is moved aside).
[[nodiscard]] std::string LastMode(const std::filesystem::path& dataDirectory);
// Remembers `mode` (merge or lathe; anything else is ignored), crash-safely.
void RememberMode(const std::filesystem::path& dataDirectory, const std::string& mode);

// Brings back the objects of `mode` as they were when the player left it; false when the mode was
// never left in this run (the scene is then built).
bool WakeParkedMode(Engine& engine, const std::string& mode);

// Adds the button that leads to the other mode to the HUD of the scene just built (`mode`),
// and remembers `mode`. Other scenes get nothing. With `keepResident` false the mode left is
// destroyed instead of put to sleep, and built again from its saved progress when the player
// comes back (a lathe piece not yet finished is then lost).
void AddModeSwitch(Engine& engine, const std::string& mode, const std::filesystem::path& dataDirectory,
                   bool keepResident = true);

}  // namespace ww
