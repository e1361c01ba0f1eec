/*
 * Turns a chord name into note numbers and derives further voicings from them. parse() reads root,
 * accidental, minor mark and one colour into semitone intervals, then folds each tone into a
 * single octave for the voicing and the root into a lower octave for the bass. The other methods
 * work on that stored result, and tone() relies on the voicing being sorted upward.
 */
#include "Chord.h"

#include <algorithm>
#include <cmath>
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
    // "maj7" also begins with m; without the second test Cmaj7 would lose that letter and fail on
    // "aj7".
    if (rest.starts_with("m") && !rest.starts_with("maj")) {
        intervals[1] = 3;
        rest.remove_prefix(1);
    }
    const bool minor = intervals[1] == 3;
    if (rest == "7") {
        intervals.push_back(10);
    } else if (rest == "maj7" && !minor) {
        intervals.push_back(11);
    } else if (rest == "9") {
        intervals.push_back(10);
        intervals.push_back(14);
    } else if (rest == "add9") {
        intervals.push_back(14);
    } else if (rest == "sus2" && !minor) {
        intervals[1] = 2;
    } else if (rest == "sus4" && !minor) {
        intervals[1] = 5;
    } else if (!rest.empty()) {
        throw fail();
    }

    Chord chord;
    for (int interval : intervals) {
        // Folding brings every tone into 55 to 66, ninths included. For Am7 the sums 9, 12, 16 and
        // 19 become 57, 60, 64 and 55, which is why a sort has to follow.
        chord.voicing_.push_back(static_cast<float>(placeAbove(root + interval, 55)));
    }
    std::sort(chord.voicing_.begin(), chord.voicing_.end());
    chord.bassRoot_ = static_cast<float>(placeAbove(root, 33));
    return chord;
}

Chord Chord::transposed(int semitones) const
{
    Chord chord = *this;
    // The notes are shifted as they stand and not folded again, so a transposed chord may leave
    // the register that parse() chose.
    for (float& note : chord.voicing_) {
        note += static_cast<float>(semitones);
    }
    chord.bassRoot_ += static_cast<float>(semitones);
    return chord;
}

std::vector<float> Chord::voicingNear(const std::vector<float>& previous) const
{
    if (previous.empty()) {
        return voicing_;
    }
    constexpr float lowest = 52.0f, highest = 79.0f;
    const auto mean = [](const std::vector<float>& notes) {
        float sum = 0.0f;
        for (float note : notes) {
            sum += note;
        }
        return sum / static_cast<float>(notes.size());
    };
    const float previousMean = mean(previous);
    std::vector<float> best;
    float bestCost = 1e9f;
    // Inversion k lifts the k lowest notes an octave; the whole chord may also sit an octave lower.
    for (float shift : {-12.0f, 0.0f}) {
        for (std::size_t k = 0; k < voicing_.size(); ++k) {
            std::vector<float> candidate = voicing_;
            for (std::size_t i = 0; i < candidate.size(); ++i) {
                candidate[i] += shift + (i < k ? 12.0f : 0.0f);
            }
            std::sort(candidate.begin(), candidate.end());
            if (candidate.front() < lowest || candidate.back() > highest) {
                continue;
            }
            // Mostly the centre of gravity; the top voice, which the ear follows, counts extra.
            const float cost =
                std::fabs(mean(candidate) - previousMean) + 0.5f * std::fabs(candidate.back() - previous.back());
            // After 57, 60, 64 a C major chord keeps 55, 60, 64 at a cost of 0.67, since 60, 64,
            // 67 costs 3.33 + 1.5. On a tie the candidate tried first stays.
            if (cost < bestCost) {
                bestCost = cost;
                best = std::move(candidate);
            }
        }
    }
    return best.empty() ? voicing_ : best;
}

float Chord::tone(int index) const
{
    const int count = static_cast<int>(voicing_.size());
    // Division is rounded down for negative indices too, which keeps `within` in 0 to count - 1.
    // With three notes, index -1 gives octave -1 and within 2: the top note, an octave lower. The
    // voicing must not be empty.
    const int octave = index >= 0 ? index / count : -((-index + count - 1) / count);
    const int within = index - octave * count;
    return voicing_[static_cast<std::size_t>(within)] + 12.0f * static_cast<float>(octave);
}

}  // namespace vorna::music
