#pragma once

#include "scene/RandomGenerator.h"

#include <cstdint>

namespace vorna::test {

// How many numbers took the generator from `before` to `after`: the first count at which both
// give the same next outputs. -1 when it is more than `limit`.
std::int64_t drawsBetween(RandomGenerator before, const RandomGenerator& after, std::int64_t limit = 1000000);

// Moves `random` on by `count` numbers, for replays that pass over draws they do not check.
void skipDraws(RandomGenerator& random, std::int64_t count);

}  // namespace vorna::test
