// The preference store reading a file of arbitrary bytes, then a settings change and a restart.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/Log.h"
#include "engine/store/PreferenceStore.h"
#include "game/Foundation/SaveKeys.h"

using namespace ww;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& dir = fuzz::ScratchDirectory("preferences");
    const auto path = dir / "preferences.json";
    fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

    SaveStore unused;
    PreferenceStore preferences;
    ApplyStoreRules(unused, preferences);
    preferences.Load(path);

    const int sound = preferences.GetInt(PreferenceKeys::SoundOnOffCheck, 0);
    const int vibro = preferences.GetInt(PreferenceKeys::VibroOnOffCheck, 0);
    if (sound < 0 || vibro < 0) fuzz::Fail("a setting escaped its range");
    for (int i = 0; i < 4; ++i) {
        (void)preferences.GetFloat(PreferenceKeys::WoodColliderKey("Seg", i),
                                   PreferenceKeys::WoodColliderDefaultHeight);
    }

    // The sound toggle: the change is written, and a restart reads it without complaint.
    const int toggled = sound > 0 ? 0 : 1;
    if (!preferences.SetInt(PreferenceKeys::SoundOnOffCheck, toggled)) return 0;  // a file it may not replace
    LogCapture log;
    PreferenceStore reloaded;
    ApplyStoreRules(unused, reloaded);
    reloaded.Load(path);
    if (log.CountAtLevel(LogLevel::Error) != 0) fuzz::Fail("the store could not read back what it wrote");
    if (reloaded.GetInt(PreferenceKeys::SoundOnOffCheck, -1) != toggled) fuzz::Fail("the setting was not kept");
    return 0;
}
