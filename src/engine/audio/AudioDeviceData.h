#pragma once
// Internal to the audio module: a clip's samples converted to the open device's format.

#include "engine/audio/AudioClip.h"

#include <SDL_mixer.h>

#include <cstdint>
#include <vector>

namespace ww {

struct AudioClip::DeviceData {
    std::vector<std::uint8_t> bytes;  // in the device format; the chunk points into it
    Mix_Chunk* chunk = nullptr;       // owned; may be null for an empty clip
    std::uint64_t deviceEpoch = 0;    // which opening of the device this was converted for

    DeviceData() = default;
    DeviceData(const DeviceData&) = delete;
    DeviceData& operator=(const DeviceData&) = delete;
    // Freeing a chunk halts every channel still playing it, so the mixer never reads freed bytes.
    ~DeviceData() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

}  // namespace ww
