#pragma once

#include <string_view>
#include <vector>

namespace vorna::music {

// A chord named the way musicians write it: a root (A to G, optionally # or b), "m" for minor,
// then nothing or one colour: "7" (minor seventh), "maj7", "9" (seventh and ninth), "add9",
// "sus2" or "sus4" (for example "Am", "F", "E7", "Dsus4", "Fmaj7", "Am9", "Cadd9").
class Chord {
public:
    // Throws std::invalid_argument naming the chord when the name cannot be read.
    static Chord parse(std::string_view name);

    // The same chord `semitones` higher (or lower), voicing and bass moved alike.
    Chord transposed(int semitones) const;

    // Close voicing in the pad register (G3 up to F#4), lowest note first.
    const std::vector<float>& voicing() const { return voicing_; }
    // Root in the bass register (A1 up to G#2).
    float bassRoot() const { return bassRoot_; }
    // Chord tone `index` counted upward from the lowest voiced note, climbing octaves as needed.
    float tone(int index) const;
    // The inversion of the voicing (each note moved by octaves, between E3 and G5) that moves least
    // from `previous`, so chords change by steps instead of jumping in parallel; the close voicing
    // when there is no previous chord.
    std::vector<float> voicingNear(const std::vector<float>& previous) const;

private:
    std::vector<float> voicing_;
    float bassRoot_ = 33.0f;
};

}  // namespace vorna::music
