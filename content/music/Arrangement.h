#pragma once

#include "Score.h"

#include <vector>

namespace vorna::music {

// A stretch of the song in which the same patterns loop. Patterns have one character per
// sixteenth note and repeat from the start of the part; an empty pattern is silent.
//  - drums and stabs: 'X' accented, 'x' normal, 'o' ghost note, '.' rest; the accent map reads
//    the same letters as velocities, '.' as a weak step (half velocity);
//  - bass: 'r' chord root, 'o' root an octave up, 'f' fifth, '-' holds the previous note;
//  - arp and lead: a digit picks a chord tone counted up from the pad voicing, '-' holds.
// A melody is written as notes: space-separated tokens "pitch:sixteenths" with the pitch in
// scientific notation ("E5", "F#4", "Bb4") or "_" for a rest, a leading '>' accenting the note;
// it loops from the start of the part.
struct Part {
    double from = 0.0;  // beats
    double to = 0.0;
    const char* chords = "Am";   // one chord per `beatsPerChord`, separated by spaces, cycled
    double beatsPerChord = 4.0;  // harmonic rhythm: 2 in builds, 8 for held chords in breaks
    const char* kick = "";
    const char* snare = "";
    const char* fill = "";  // snare pattern of the last bar of every four-bar phrase
    const char* clap = "";
    const char* hat = "";
    const char* openHat = "";
    const char* bass = "";
    const char* arp = "";
    const char* lead = "";
    const char* melody = "";
    const char* stabs = "";    // chord stabs: the layer only the peaks get
    const char* accents = "";  // velocity map over bass, arp and hats (empty: all even)
    float hats = 1.0f;         // level of the closed and open hats
    float drive = 1.0f;        // level of kick, clap and bass: lean verses sit back, the peaks push
    bool doubledLead = false;  // the lead and melody an octave higher as well
    bool widePads = false;     // an octave of extra pad voices spread hard left and right
    float pad = 0.0f;          // pad level; 0 leaves the pad out
    float brightFrom = 0.5f;   // filter brightness, ramped across the part
    float brightTo = 0.5f;
    float wobble = 0.0f;  // depth of a one-bar filter swing on pads, arp and bass
    int transpose = 0;    // semitones, for a key lift
};

// One-off events that mark the show's cuts and flashes.
struct Cue {
    enum class Kind {
        Hit,         // crash, low impact and a chord stab
        Accent,      // chord stab with clap and snare
        Stutter,     // short stab and snare
        Swell,       // a two-beat reversed swell that lands in a crash and impact on the beat
        Riser,       // noise sweep over `length` beats, stopping dead a sixteenth before the end
        PitchRiser,  // a saw chord climbing two octaves over `length` beats, stopping like the riser
        Roll,        // snare roll over `length` beats, speeding up and growing, ending a sixteenth early
        Silence,     // everything stops for `length` beats
        FinalChord,  // the closing chord, held for `length` beats
    };
    Kind kind;
    double beat;
    double length = 0.0;
    float level = 1.0f;
};

struct Arrangement {
    std::vector<Part> parts;  // in time order, not overlapping
    std::vector<Cue> cues;
    double lengthBeats = 0.0;  // the rendering's length, tail included
};

// Expands the parts' patterns and the cues into notes. Throws std::invalid_argument when a part
// holds an unknown pattern character or chord name, naming the part.
Score expand(const Arrangement& arrangement);

// The show's soundtrack.
Arrangement showArrangement();

}  // namespace vorna::music
