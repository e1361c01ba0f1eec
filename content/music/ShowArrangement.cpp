#include "Arrangement.h"

// The soundtrack, in A minor at 125 BPM, one section per scene of the show. Beat 0 is the start
// of the music; the first scene opens at beat 4. Every section change lands on a hit, and the
// picture's flashes land on accents.

namespace vorna::music {

namespace {

// Drums.
constexpr const char* fourOnTheFloor = "x...x...x...x...";
constexpr const char* halfTimeKick = "x.........x.....";
constexpr const char* backbeat = "....x.......x...";
constexpr const char* halfTimeSnare = "........x.......";
constexpr const char* phraseFill = "..........o.x.xx";
constexpr const char* offbeatHat = "..x...x...x...x.";
constexpr const char* softOffbeatHat = "..o...o...o...o.";
constexpr const char* shuffleHat = "o.x.o.x.o.x.o.xo";
constexpr const char* sixteenthHat = "oxXxoxXxoxXxoxXX";
constexpr const char* quarterHat = "o...o...o...o...";
constexpr const char* offbeatOpenHat = "..x...x...x...x.";

// Bass.
constexpr const char* heldBass = "r-------------..";
constexpr const char* eighthBass = "r.r.r.r.r.r.r.r.";
constexpr const char* offbeatBass = "..r...r...r...o.";
constexpr const char* bouncingBass = "..r.o.r...r.o.rf";
constexpr const char* rollingBass = ".rrr.rro.rrr.rof";
constexpr const char* droneBass = "r-------r-------";

// Arpeggios and hooks (digits are chord tones: 0 lowest, 3 an octave above 0).
constexpr const char* quarterArp = "0...2...1...3...";
constexpr const char* eighthArp = "0.2.1.3.0.2.1.3.";
constexpr const char* sixteenthArp = "0213021302130213";
constexpr const char* risingArp = "0123123423453210";
constexpr const char* dottedArp = "0..2..1..3..2...";
constexpr const char* sparseArp = "0.......2.......";
constexpr const char* hook = "4---3---2-1-0---3---2---1-2-3---";
constexpr const char* highHook = "5---4-3-4---2---3---4-5-6---4---";

}  // namespace

Arrangement showArrangement()
{
    Arrangement show;
    show.lengthBeats = 542.0;  // 534 beats of show and a few seconds of tail

    show.parts = {
        // Lead-in before the first scene and the intro under the opening flight.
        {.from = 0, .to = 4, .chords = "Am", .pad = 0.45f, .brightFrom = 0.1f, .brightTo = 0.25f},
        {.from = 4, .to = 20, .chords = "Am F C G", .arp = quarterArp, .pad = 0.8f, .brightFrom = 0.2f,
         .brightTo = 0.4f},
        {.from = 20, .to = 32, .chords = "Am F C", .hat = softOffbeatHat, .bass = heldBass, .arp = eighthArp,
         .pad = 0.8f, .brightFrom = 0.4f, .brightTo = 0.5f},
        {.from = 32, .to = 40, .chords = "F G", .kick = fourOnTheFloor, .hat = sixteenthHat, .bass = eighthBass,
         .arp = sixteenthArp, .pad = 0.7f, .brightFrom = 0.5f, .brightTo = 0.95f},

        // Credits: after the dead stop the groove assembles itself layer by layer.
        {.from = 40, .to = 44, .chords = "Am", .pad = 0.7f, .brightFrom = 0.3f, .brightTo = 0.5f},
        {.from = 44, .to = 60, .chords = "Am F C G", .kick = fourOnTheFloor, .hat = offbeatHat, .bass = offbeatBass,
         .pad = 0.7f, .brightFrom = 0.45f, .brightTo = 0.5f},
        {.from = 60, .to = 76, .chords = "Am F C G", .kick = fourOnTheFloor, .clap = backbeat, .hat = shuffleHat,
         .bass = bouncingBass, .arp = eighthArp, .pad = 0.7f, .brightFrom = 0.5f, .brightTo = 0.6f},
        {.from = 76, .to = 108, .chords = "Am F C G", .kick = fourOnTheFloor, .fill = phraseFill, .clap = backbeat,
         .hat = quarterHat, .openHat = offbeatOpenHat, .bass = rollingBass, .arp = sixteenthArp, .lead = hook,
         .pad = 0.6f, .brightFrom = 0.6f, .brightTo = 0.7f},
        {.from = 108, .to = 116, .chords = "F G", .kick = fourOnTheFloor, .clap = backbeat, .hat = sixteenthHat,
         .bass = eighthBass, .arp = risingArp, .pad = 0.6f, .brightFrom = 0.7f, .brightTo = 1.0f},

        // Tube: faster and brighter, rolling bass.
        {.from = 116, .to = 148, .chords = "F G Am Am", .kick = fourOnTheFloor, .fill = phraseFill, .clap = backbeat,
         .hat = sixteenthHat, .openHat = offbeatOpenHat, .bass = rollingBass, .arp = risingArp, .pad = 0.6f,
         .brightFrom = 0.75f, .brightTo = 0.8f},
        {.from = 148, .to = 172, .chords = "F G Em Am", .kick = fourOnTheFloor, .fill = phraseFill, .clap = backbeat,
         .hat = sixteenthHat, .openHat = offbeatOpenHat, .bass = rollingBass, .arp = sixteenthArp, .lead = highHook,
         .pad = 0.6f, .brightFrom = 0.8f, .brightTo = 0.85f},
        {.from = 172, .to = 180, .chords = "F G", .kick = fourOnTheFloor, .clap = backbeat, .hat = sixteenthHat,
         .bass = eighthBass, .arp = risingArp, .pad = 0.6f, .brightFrom = 0.85f, .brightTo = 1.0f},

        // Mushrooms: half-time breather with echoing plucks.
        {.from = 180, .to = 200, .chords = "F C Dm Am", .kick = halfTimeKick, .snare = halfTimeSnare,
         .hat = softOffbeatHat, .bass = droneBass, .arp = dottedArp, .pad = 0.8f, .brightFrom = 0.4f,
         .brightTo = 0.5f},
        {.from = 200, .to = 204, .chords = "E", .kick = fourOnTheFloor, .hat = sixteenthHat, .bass = eighthBass,
         .arp = risingArp, .pad = 0.7f, .brightFrom = 0.5f, .brightTo = 0.9f},

        // Greetings: the main theme, a short break in the middle.
        {.from = 204, .to = 236, .chords = "Am F C G", .kick = fourOnTheFloor, .fill = phraseFill, .clap = backbeat,
         .hat = quarterHat, .openHat = offbeatOpenHat, .bass = bouncingBass, .arp = sixteenthArp, .lead = hook,
         .pad = 0.6f, .brightFrom = 0.8f, .brightTo = 0.8f},
        {.from = 236, .to = 244, .chords = "F G", .hat = softOffbeatHat, .arp = sixteenthArp, .pad = 0.8f,
         .brightFrom = 0.5f, .brightTo = 0.85f},
        {.from = 244, .to = 268, .chords = "Am F C G", .kick = fourOnTheFloor, .fill = phraseFill, .clap = backbeat,
         .hat = sixteenthHat, .openHat = offbeatOpenHat, .bass = rollingBass, .arp = sixteenthArp, .lead = highHook,
         .pad = 0.6f, .brightFrom = 0.85f, .brightTo = 0.9f},
        {.from = 268, .to = 276, .chords = "F G", .kick = fourOnTheFloor, .clap = backbeat, .hat = sixteenthHat,
         .bass = eighthBass, .arp = risingArp, .pad = 0.6f, .brightFrom = 0.9f, .brightTo = 1.0f},

        // Cave: dark and sparse, punctuated by the accent run.
        {.from = 276, .to = 288, .chords = "Am Dm E", .kick = fourOnTheFloor, .hat = softOffbeatHat,
         .bass = droneBass, .pad = 0.7f, .brightFrom = 0.25f, .brightTo = 0.35f},
        {.from = 288, .to = 304, .chords = "Am Dm Am E", .kick = fourOnTheFloor, .hat = softOffbeatHat,
         .bass = droneBass, .arp = sparseArp, .pad = 0.6f, .brightFrom = 0.35f, .brightTo = 0.45f},
        {.from = 304, .to = 316, .chords = "F G E", .kick = fourOnTheFloor, .clap = backbeat, .hat = sixteenthHat,
         .bass = offbeatBass, .arp = sixteenthArp, .pad = 0.6f, .brightFrom = 0.45f, .brightTo = 0.8f},
        {.from = 316, .to = 320, .chords = "E", .hat = sixteenthHat, .pad = 0.6f, .brightFrom = 0.8f,
         .brightTo = 1.0f},

        // Canyon: driving; the beat drops out for the stutter before the halo.
        {.from = 320, .to = 352, .chords = "Dm F Am G", .kick = fourOnTheFloor, .fill = phraseFill, .clap = backbeat,
         .hat = sixteenthHat, .openHat = offbeatOpenHat, .bass = rollingBass, .arp = risingArp, .pad = 0.55f,
         .brightFrom = 0.75f, .brightTo = 0.85f},
        {.from = 352, .to = 368, .chords = "Dm F Am G", .kick = fourOnTheFloor, .clap = backbeat, .hat = sixteenthHat,
         .openHat = offbeatOpenHat, .bass = rollingBass, .arp = sixteenthArp, .lead = hook, .pad = 0.55f,
         .brightFrom = 0.85f, .brightTo = 0.9f},
        {.from = 368, .to = 372, .chords = "E", .pad = 0.5f, .brightFrom = 0.6f, .brightTo = 0.8f},
        {.from = 372, .to = 376, .chords = "E", .kick = fourOnTheFloor, .hat = sixteenthHat, .bass = eighthBass,
         .pad = 0.6f, .brightFrom = 0.8f, .brightTo = 1.0f},

        // Halo: the euphoric peak, then the build that falls into the quiet drop.
        {.from = 376, .to = 404, .chords = "F C G Am", .kick = fourOnTheFloor, .fill = phraseFill, .clap = backbeat,
         .hat = sixteenthHat, .openHat = offbeatOpenHat, .bass = bouncingBass, .arp = risingArp, .lead = highHook,
         .pad = 0.7f, .brightFrom = 0.9f, .brightTo = 1.0f},
        {.from = 404, .to = 408, .chords = "E", .arp = sixteenthArp, .pad = 0.7f, .brightFrom = 0.7f,
         .brightTo = 1.0f},

        // Finale: the quiet drop, three swells that rebuild the track, and the resolution.
        {.from = 408, .to = 432, .chords = "Am F C G", .arp = quarterArp, .pad = 0.55f, .brightFrom = 0.2f,
         .brightTo = 0.45f},
        {.from = 432, .to = 448, .chords = "Am F C G", .kick = fourOnTheFloor, .hat = offbeatHat, .bass = offbeatBass,
         .arp = eighthArp, .pad = 0.6f, .brightFrom = 0.45f, .brightTo = 0.6f},
        {.from = 448, .to = 468, .chords = "Am F C G", .kick = fourOnTheFloor, .clap = backbeat, .hat = shuffleHat,
         .bass = bouncingBass, .arp = sixteenthArp, .pad = 0.6f, .brightFrom = 0.6f, .brightTo = 0.75f},
        {.from = 468, .to = 472, .chords = "G", .kick = fourOnTheFloor, .hat = sixteenthHat, .bass = eighthBass,
         .arp = risingArp, .pad = 0.6f, .brightFrom = 0.75f, .brightTo = 0.9f},
        {.from = 472, .to = 488, .chords = "Am F C G", .kick = fourOnTheFloor, .fill = phraseFill, .clap = backbeat,
         .hat = sixteenthHat, .openHat = offbeatOpenHat, .bass = rollingBass, .arp = sixteenthArp, .lead = hook,
         .pad = 0.6f, .brightFrom = 0.85f, .brightTo = 0.9f},
        {.from = 488, .to = 492, .chords = "G", .kick = fourOnTheFloor, .clap = backbeat, .hat = sixteenthHat,
         .bass = eighthBass, .arp = risingArp, .pad = 0.6f, .brightFrom = 0.9f, .brightTo = 1.0f},
        {.from = 492, .to = 518, .chords = "Am F C G", .kick = fourOnTheFloor, .fill = phraseFill, .clap = backbeat,
         .hat = sixteenthHat, .openHat = offbeatOpenHat, .bass = rollingBass, .arp = risingArp, .lead = highHook,
         .pad = 0.7f, .brightFrom = 0.95f, .brightTo = 1.0f},
        {.from = 518, .to = 522, .chords = "F", .arp = eighthArp, .pad = 0.7f, .brightFrom = 0.7f, .brightTo = 0.5f},
        {.from = 522, .to = 526, .chords = "E7", .arp = quarterArp, .pad = 0.6f, .brightFrom = 0.5f,
         .brightTo = 0.4f},
        {.from = 526, .to = 542, .chords = "Am"},
    };

    using Kind = Cue::Kind;
    show.cues = {
        {Kind::Swell, 4.0, 0.0, 0.45f},
        {Kind::Roll, 32.0, 8.0, 0.8f},
        {Kind::Riser, 32.0, 8.0, 0.8f},
        {Kind::Silence, 40.0, 1.0},
        {Kind::Riser, 41.0, 3.0, 0.6f},
        {Kind::Roll, 108.0, 8.0, 0.9f},
        {Kind::Riser, 108.0, 8.0, 0.9f},
        {Kind::Hit, 116.0},
        {Kind::Roll, 172.0, 8.0, 0.9f},
        {Kind::Riser, 172.0, 8.0, 0.9f},
        {Kind::Hit, 180.0},
        {Kind::Roll, 200.0, 4.0, 0.8f},
        {Kind::Riser, 200.0, 4.0, 0.8f},
        {Kind::Hit, 204.0},
        {Kind::Riser, 240.0, 4.0, 0.7f},
        {Kind::Roll, 242.0, 2.0, 0.7f},
        {Kind::Roll, 268.0, 8.0, 0.9f},
        {Kind::Riser, 268.0, 8.0, 0.9f},
        {Kind::Silence, 275.75, 0.25},  // the roll's last sixteenth drops out so the cut lands from nothing
        {Kind::Hit, 276.0},
        {Kind::Accent, 288.0},
        {Kind::Accent, 291.0},
        {Kind::Accent, 294.0},
        {Kind::Silence, 296.75, 0.25},
        {Kind::Accent, 297.0},
        {Kind::Accent, 300.0},
        {Kind::Accent, 304.0},
        {Kind::Riser, 308.0, 7.0, 0.7f},
        {Kind::Accent, 315.0},
        {Kind::Silence, 315.75, 0.25},
        {Kind::Hit, 316.0},  // no kick plays here: the accent needs the hit's low impact
        {Kind::Roll, 316.0, 4.0, 0.9f},
        {Kind::Hit, 320.0},
        {Kind::Stutter, 367.33, 0.0, 0.5f},
        {Kind::Stutter, 368.0, 0.0, 0.6f},
        {Kind::Stutter, 368.66, 0.0, 0.7f},
        {Kind::Stutter, 369.33, 0.0, 0.8f},
        {Kind::Stutter, 370.0, 0.0, 0.9f},
        {Kind::Stutter, 370.66, 0.0, 1.0f},
        {Kind::Riser, 371.33, 4.67, 0.9f},
        {Kind::Roll, 372.0, 4.0, 0.9f},
        {Kind::Hit, 376.0},
        {Kind::Riser, 404.0, 4.0, 1.0f},
        {Kind::Roll, 404.0, 4.0, 0.9f},
        {Kind::Swell, 432.0, 0.0, 0.8f},
        {Kind::Roll, 468.0, 4.0, 0.8f},
        {Kind::Swell, 472.0, 0.0, 1.0f},
        {Kind::Roll, 488.0, 4.0, 0.9f},
        {Kind::Riser, 488.0, 2.0, 0.7f},
        {Kind::Swell, 492.0, 0.0, 0.9f},
        {Kind::FinalChord, 526.0, 5.0, 0.9f},
    };
    return show;
}

}  // namespace vorna::music
