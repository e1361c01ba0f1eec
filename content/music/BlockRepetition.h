#pragma once

#include "Score.h"

#include <vector>

namespace vorna::music {

// How much of a score is copy and paste: the score is cut into blocks of `blockBeats` from beat
// 0, each block described by what starts where in it (instrument, sixteenth, pitch). A block is
// a near-copy when at least `similarity` (0..1, intersection over union) of that description
// matches an earlier block's; silent blocks count as neither.
struct Repetition {
    int blocks = 0;
    std::vector<int> nearCopies;  // index of every near-copy block
};

Repetition measureRepetition(const Score& score, double blockBeats, double similarity);

}  // namespace vorna::music
