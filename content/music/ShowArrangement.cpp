#include "Arrangement.h"

// The soundtrack, in A minor at 125 BPM (the finale's peak a tone higher), one section per scene of
// the show. Beat 0 is the start of the music; the first scene opens at beat 4. Every section change
// lands on a hit, and the picture's flashes land on accents.

namespace vorna::music {

namespace {

// Drums.
constexpr const char* fourOnTheFloor = "x...x...x...x...";
constexpr const char* halfTimeKick = "x.........x.....";
constexpr const char* backbeat = "....x.......x...";
constexpr const char* halfTimeSnare = "........x.......";
constexpr const char* phraseFill = "..........o.x.xx";
constexpr const char* lateFill = "............o.xX";
constexpr const char* offbeatHat = "..x...x...x...x.";
constexpr const char* softOffbeatHat = "..o...o...o...o.";
constexpr const char* shuffleHat = "o.x.o.x.o.x.o.xo";
constexpr const char* sixteenthHat = "oxXxoxXxoxXxoxXX";
constexpr const char* quarterHat = "o...o...o...o...";
constexpr const char* offbeatOpenHat = "..x...x...x...x.";

// Velocity maps: where the groove leans. Applied to bass, arp and hats alike, so they push together.
constexpr const char* grooveAccents = "x.oXx.oxx.oXx.ox";
constexpr const char* drivingAccents = "X.xoX.xox.xoX.xo";
constexpr const char* liftingAccents = "o.x.o.x.x.X.x.XX";

// Bass.
constexpr const char* heldBass = "r-------------..";
constexpr const char* eighthBass = "r.r.r.r.r.r.r.r.";
constexpr const char* offbeatBass = "..r...r...r...o.";
constexpr const char* bouncingBass = "..r.o.r...r.o.rf";
constexpr const char* rollingBass = ".rrr.rro.rrr.rof";
constexpr const char* droneBass = "r-------r-------";

// Arpeggios (digits are chord tones: 0 lowest, 3 an octave above 0).
constexpr const char* quarterArp = "0...2...1...3...";
constexpr const char* eighthArp = "0.2.1.3.0.2.1.3.";
constexpr const char* sixteenthArp = "0213021302130213";
constexpr const char* risingArp = "0123123423453210";
constexpr const char* dottedArp = "0..2..1..3..2...";
constexpr const char* sparseArp = "0.......2.......";
constexpr const char* highHook = "5---4-3-4---2---3---4-5-6---4---";

// The peaks' extra layer: off-beat chord stabs.
constexpr const char* peakStabs = "..x...x...X...x.";
constexpr const char* sparseStabs = "..........x..X..";

// Harmony. The theme's loop; a verse loop that ends on the dominant (sus4 resolving); held
// chords for the breaks; two chords a bar in the builds.
constexpr const char* theme = "Am9 Fmaj7 C G";
constexpr const char* verse = "Dm7 Dm7 Am7 Am7 Fmaj7 Fmaj7 Esus4 E";  // two beats per chord
constexpr const char* breakChords = "Fmaj7 Em7 Dm9 Esus4";            // held: four or eight beats per chord
constexpr const char* peakChords = "F C G Am";

// Melodies (see Part): call and answer over the theme, eight bars; an answer phrase over the
// verse; the soaring line of the peaks.
constexpr const char* themeMelody =
    "E5:3 D5:1 C5:2 B4:1 C5:1 >E5:4 _:2 A4:2 "
    "_:2 F5:2 E5:1 D5:1 C5:2 A4:4 _:4 "
    "G5:3 E5:1 G5:2 >A5:2 G5:1 E5:1 C5:2 D5:4 "
    "_:2 B4:1 C5:1 D5:2 B4:2 G4:2 A4:1 B4:1 _:4 "
    "E5:3 D5:1 C5:2 B4:1 C5:1 >E5:4 _:2 A4:2 "
    "_:2 F5:2 E5:1 D5:1 C5:2 A4:4 _:4 "
    "E5:2 G5:2 >C6:3 B5:1 A5:2 G5:2 E5:4 "
    "D5:3 E5:1 D5:2 B4:2 >A4:6 _:2";
constexpr const char* verseMelody =
    "_:2 A4:2 C5:2 D5:3 F5:1 E5:2 D5:2 C5:2 "
    "A4:4 _:2 G4:1 A4:1 C5:2 >E5:4 _:2 "
    "_:2 F5:2 E5:2 C5:3 A4:1 G4:2 A4:2 C5:2 "
    "B4:4 A4:2 B4:2 >G#4:6 _:2";
constexpr const char* peakMelody =
    ">A5:3 G5:1 F5:2 G5:2 A5:2 C6:2 A5:4 "
    "G5:3 E5:1 C5:2 E5:2 >G5:6 _:2 "
    "B5:2 A5:2 G5:2 D5:2 >B5:3 A5:1 G5:4 "
    "A5:6 G5:1 E5:1 C5:2 D5:2 E5:4";
constexpr const char* breakMelody = "_:8 E5:6 D5:2 C5:8 _:8 A4:4 B4:4 C5:6 B4:2 _:16";

}  // namespace

Arrangement showArrangement()
{
    Arrangement show;
    show.lengthBeats = 542.0;  // 534 beats of show and a few seconds of tail

    // Energy: the intro breathes, each scene opens lean and grows, three breakdowns (kick and bass
    // out, the pad closing) come before the greetings, the halo and the finale's peak, and only
    // the two peaks get stabs, a doubled lead and wide pads.
    // One section per entry, packed like a score: laid out one field a line it would no longer read as one.
    // clang-format off
    show.parts = {
        // Lead-in before the first scene and the intro under the opening flight.
        {.from = 0, .to = 4, .chords = "Am9", .pad = 0.45f, .brightFrom = 0.1f, .brightTo = 0.25f},
        {.from = 4, .to = 20, .chords = theme, .arp = quarterArp, .accents = grooveAccents, .pad = 0.8f,
         .brightFrom = 0.2f, .brightTo = 0.4f, .wobble = 0.5f},
        {.from = 20, .to = 32, .chords = "Am9 Fmaj7 Cadd9", .hat = softOffbeatHat, .bass = heldBass, .arp = eighthArp,
         .accents = grooveAccents, .hats = 0.6f, .drive = 0.6f, .pad = 0.8f, .brightFrom = 0.35f, .brightTo = 0.5f, .wobble = 0.5f},
        // The first build: two chords a bar, the kick in, the filter opening.
        {.from = 32, .to = 40, .chords = "F G Dm Esus4", .beatsPerChord = 2, .kick = fourOnTheFloor,
         .hat = sixteenthHat, .bass = eighthBass, .arp = sixteenthArp, .accents = liftingAccents, .hats = 0.7f,
         .pad = 0.7f, .brightFrom = 0.45f, .brightTo = 0.95f},

        // Credits: after the dead stop the groove assembles itself layer by layer.
        {.from = 40, .to = 44, .chords = "Am9", .pad = 0.7f, .brightFrom = 0.2f, .brightTo = 0.45f},
        {.from = 44, .to = 60, .chords = verse, .beatsPerChord = 2, .kick = fourOnTheFloor, .hat = offbeatHat,
         .bass = offbeatBass, .accents = grooveAccents, .hats = 0.5f, .drive = 0.6f, .pad = 0.6f, .brightFrom = 0.35f,
         .brightTo = 0.45f, .wobble = 0.6f},
        {.from = 60, .to = 76, .chords = verse, .beatsPerChord = 2, .kick = fourOnTheFloor, .clap = backbeat,
         .hat = shuffleHat, .bass = bouncingBass, .arp = eighthArp, .accents = grooveAccents, .hats = 0.6f,
         .drive = 0.85f, .pad = 0.6f, .brightFrom = 0.45f, .brightTo = 0.55f, .wobble = 0.6f},
        {.from = 76, .to = 108, .chords = theme, .kick = fourOnTheFloor, .fill = phraseFill, .clap = backbeat,
         .hat = quarterHat, .openHat = offbeatOpenHat, .bass = rollingBass, .arp = sixteenthArp,
         .melody = themeMelody, .accents = drivingAccents, .hats = 0.75f, .drive = 0.85f, .pad = 0.6f, .brightFrom = 0.55f,
         .brightTo = 0.7f, .wobble = 0.3f},
        // The second build: the kick carries on; snare roll and noise riser (cues).
        {.from = 108, .to = 116, .chords = "F G", .beatsPerChord = 2, .kick = fourOnTheFloor, .clap = backbeat,
         .hat = sixteenthHat, .bass = eighthBass, .arp = risingArp, .accents = liftingAccents, .hats = 0.7f,
         .pad = 0.6f, .brightFrom = 0.5f, .brightTo = 1.0f},

        // Tube: opens lean (no clap, no lead, light hats), then the clap and the verse tune join.
        {.from = 116, .to = 132, .chords = verse, .beatsPerChord = 2, .kick = fourOnTheFloor, .hat = offbeatHat,
         .bass = rollingBass, .arp = risingArp, .accents = drivingAccents, .hats = 0.5f, .drive = 0.6f, .pad = 0.5f,
         .brightFrom = 0.5f, .brightTo = 0.65f, .wobble = 0.7f},
        {.from = 132, .to = 148, .chords = verse, .beatsPerChord = 2, .kick = fourOnTheFloor, .fill = lateFill,
         .clap = backbeat, .hat = sixteenthHat, .bass = rollingBass, .arp = risingArp, .melody = verseMelody,
         .accents = drivingAccents, .hats = 0.65f, .drive = 0.85f, .pad = 0.55f, .brightFrom = 0.65f, .brightTo = 0.75f,
         .wobble = 0.5f},
        {.from = 148, .to = 172, .chords = "F G Em7 Am", .kick = fourOnTheFloor, .fill = phraseFill,
         .clap = backbeat, .hat = sixteenthHat, .openHat = offbeatOpenHat, .bass = rollingBass, .arp = sixteenthArp,
         .lead = highHook, .accents = drivingAccents, .hats = 0.75f, .drive = 0.85f, .pad = 0.6f, .brightFrom = 0.75f,
         .brightTo = 0.85f, .wobble = 0.3f},
        // The third build drops the kick for its middle bar and climbs with a pitched riser.
        {.from = 172, .to = 176, .chords = "Dm Em F G", .beatsPerChord = 1, .kick = fourOnTheFloor,
         .clap = backbeat, .hat = sixteenthHat, .bass = eighthBass, .arp = risingArp, .accents = liftingAccents,
         .hats = 0.7f, .pad = 0.6f, .brightFrom = 0.5f, .brightTo = 0.75f},
        {.from = 176, .to = 180, .chords = "Dm Em F G", .beatsPerChord = 1, .hat = sixteenthHat, .arp = risingArp,
         .accents = liftingAccents, .hats = 0.55f, .pad = 0.6f, .brightFrom = 0.75f, .brightTo = 1.0f},

        // Mushrooms: half-time breather, then the breakdown before the greetings: kick and bass out,
        // held chords, the pad closing.
        {.from = 180, .to = 188, .chords = "Fmaj7 C Dm7 Am", .kick = halfTimeKick, .snare = halfTimeSnare,
         .hat = softOffbeatHat, .bass = droneBass, .arp = dottedArp, .hats = 0.6f, .pad = 0.7f, .brightFrom = 0.5f,
         .brightTo = 0.45f, .wobble = 0.6f},
        {.from = 188, .to = 200, .chords = "Fmaj7 Em7 Dm9", .beatsPerChord = 4, .arp = dottedArp,
         .melody = breakMelody, .pad = 0.8f, .brightFrom = 0.45f, .brightTo = 0.15f},
        {.from = 200, .to = 204, .chords = "Esus4 E", .beatsPerChord = 2, .hat = sixteenthHat, .arp = risingArp,
         .accents = liftingAccents, .hats = 0.7f, .pad = 0.7f, .brightFrom = 0.3f, .brightTo = 0.9f},

        // Greetings: the theme returns lean, then with clap and melody; a short break in the middle.
        {.from = 204, .to = 220, .chords = theme, .kick = fourOnTheFloor, .hat = quarterHat,
         .bass = bouncingBass, .arp = eighthArp, .accents = grooveAccents, .hats = 0.55f, .drive = 0.6f, .pad = 0.55f,
         .brightFrom = 0.55f, .brightTo = 0.65f, .wobble = 0.6f},
        {.from = 220, .to = 236, .chords = theme, .kick = fourOnTheFloor, .fill = phraseFill, .clap = backbeat,
         .hat = quarterHat, .openHat = offbeatOpenHat, .bass = bouncingBass, .arp = sixteenthArp,
         .melody = themeMelody, .accents = grooveAccents, .hats = 0.7f, .drive = 0.85f, .pad = 0.6f, .brightFrom = 0.65f,
         .brightTo = 0.75f, .wobble = 0.3f},
        {.from = 236, .to = 244, .chords = "Fmaj7 Gsus4 G", .beatsPerChord = 4, .hat = softOffbeatHat,
         .arp = sixteenthArp, .accents = liftingAccents, .hats = 0.6f, .pad = 0.8f, .brightFrom = 0.35f,
         .brightTo = 0.85f},
        {.from = 244, .to = 268, .chords = theme, .kick = fourOnTheFloor, .fill = phraseFill, .clap = backbeat,
         .hat = sixteenthHat, .openHat = offbeatOpenHat, .bass = rollingBass, .arp = sixteenthArp,
         .melody = themeMelody, .accents = drivingAccents, .hats = 0.8f, .pad = 0.6f, .brightFrom = 0.8f,
         .brightTo = 0.9f, .wobble = 0.3f},
        // The fourth build: the kick drops for the last bar and the pitched riser takes over.
        {.from = 268, .to = 272, .chords = "F G", .beatsPerChord = 2, .kick = fourOnTheFloor, .clap = backbeat,
         .hat = sixteenthHat, .bass = eighthBass, .arp = risingArp, .accents = liftingAccents, .hats = 0.7f,
         .pad = 0.6f, .brightFrom = 0.55f, .brightTo = 0.8f},
        {.from = 272, .to = 276, .chords = "Dm Esus4", .beatsPerChord = 2, .hat = sixteenthHat, .arp = risingArp,
         .accents = liftingAccents, .hats = 0.55f, .pad = 0.6f, .brightFrom = 0.8f, .brightTo = 1.0f},

        // Cave: dark and sparse, punctuated by the accent run.
        {.from = 276, .to = 288, .chords = "Am Dm9 E7", .kick = fourOnTheFloor, .hat = softOffbeatHat,
         .bass = droneBass, .hats = 0.6f, .drive = 0.6f, .pad = 0.7f, .brightFrom = 0.25f, .brightTo = 0.35f, .wobble = 0.8f},
        {.from = 288, .to = 304, .chords = "Am Dm Am E", .kick = fourOnTheFloor, .hat = softOffbeatHat,
         .bass = droneBass, .arp = sparseArp, .hats = 0.6f, .drive = 0.6f, .pad = 0.6f, .brightFrom = 0.35f, .brightTo = 0.45f,
         .wobble = 0.8f},
        {.from = 304, .to = 316, .chords = "F G E", .kick = fourOnTheFloor, .hat = sixteenthHat,
         .bass = offbeatBass, .arp = sixteenthArp, .hats = 0.7f, .pad = 0.6f,
         .brightFrom = 0.45f, .brightTo = 0.8f},
        {.from = 316, .to = 320, .chords = "E", .hat = sixteenthHat, .hats = 0.55f, .pad = 0.6f, .brightFrom = 0.8f,
         .brightTo = 1.0f},

        // Canyon: driving on its own loop; the breakdown before the halo, then the stutter.
        {.from = 320, .to = 336, .chords = "Dm7 Fmaj7 Am G", .kick = fourOnTheFloor, .clap = backbeat,
         .hat = offbeatHat, .bass = rollingBass, .arp = risingArp, .accents = drivingAccents, .hats = 0.6f,
         .drive = 0.85f, .pad = 0.55f, .brightFrom = 0.6f, .brightTo = 0.75f, .wobble = 0.7f},
        {.from = 336, .to = 352, .chords = "Dm7 Fmaj7 Am G", .kick = fourOnTheFloor, .fill = phraseFill,
         .clap = backbeat, .hat = sixteenthHat, .openHat = offbeatOpenHat, .bass = rollingBass, .arp = risingArp,
         .lead = highHook, .accents = drivingAccents, .hats = 0.75f, .drive = 0.85f, .pad = 0.55f, .brightFrom = 0.75f,
         .brightTo = 0.85f, .wobble = 0.4f},
        {.from = 352, .to = 360, .chords = "Dm7 Fmaj7 Am G", .kick = fourOnTheFloor, .clap = backbeat,
         .hat = sixteenthHat, .openHat = offbeatOpenHat, .bass = rollingBass, .arp = sixteenthArp,
         .melody = verseMelody, .accents = drivingAccents, .hats = 0.75f, .drive = 0.85f, .pad = 0.55f, .brightFrom = 0.85f,
         .brightTo = 0.9f},
        {.from = 360, .to = 368, .chords = breakChords, .beatsPerChord = 4, .arp = sparseArp, .pad = 0.75f,
         .brightFrom = 0.5f, .brightTo = 0.15f},
        {.from = 368, .to = 372, .chords = "E", .pad = 0.5f, .brightFrom = 0.3f, .brightTo = 0.8f},
        {.from = 372, .to = 376, .chords = "Esus4 E", .beatsPerChord = 2, .kick = fourOnTheFloor, .hat = sixteenthHat,
         .bass = eighthBass, .accents = liftingAccents, .hats = 0.7f, .pad = 0.6f, .brightFrom = 0.6f,
         .brightTo = 1.0f},

        // Halo: the first peak, everything at once, then the build that falls into the quiet drop.
        {.from = 376, .to = 404, .chords = peakChords, .kick = fourOnTheFloor, .fill = phraseFill, .clap = backbeat,
         .hat = sixteenthHat, .openHat = offbeatOpenHat, .bass = bouncingBass, .arp = risingArp,
         .melody = peakMelody, .stabs = peakStabs, .accents = drivingAccents, .hats = 0.9f, .drive = 1.1f, .doubledLead = true,
         .widePads = true, .pad = 0.7f, .brightFrom = 0.9f, .brightTo = 1.0f, .wobble = 0.2f},
        {.from = 404, .to = 408, .chords = "Dm Esus4 E E", .beatsPerChord = 1, .arp = sixteenthArp,
         .accents = liftingAccents, .pad = 0.7f, .brightFrom = 0.6f, .brightTo = 1.0f},

        // Finale: the quiet drop on held chords, three swells that rebuild the track, the last
        // breakdown, and the peak a tone higher.
        {.from = 408, .to = 432, .chords = "Am9 Fmaj7 Cadd9", .beatsPerChord = 8, .arp = quarterArp,
         .melody = breakMelody, .accents = grooveAccents, .pad = 0.55f, .brightFrom = 0.15f, .brightTo = 0.45f,
         .wobble = 0.6f},
        {.from = 432, .to = 448, .chords = verse, .beatsPerChord = 2, .kick = fourOnTheFloor, .hat = offbeatHat,
         .bass = offbeatBass, .arp = eighthArp, .accents = grooveAccents, .hats = 0.5f, .drive = 0.6f, .pad = 0.55f,
         .brightFrom = 0.45f, .brightTo = 0.6f, .wobble = 0.6f},
        {.from = 448, .to = 468, .chords = verse, .beatsPerChord = 2, .kick = fourOnTheFloor, .clap = backbeat,
         .hat = shuffleHat, .bass = bouncingBass, .arp = sixteenthArp, .melody = verseMelody,
         .accents = grooveAccents, .hats = 0.65f, .drive = 0.85f, .pad = 0.6f, .brightFrom = 0.6f, .brightTo = 0.75f,
         .wobble = 0.4f},
        {.from = 468, .to = 472, .chords = "F G", .beatsPerChord = 2, .kick = fourOnTheFloor, .hat = sixteenthHat,
         .bass = eighthBass, .arp = risingArp, .accents = liftingAccents, .hats = 0.7f, .pad = 0.6f,
         .brightFrom = 0.6f, .brightTo = 0.9f},
        {.from = 472, .to = 484, .chords = theme, .kick = fourOnTheFloor, .fill = phraseFill, .clap = backbeat,
         .hat = sixteenthHat, .openHat = offbeatOpenHat, .bass = rollingBass, .arp = sixteenthArp,
         .melody = themeMelody, .accents = drivingAccents, .hats = 0.8f, .pad = 0.6f, .brightFrom = 0.8f,
         .brightTo = 0.9f, .wobble = 0.3f},
        {.from = 484, .to = 488, .chords = "Fmaj7", .arp = sparseArp, .pad = 0.75f, .brightFrom = 0.5f,
         .brightTo = 0.2f},
        {.from = 488, .to = 492, .chords = "Em F# G A", .beatsPerChord = 1, .hat = sixteenthHat, .arp = risingArp,
         .accents = liftingAccents, .hats = 0.8f, .pad = 0.6f, .brightFrom = 0.4f, .brightTo = 1.0f},
        {.from = 492, .to = 518, .chords = peakChords, .kick = fourOnTheFloor, .fill = phraseFill, .clap = backbeat,
         .hat = sixteenthHat, .openHat = offbeatOpenHat, .bass = rollingBass, .arp = risingArp,
         .melody = peakMelody, .stabs = peakStabs, .accents = drivingAccents, .hats = 0.9f, .drive = 1.1f, .doubledLead = true,
         .widePads = true, .pad = 0.7f, .brightFrom = 0.95f, .brightTo = 1.0f, .wobble = 0.2f, .transpose = 2},
        // The close in the lifted key: bVI and bVII resolve on B minor.
        {.from = 518, .to = 522, .chords = "G", .arp = eighthArp, .stabs = sparseStabs, .pad = 0.7f,
         .brightFrom = 0.7f, .brightTo = 0.5f},
        {.from = 522, .to = 526, .chords = "Asus4 A", .beatsPerChord = 2, .arp = quarterArp, .pad = 0.6f,
         .brightFrom = 0.5f, .brightTo = 0.4f},
        {.from = 526, .to = 542, .chords = "Bm"},
    };
    // clang-format on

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
        {Kind::Roll, 172.0, 8.0, 0.6f},
        {Kind::PitchRiser, 172.0, 8.0, 0.8f},
        {Kind::Hit, 180.0},
        {Kind::Roll, 200.0, 4.0, 0.8f},
        {Kind::Riser, 200.0, 4.0, 0.8f},
        {Kind::Hit, 204.0},
        {Kind::Riser, 240.0, 4.0, 0.7f},
        {Kind::Roll, 242.0, 2.0, 0.7f},
        {Kind::Roll, 268.0, 8.0, 0.9f},
        {Kind::Riser, 268.0, 8.0, 0.7f},
        {Kind::PitchRiser, 272.0, 4.0, 0.8f},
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
        {Kind::Roll, 316.0, 4.0, 0.65f},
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
        {Kind::PitchRiser, 488.0, 4.0, 1.0f},
        {Kind::Swell, 492.0, 0.0, 0.9f},
        {Kind::FinalChord, 526.0, 5.0, 0.9f},
    };
    return show;
}

}  // namespace vorna::music
