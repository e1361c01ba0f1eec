#include "Arrangement.h"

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
    std::sort(notes.begin(), notes.end(), [](const NoteEvent& a, const NoteEvent& b) { return a.beat < b.beat; });
    return notes;
}

}  // namespace

TEST(Arrangement, PatternsPlaceOneStepPerSixteenthFromThePartStart)
{
    Arrangement arrangement;
    arrangement.parts = {
        {.from = 40, .to = 48, .chords = "Am F", .kick = "x...x...x...x...", .hat = "..o.", .pad = 0.5f}};
    const Score score = expand(arrangement);

    const auto kicks = notesOf(score, Instrument::Kick);
    ASSERT_EQ(kicks.size(), 8u);
    for (std::size_t i = 0; i < kicks.size(); ++i) {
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
    arrangement.parts = {{.from = 0, .to = 8, .chords = "G", .bass = "r---o.f.", .brightFrom = 0.0f, .brightTo = 1.0f}};
    const auto bass = notesOf(expand(arrangement), Instrument::Bass);
    ASSERT_EQ(bass.size(), 12u);  // three notes per two-beat pattern, four times
    EXPECT_EQ(bass[0].note, 43.0f);  // G root
    EXPECT_NEAR(bass[0].length, 1.0, 0.05);  // a step and three holds
    EXPECT_EQ(bass[1].note, 55.0f);  // octave
    EXPECT_LT(bass[1].length, 0.25);
    EXPECT_EQ(bass[2].note, 50.0f);  // fifth
    EXPECT_FLOAT_EQ(bass[0].brightness, 0.0f);
    EXPECT_FLOAT_EQ(bass[6].brightness, 0.5f);  // beat 4 of 8
}

TEST(Arrangement, FillsPlayInTheLastBarOfEachFourBarPhrase)
{
    Arrangement arrangement;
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
    const Case cases[] = {
        {{.from = 12, .to = 16, .kick = "x..?"}, "'?'"},
        {{.from = 12, .to = 16, .bass = "r.q."}, "'q'"},
        {{.from = 12, .to = 16, .arp = "0.a."}, "'a'"},
        {{.from = 12, .to = 16, .chords = "Am Hm"}, "\"Hm\""},
        {{.from = 12, .to = 16, .chords = " "}, "no chords"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complaint);
        Arrangement arrangement;
        arrangement.parts = {c.part};
        try {
            expand(arrangement);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            const std::string text = error.what();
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
        return std::any_of(notes.begin(), notes.end(), [&](const NoteEvent& n) { return n.beat == beat; });
    };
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
    EXPECT_EQ(silenceStarts, (std::vector<double>{40.0, 275.75, 296.75, 315.75}));
    EXPECT_GE(score.lengthBeats, 534.0);
    for (const NoteEvent& note : score.notes) {
        EXPECT_LT(note.beat, 534.0) << "a note starts after the show has ended";
    }
}
