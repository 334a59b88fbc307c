#pragma once
// Every sound of the lathe scene, synthesised at start-up: the turning tune, the cut (a loop with
// its bite and its release), the brush and the stamp, the score's count-up ticks, the verdicts,
// the button tap and the whoosh of the piece moving between steps.

#include "engine/audio/Synth.h"

#include <memory>
#include <vector>

namespace ww {

class AudioClip;

struct LatheSoundSet {
    std::shared_ptr<AudioClip> music;               // "LatheMusic", a seamless loop
    std::shared_ptr<AudioClip> cut;                 // "LatheCut", a seamless loop: a gouge in spinning wood
    std::shared_ptr<AudioClip> cutStart;            // "LatheCutStart": the edge biting in
    std::shared_ptr<AudioClip> cutStop;             // "LatheCutStop": the edge leaving the wood
    std::shared_ptr<AudioClip> brush;               // "LatheBrush", a seamless loop: bristles on the turning piece
    std::shared_ptr<AudioClip> stamp;               // "LatheStamp"
    std::vector<std::shared_ptr<AudioClip>> count;  // "LatheCount0".. : rising ticks of the score
    std::shared_ptr<AudioClip> pass;                // "LathePass": the fanfare
    std::shared_ptr<AudioClip> fail;                // "LatheFail"
    std::shared_ptr<AudioClip> tap;                 // "LatheTap": a HUD button
    std::shared_ptr<AudioClip> whoosh;              // "LatheWhoosh": the piece moving to its next place
};

// Queues the slow part (the samples) on the art workers, the tune first; BuildLatheSounds takes
// what they made. Cheap to call again.
void PrepareLatheSounds();
// The whole set; what no worker made is made on the spot, with the same samples.
[[nodiscard]] LatheSoundSet BuildLatheSounds();

// The number of count-up ticks, lowest first.
inline constexpr int kLatheCountTicks = 8;

}  // namespace ww
