#pragma once
// The slow, pure part of the merge scene's art (tool pictures' pixels, synthesised sounds'
// samples), started on worker threads at launch so that it is ready, or nearly, when the scene
// is built, while the window opens and the first frames draw. A prepared result is taken once:
// asking for one that was never prepared (or already taken) makes it on the spot with the same
// code, so what the scene gets is identical either way.

#include "engine/audio/Synth.h"
#include "game/Periphery/AudioManager.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ww {

// Starts every job not already waiting to be taken. Cheap to call again.
void PrepareMergeArt();

// The prepared pixels of DrawToolPicture(tier, size), waiting for them if still in the works.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> TakePreparedToolPicture(int tier, int size);
// The prepared samples of GameSoundSamples(sound).
[[nodiscard]] std::optional<SampleBuffer> TakePreparedSound(AudioManager::AudioEnums sound);

// The size of the tool pictures the merge scene draws (pixels, square).
inline constexpr int kToolPictureSize = 256;

}  // namespace ww
