/*
 * Checks how expand turns an Arrangement, whose parts are written as short pattern strings, into a
 * Score of timed notes. Small hand-made parts pin down the pattern, melody, chord and cue rules,
 * and two tests expand the real show and hold it against its cut beats and its structure. Between
 * expand and the checks stands notesOf, which picks out one instrument in beat order. Beats count
 * from the start of the show, not of the part, one pattern step is a quarter of a beat, and
 * pitches are MIDI note numbers.
 */
#include "Arrangement.h"
#include "BlockRepetition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vorna::music;

namespace {

std::vector<NoteEvent> notesOf(const Score& score, Instrument instrument)
{
    std::vector<NoteEvent> notes;
    std::copy_if(score.notes.begin(), score.notes.end(), std::back_inserter(notes),
                 [&](const NoteEvent& note) { return note.instrument == instrument; });
    // Only the beat is compared and std::sort is not stable, so notes that start together, such as
    // those of a chord, come out in no fixed order. Tests that look at a chord therefore sort its
    // pitches or use a sum or an absolute difference.
    std::sort(notes.begin(), notes.end(), [](const NoteEvent& a, const NoteEvent& b) { return a.beat < b.beat; });
    return notes;
}

}  // namespace

TEST(Arrangement, PatternsPlaceOneStepPerSixteenthFromThePartStart)
{
    Arrangement arrangement;
    // Eight beats are 32 steps, so the 16-step kick pattern plays twice with four hits each. The
    // hat's "o" is step 2 of 4, half a beat in, which puts the fourth hat at 40 + 3 + 0.5 = 43.5.
    arrangement.parts = {
        {.from = 40, .to = 48, .chords = "Am F", .kick = "x...x...x...x...", .hat = "..o.", .pad = 0.5f}};
    const Score score = expand(arrangement);

    const auto kicks = notesOf(score, Instrument::Kick);
    ASSERT_EQ(kicks.size(), 8u);
    for (std::size_t i = 0; i < kicks.size(); ++i) {
        // Exact equality works here because quarter beats have exact binary values.
        EXPECT_EQ(kicks[i].beat, 40.0 + static_cast<double>(i));
    }
    // A four-step pattern repeats every beat, on the second eighth.
    const auto hats = notesOf(score, Instrument::ClosedHat);
    ASSERT_EQ(hats.size(), 8u);
    EXPECT_EQ(hats[3].beat, 43.5);
    EXPECT_FLOAT_EQ(hats[3].velocity, 0.45f);

    // One chord per bar: Am from 40, F from 44, each as three pad notes held for the bar.
    const auto pads = notesOf(score, Instrument::Pad);
    ASSERT_EQ(pads.size(), 6u);
    EXPECT_EQ(pads[0].beat, 40.0);
    EXPECT_EQ(pads[3].beat, 44.0);
    EXPECT_EQ(pads[3].length, 4.0);
    std::vector<float> second = {pads[3].note, pads[4].note, pads[5].note};
    std::sort(second.begin(), second.end());
    EXPECT_EQ(second, (std::vector<float>{57, 60, 65}));
}

TEST(Arrangement, HeldStepsLengthenNotesAndBrightnessRampsAcrossThePart)
{
    Arrangement arrangement;
    // Eight steps last two beats, so the pattern runs four times. Note 6 opens the third run at
    // beat 4, where brightness is halfway from 0 to 1.
    arrangement.parts = {{.from = 0, .to = 8, .chords = "G", .bass = "r---o.f.", .brightFrom = 0.0f, .brightTo = 1.0f}};
    const auto bass = notesOf(expand(arrangement), Instrument::Bass);
    ASSERT_EQ(bass.size(), 12u);  // three notes per two-beat pattern, four times
    EXPECT_EQ(bass[0].note, 43.0f);  // G root
    EXPECT_NEAR(bass[0].length, 1.0, 0.05);  // a step and three holds
    EXPECT_EQ(bass[1].note, 55.0f);  // octave
    // A single step lasts 0.25 beats, and the note must end a little sooner so that repeated notes
    // stay separate.
    EXPECT_LT(bass[1].length, 0.25);
    EXPECT_EQ(bass[2].note, 50.0f);  // fifth
    EXPECT_FLOAT_EQ(bass[0].brightness, 0.0f);
    EXPECT_FLOAT_EQ(bass[6].brightness, 0.5f);  // beat 4 of 8
}

TEST(Arrangement, FillsPlayInTheLastBarOfEachFourBarPhrase)
{
    Arrangement arrangement;
    // The hits are on steps 12 and 15, which is 3 and 3.75 beats into the bar. Phrases count from
    // the part's start: the first runs from 40 to 56, its last bar begins at 52, and the hits fall
    // on 55 and 55.75. Counting from beat 0 would give other bars, since 40 is not a multiple of
    // 16.
    arrangement.parts = {{.from = 40, .to = 72, .fill = "............x..x"}};
    const auto snares = notesOf(expand(arrangement), Instrument::Snare);
    std::vector<double> beats;
    for (const NoteEvent& snare : snares) {
        beats.push_back(snare.beat);
    }
    EXPECT_EQ(beats, (std::vector<double>{55.0, 55.75, 71.0, 71.75}));
}

TEST(Arrangement, MistakesInTheDataNameThePart)
{
    struct Case {
        Part part;
        const char* complaint;
    };
    // Each part has one mistake, and the complaint must quote the offending piece or say what is
    // wrong. H is no note name here, "C#:2" lacks its octave, and a melody length must be present
    // and above zero. Leaving chords out is accepted, as the fill test does, but a blank string is
    // not.
    const Case cases[] = {
        {{.from = 12, .to = 16, .kick = "x..?"}, "'?'"},
        {{.from = 12, .to = 16, .bass = "r.q."}, "'q'"},
        {{.from = 12, .to = 16, .arp = "0.a."}, "'a'"},
        {{.from = 12, .to = 16, .chords = "Am Hm"}, "\"Hm\""},
        {{.from = 12, .to = 16, .chords = " "}, "no chords"},
        {{.from = 12, .to = 16, .melody = "E5:2 H4:2"}, "\"H4\""},
        {{.from = 12, .to = 16, .melody = "E5:2 C#:2"}, "\"C#\""},
        {{.from = 12, .to = 16, .melody = "E5"}, "\"E5\" needs a length"},
        {{.from = 12, .to = 16, .melody = "E5:0"}, "needs a length"},
        {{.from = 12, .to = 16, .stabs = "x.y."}, "'y'"},
        {{.from = 12, .to = 16, .accents = "X?"}, "'?'"},
        {{.from = 12, .to = 16, .beatsPerChord = 0}, "beats per chord"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complaint);
        Arrangement arrangement;
        arrangement.parts = {c.part};
        try {
            expand(arrangement);
            // Reached only when expand returns without throwing.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            const std::string text = error.what();
            // The part is identified by its beat range, so whoever edits the data can find it.
            EXPECT_NE(text.find("beats 12-16"), std::string::npos) << text;
            EXPECT_NE(text.find(c.complaint), std::string::npos) << text;
        }
    }
}

TEST(Arrangement, ShowCuesLandOnTheFlashBeats)
{
    const Score score = expand(showArrangement());
    const auto crashes = notesOf(score, Instrument::Crash);
    const auto stabs = notesOf(score, Instrument::Stab);
    const auto has = [](const std::vector<NoteEvent>& notes, double beat) {
        // Beats are compared exactly, so a cue at 367.33 must carry that very value; one worked
        // out as 367 + 1/3 would not be found.
        return std::any_of(notes.begin(), notes.end(), [&](const NoteEvent& n) { return n.beat == beat; });
    };
    // These beats and the stab beats below together cover all the beats at which the amplitude
    // track test expects a flash.
    for (double beat : {116.0, 180.0, 204.0, 276.0, 320.0, 376.0, 432.0, 472.0, 492.0}) {
        EXPECT_TRUE(has(crashes, beat)) << "no crash at " << beat;
    }
    for (double beat :
         {288.0, 291.0, 294.0, 297.0, 300.0, 304.0, 315.0, 316.0, 367.33, 368.0, 368.66, 369.33, 370.0, 370.66}) {
        EXPECT_TRUE(has(stabs, beat)) << "no stab at " << beat;
    }
    // The dead stop where the opening scene fades to black, and the sixteenths that drop out so
    // the cave's cut and accents land from nothing.
    std::vector<double> silenceStarts;
    for (const auto& silence : score.silences) {
        silenceStarts.push_back(silence.from);
    }
    // Comparing whole vectors also fixes the number and order of the silences. The last three
    // begin one sixteenth before 276, 297 and 316.
    EXPECT_EQ(silenceStarts, (std::vector<double>{40.0, 275.75, 296.75, 315.75}));
    EXPECT_GE(score.lengthBeats, 534.0);
    for (const NoteEvent& note : score.notes) {
        // Only the start is limited; a note may ring on past 534.
        EXPECT_LT(note.beat, 534.0) << "a note starts after the show has ended";
    }
}

TEST(Arrangement, MelodiesAreWrittenAsNotesWithLengthsRestsAndAccentsAndLoop)
{
    Arrangement arrangement;
    // Lengths are in sixteenths: 3 + 1 + 2 + 10 = 16, a loop of four beats. C#5 starts after four
    // of them, at 8 + 1 = 9, and the second Bb4 at 12 + 1.5 = 13.5, so its 2.5 beats reach 16.
    arrangement.parts = {{.from = 8, .to = 16, .melody = "E5:3 _:1 >C#5:2 Bb4:10", .transpose = 2}};
    const auto lead = notesOf(expand(arrangement), Instrument::Lead);
    ASSERT_EQ(lead.size(), 6u);             // the four-beat loop twice
    const float expected[] = {78, 75, 72};  // E5, C#5 and Bb4 lifted a tone
    for (std::size_t i = 0; i < lead.size(); ++i) {
        EXPECT_EQ(lead[i].note, expected[i % 3]) << i;
    }
    EXPECT_EQ(lead[1].beat, 9.0);  // after three sixteenths and a rest
    EXPECT_EQ(lead[3].beat, 12.0);
    EXPECT_NEAR(lead[0].length, 0.75, 0.05);
    EXPECT_GT(lead[1].velocity, lead[0].velocity);  // the accented note
    EXPECT_NEAR(lead[5].length, 2.5, 0.05);         // the held note, up to the part's end
}

TEST(Arrangement, ChordsChangeAtTheirOwnRateAndTheirVoicesMoveByStep)
{
    Arrangement arrangement;
    arrangement.parts = {{.from = 0, .to = 8, .chords = "Am F C G", .beatsPerChord = 2, .bass = "r...", .pad = 0.5f}};
    const Score score = expand(arrangement);
    const auto bass = notesOf(score, Instrument::Bass);
    ASSERT_EQ(bass.size(), 8u);
    // The bass goes straight to each chord's root, while the pads below move to the nearest
    // voicing.
    const float roots[] = {33, 33, 41, 41, 36, 36, 43, 43};  // A F C G, two beats each
    for (std::size_t i = 0; i < bass.size(); ++i) {
        EXPECT_EQ(bass[i].note, roots[i]) << "beat " << bass[i].beat;
    }
    const auto pads = notesOf(score, Instrument::Pad);
    ASSERT_EQ(pads.size(), 12u);
    for (const NoteEvent& pad : pads) {
        EXPECT_EQ(pad.length, 2.0);
    }
    // Am (A C E) to F keeps A and C and moves E up to F instead of jumping to a new position.
    std::vector<float> f = {pads[3].note, pads[4].note, pads[5].note};
    std::sort(f.begin(), f.end());
    EXPECT_EQ(f, (std::vector<float>{57, 60, 65}));
}

TEST(Arrangement, AccentMapsHatLevelAndDriveShapeTheVelocities)
{
    Arrangement arrangement;
    // The part is one beat long, so each pattern step gives at most one note. A dot in the accent
    // map does not mute its step but plays it at 0.5.
    arrangement.parts = {{.from = 0,
                          .to = 1,
                          .kick = "x...",
                          .hat = "xxxx",
                          .bass = "rrrr",
                          .arp = "0000",
                          .accents = "Xxo.",
                          .hats = 0.5f,
                          .drive = 0.5f}};
    const Score score = expand(arrangement);
    const auto hats = notesOf(score, Instrument::ClosedHat);
    const auto bass = notesOf(score, Instrument::Bass);
    const auto arp = notesOf(score, Instrument::Pluck);
    const auto kick = notesOf(score, Instrument::Kick);
    ASSERT_EQ(hats.size(), 4u);
    ASSERT_EQ(bass.size(), 4u);
    ASSERT_EQ(arp.size(), 4u);
    const float accents[] = {1.0f, 0.8f, 0.45f, 0.5f};
    for (std::size_t i = 0; i < 4; ++i) {
        // Hats and bass each carry one factor of 0.5, and the arp carries none. The first hat is
        // 0.8 * 0.5 * 1.0 = 0.4.
        EXPECT_FLOAT_EQ(hats[i].velocity, 0.8f * 0.5f * accents[i]);
        EXPECT_FLOAT_EQ(bass[i].velocity, 0.9f * 0.5f * accents[i]);
        EXPECT_FLOAT_EQ(arp[i].velocity, 0.55f * accents[i]);
    }
    ASSERT_EQ(kick.size(), 1u);
    EXPECT_FLOAT_EQ(kick[0].velocity, 0.4f);
}

TEST(Arrangement, PeakLayersAddStabsADoubledLeadAndWidePads)
{
    Arrangement arrangement;
    arrangement.parts = {{.from = 0,
                          .to = 4,
                          .chords = "Am",
                          .melody = "A4:16",
                          .stabs = "..x.",
                          .doubledLead = true,
                          .widePads = true,
                          .pad = 0.5f,
                          .wobble = 0.4f}};
    const Score score = expand(arrangement);
    const auto lead = notesOf(score, Instrument::Lead);
    ASSERT_EQ(lead.size(), 2u);
    // Both leads start on beat 0 in no fixed order, so only the octave between them is checked.
    EXPECT_EQ(std::abs(lead[0].note - lead[1].note), 12.0f);
    const auto stabs = notesOf(score, Instrument::Stab);
    EXPECT_EQ(stabs.size(), 4u * 3u);  // every beat's third sixteenth, a triad each
    EXPECT_EQ(stabs[0].beat, 0.5);
    const auto pads = notesOf(score, Instrument::Pad);
    // The triad plus two extra notes, one panned to each side.
    ASSERT_EQ(pads.size(), 5u);
    int left = 0, right = 0;
    for (const NoteEvent& pad : pads) {
        EXPECT_FLOAT_EQ(pad.wobble, 0.4f);
        left += pad.pan < -0.5f;
        right += pad.pan > 0.5f;
    }
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);
}

TEST(Arrangement, APitchedRiserClimbsOnTheChordAndStopsABreathEarly)
{
    Arrangement arrangement;
    arrangement.parts = {{.from = 0, .to = 8, .chords = "F"}};
    arrangement.cues = {{Cue::Kind::PitchRiser, 4.0, 4.0, 0.8f}};
    const auto sweeps = notesOf(expand(arrangement), Instrument::Sweep);
    ASSERT_EQ(sweeps.size(), 3u);
    for (const NoteEvent& sweep : sweeps) {
        EXPECT_EQ(sweep.beat, 4.0);
        // The cue lasts four beats, but the notes stop a sixteenth before beat 8.
        EXPECT_EQ(sweep.length, 3.75);
    }
    // The F voicing 57, 60, 65 an octave lower, 12 less for each of three notes. The sum does not
    // depend on their order.
    EXPECT_EQ(sweeps[0].note + sweeps[1].note + sweeps[2].note, 57.0f + 60.0f + 65.0f - 36.0f);
}

TEST(Arrangement, TheShowRarelyRepeatsItselfAndKeepsItsPeakLayerForThePeaks)
{
    Score score = expand(showArrangement());
    // expand may return a longer score. Cutting it to the show's length gives 534 / 8 = 66.75,
    // hence 67 blocks, and keeps a tail from being counted.
    score.lengthBeats = 534.0;
    // Before the score was composed 13 of the 67 eight-beat blocks were 80 % copies of an earlier one.
    EXPECT_LE(measureRepetition(score, 8.0, 0.8).nearCopies.size(), 6u);

    // Stabs off the cues, i.e. the peak layer, play in the halo and the finale's peak only.
    const double peaks[][2] = {{376, 404}, {492, 518}};
    for (const NoteEvent& stab : notesOf(score, Instrument::Stab)) {
        // A note does not record whether a cue or a pattern made it, so length tells them apart:
        // stabs from 0.15 to 0.25 beats count as the peak layer. A cue stab given such a length
        // would fail outside the peaks.
        const bool onCue = stab.length > 0.25 || stab.length < 0.15;
        const bool inPeak = std::any_of(std::begin(peaks), std::end(peaks),
                                        [&](const auto& peak) { return stab.beat >= peak[0] && stab.beat < peak[1]; });
        EXPECT_TRUE(onCue || inPeak || stab.beat >= 518.0) << "a peak stab at beat " << stab.beat;
    }
    // The breakdowns before the greetings, the halo and the finale's peak drop kick and bass.
    for (const auto& [from, to] : {std::pair{188.0, 204.0}, std::pair{360.0, 372.0}, std::pair{484.0, 492.0}}) {
        for (Instrument instrument : {Instrument::Kick, Instrument::Bass}) {
            for (const NoteEvent& note : notesOf(score, instrument)) {
                // The range excludes its end, so kick and bass may return exactly on 204, 372 or
                // 492.
                EXPECT_FALSE(note.beat >= from && note.beat < to)
                    << "instrument " << static_cast<int>(instrument) << " plays at " << note.beat;
            }
        }
    }
}
