#pragma once

#include "timing/KeyTrack.h"

// The frame-wide envelopes of the show, keyed in beats. They carry the fades to black, the white
// flashes on cuts and accents, and the film-grain strength per section.

namespace vorna {

// x: brightness multiplier of the final image, y: white added on top of it.
KeyTrack makeAmplitudeTrack();
// x: film-grain amplitude.
KeyTrack makeNoiseAmplitudeTrack();
// Added to the show time handed to the scenes; zero everywhere.
KeyTrack makeTimeOffsetTrack();

}  // namespace vorna
