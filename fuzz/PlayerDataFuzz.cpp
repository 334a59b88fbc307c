// The lathe's player file of arbitrary bytes: read as the lathe reads it at a level load, and
// every record it accepts must write and read back as the same record.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "game/Lathe/Play/PlayerData.h"

using namespace ww;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    PlayerData parsed;
    std::string problem;
    if (PlayerData::Parse(text, parsed, problem)) {
        PlayerData again;
        if (!PlayerData::Parse(parsed.ToJson(), again, problem) || !(again == parsed)) {
            fuzz::Fail("a record did not survive its own file format");
        }
    }

    const auto& dir = fuzz::ScratchDirectory("player");
    PlayerData::Run().FilePath = dir / PlayerData::kFileName;
    fuzz::WriteFile(dir / PlayerData::kFileName, text);
    const PlayerData::LoadResult loaded = PlayerData::Load();
    if (loaded.record.levelIndex < 1 || loaded.record.moneyScore < 0) fuzz::Fail("a value escaped its range");
    if (loaded.status == PlayerData::LoadResult::Status::Loaded) {
        if (!loaded.record.Save()) return 0;
        if (!(PlayerData::Load().record == loaded.record)) fuzz::Fail("a saved record read back differently");
    }
    return 0;
}
