#pragma once
// The slow, pure part of the merge scene's art (tool pictures' pixels, the HUD's sprites, the
// tier badges, synthesised sounds' samples, the fonts' files), started at launch on a few worker
// threads in the order the player needs it: the music first (the longest job), then what the
// loading screen shows, then the rest. The window opens and the loading screen draws meanwhile.
//
// A prepared result is taken once. Taking one that no worker has begun makes it on the spot
// (the worker then skips it), one in the works is waited for, and one never prepared (or
// already taken) is nothing: the caller makes it with the same code. What the scene gets is
// identical either way.

#include "engine/audio/Synth.h"
#include "game/Periphery/AudioManager.h"

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ww {

class Texture;

// Lets the workers finish the jobs in the works and stops them; what is left is made on the spot
// when taken. For the end of a run, while everything a job may use still exists.
void StopArtJobs();

// Queues `make` under `key` unless a job of that key is waiting. `make` must be safe on any
// thread.
void PrepareArt(const std::string& key, std::function<std::any()> make);
// The result of the job under `key` (see above); nothing when there is no such job.
[[nodiscard]] std::optional<std::any> TakePreparedArt(const std::string& key);
template <class T>
[[nodiscard]] std::optional<T> TakePrepared(const std::string& key) {
    std::optional<std::any> made = TakePreparedArt(key);
    if (!made) return std::nullopt;
    return std::any_cast<T>(std::move(*made));
}

// Queue the job behind each Take below, at the sizes the merge scene draws.
void PrepareSound(AudioManager::AudioEnums sound);
void PrepareToolPicture(int tier);
void PrepareTierBadge(int tier);

// The prepared pixels of DrawToolPicture(tier, size).
[[nodiscard]] std::optional<std::vector<std::uint8_t>> TakePreparedToolPicture(int tier, int size);
// The prepared texture of DrawTierBadge(tier, size).
[[nodiscard]] std::optional<std::shared_ptr<Texture>> TakePreparedTierBadge(int tier, int size);
// The prepared samples of GameSoundSamples(sound).
[[nodiscard]] std::optional<SampleBuffer> TakePreparedSound(AudioManager::AudioEnums sound);

// The size of the tool pictures the merge scene draws (pixels, square).
inline constexpr int kToolPictureSize = 256;
// The size of the tier badges on the board's tools (pixels, square).
inline constexpr int kTierBadgeSize = 96;
// The tool picture the loading screen shows.
inline constexpr int kLoadingScreenTier = 7;

}  // namespace ww
