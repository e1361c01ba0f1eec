/*
 * Finds the blocks of a score that largely repeat an earlier block. Each note is first reduced to
 * instrument, sixteenth and pitch and put into the set of its block; then each block is compared
 * with those before it.
 */
#include "BlockRepetition.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <stdexcept>
#include <tuple>

namespace vorna::music {

Repetition measureRepetition(const Score& score, double blockBeats, double similarity)
{
    if (!(blockBeats > 0.0)) {
        throw std::invalid_argument("repetition blocks need a positive length");
    }
    using Event = std::tuple<int, long, long>;  // instrument, sixteenth within the block, pitch
    // Rounds up, so a shorter last block counts: 130 beats in blocks of 16 make 9.
    const auto count = static_cast<std::size_t>(std::ceil(score.lengthBeats / blockBeats));
    std::vector<std::set<Event>> blocks(count);
    for (const NoteEvent& note : score.notes) {
        const auto block = static_cast<std::size_t>(std::floor(note.beat / blockBeats));
        // Notes that start after the last block are left out.
        if (block >= count) {
            continue;
        }
        const double within = note.beat - static_cast<double>(block) * blockBeats;
        // Length and velocity are ignored, and equal events in a block merge into one.
        blocks[block].emplace(static_cast<int>(note.instrument), std::lround(within * 4.0), std::lround(note.note));
    }
    Repetition result;
    result.blocks = static_cast<int>(count);
    for (std::size_t b = 0; b < count; ++b) {
        if (blocks[b].empty()) {
            continue;
        }
        for (std::size_t earlier = 0; earlier < b; ++earlier) {
            std::vector<Event> shared;
            std::set_intersection(blocks[b].begin(), blocks[b].end(), blocks[earlier].begin(), blocks[earlier].end(),
                                  std::back_inserter(shared));
            // Size of the union: sets of 8 and 10 events sharing 6 give 12, a similarity of 0.5.
            const double together = static_cast<double>(blocks[b].size() + blocks[earlier].size() - shared.size());
            if (static_cast<double>(shared.size()) >= similarity * together) {
                result.nearCopies.push_back(static_cast<int>(b));
                // One match is enough, so a block is listed once.
                break;
            }
        }
    }
    return result;
}

}  // namespace vorna::music
