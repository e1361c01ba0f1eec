#pragma once

#include <vector>

namespace vorna::music {

enum class Instrument {
    Kick,
    Snare,
    Clap,
    ClosedHat,
    OpenHat,
    Crash,
    Boom,
    Riser,
    Bass,
    Pad,
    Pluck,
    Lead,
    Stab,
    Sweep
};

// One note of the score. Times are in beats from the start of the show.
struct NoteEvent {
    double beat = 0.0;
    double length = 0.25;   // gate length in beats (sounds may ring on after it)
    Instrument instrument = Instrument::Kick;
    float note = 60.0f;     // MIDI note number; drums ignore it
    float velocity = 1.0f;  // 0..1
    float brightness = 0.5f;  // 0..1: filter opening and harmonic content
    float pan = 0.0f;       // -1 left .. 1 right
    float wobble = 0.0f;    // depth of a filter swing locked to the bar (one cycle per four beats)
};

// A stretch where everything stops dead: voices and echoes are cut, the output is silent.
struct Silence {
    double from = 0.0;
    double to = 0.0;
};

struct Score {
    std::vector<NoteEvent> notes;
    std::vector<Silence> silences;
    double lengthBeats = 0.0;  // total length of the rendering, tail included
};

}  // namespace vorna::music
