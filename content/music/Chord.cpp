#include "Chord.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vorna::music {

namespace {

// The note of pitch class `pitchClass` in the octave starting at `lowest`.
int placeAbove(int pitchClass, int lowest) { return lowest + ((pitchClass - lowest) % 12 + 12) % 12; }

}  // namespace

Chord Chord::parse(std::string_view name)
{
    const auto fail = [&]() { return std::invalid_argument("unreadable chord name \"" + std::string(name) + "\""); };
    static constexpr std::string_view letters = "CDEFGAB";
    static constexpr int letterPitch[] = {0, 2, 4, 5, 7, 9, 11};
    if (name.empty() || letters.find(name[0]) == std::string_view::npos) {
        throw fail();
    }
    int root = letterPitch[letters.find(name[0])];
    std::string_view rest = name.substr(1);
    if (!rest.empty() && (rest[0] == '#' || rest[0] == 'b')) {
        root += rest[0] == '#' ? 1 : -1;
        rest.remove_prefix(1);
    }
    std::vector<int> intervals = {0, 4, 7};
    if (rest.starts_with("m")) {
        intervals[1] = 3;
        rest.remove_prefix(1);
    }
    if (rest == "7") {
        intervals.push_back(10);
    } else if (rest == "sus4") {
        intervals[1] = 5;
    } else if (!rest.empty()) {
        throw fail();
    }

    Chord chord;
    for (int interval : intervals) {
        chord.voicing_.push_back(static_cast<float>(placeAbove(root + interval, 55)));
    }
    std::sort(chord.voicing_.begin(), chord.voicing_.end());
    chord.bassRoot_ = static_cast<float>(placeAbove(root, 33));
    return chord;
}

float Chord::tone(int index) const
{
    const int count = static_cast<int>(voicing_.size());
    const int octave = index >= 0 ? index / count : -((-index + count - 1) / count);
    const int within = index - octave * count;
    return voicing_[static_cast<std::size_t>(within)] + 12.0f * static_cast<float>(octave);
}

}  // namespace vorna::music
