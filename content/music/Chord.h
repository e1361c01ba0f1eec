#pragma once

#include <string_view>
#include <vector>

namespace vorna::music {

// A chord named the way musicians write it: a root (A to G, optionally # or b) followed by "m"
// for minor, "7" for an added minor seventh or "sus4" (for example "Am", "F", "E7", "Dsus4").
class Chord {
public:
    // Throws std::invalid_argument naming the chord when the name cannot be read.
    static Chord parse(std::string_view name);

    // Close voicing in the pad register (G3 up to F#4), lowest note first.
    const std::vector<float>& voicing() const { return voicing_; }
    // Root in the bass register (A1 up to G#2).
    float bassRoot() const { return bassRoot_; }
    // Chord tone `index` counted upward from the lowest voiced note, climbing octaves as needed.
    float tone(int index) const;

private:
    std::vector<float> voicing_;
    float bassRoot_ = 33.0f;
};

}  // namespace vorna::music
