#include "Chord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

using vorna::music::Chord;

TEST(Chord, VoicesChordsCloseInThePadRegisterWithTheRootInTheBass)
{
    struct Case {
        const char* name;
        std::vector<float> voicing;
        float bass;
    };
    const Case cases[] = {
        {"Am", {57, 60, 64}, 33},           // A C E
        {"F", {57, 60, 65}, 41},            // A C F
        {"G", {55, 59, 62}, 43},            // G B D: the root is the register's lowest note
        {"E7", {56, 59, 62, 64}, 40},       // G# B D E
        {"Bb", {58, 62, 65}, 34},           // Bb D F
        {"F#m", {57, 61, 66}, 42},          // A C# F#
        {"Dsus4", {57, 62, 67 - 12}, 38},   // G A D
        {"Fmaj7", {57, 60, 64, 65}, 41},    // A C E F
        {"Am9", {55, 57, 59, 60, 64}, 33},  // G A B C E
        {"Cadd9", {55, 60, 62, 64}, 36},    // G C D E
        {"Gsus2", {55, 57, 62}, 43},        // G A D
        {"Dm7", {57, 60, 62, 65}, 38},      // A C D F
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chord chord = Chord::parse(c.name);
        std::vector<float> expected = c.voicing;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(chord.voicing(), expected);
        EXPECT_EQ(chord.bassRoot(), c.bass);
    }
}

TEST(Chord, TonesClimbThroughOctaves)
{
    const Chord chord = Chord::parse("Am");
    EXPECT_EQ(chord.tone(0), 57.0f);
    EXPECT_EQ(chord.tone(2), 64.0f);
    EXPECT_EQ(chord.tone(3), 69.0f);
    EXPECT_EQ(chord.tone(7), 84.0f);  // C two octaves up
    EXPECT_EQ(chord.tone(-1), 52.0f);
}

TEST(Chord, UnreadableNamesAreRejectedByName)
{
    for (const char* name : {"", "H", "Amaj9", "c", "A#m7b5", "Ammaj7", "Amsus4", "Fmaj"}) {
        SCOPED_TRACE(name);
        try {
            Chord::parse(name);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            const std::string quoted = std::string("\"") + name + "\"";
            EXPECT_NE(std::string(error.what()).find(quoted), std::string::npos) << error.what();
        }
    }
}

TEST(Chord, VoicesLeadToTheNearestInversionAndStayInTheirRegister)
{
    // Am to F keeps the common tones A and C and moves E up a step to F.
    const Chord am = Chord::parse("Am");
    EXPECT_EQ(Chord::parse("F").voicingNear(am.voicing()), (std::vector<float>{57, 60, 65}));
    EXPECT_EQ(am.voicingNear({}), am.voicing());

    // Round and round a loop the voices move by small steps and never drift out of the register.
    std::vector<float> previous;
    for (int turn = 0; turn < 8; ++turn) {
        for (const char* name : {"Am9", "Fmaj7", "C", "G", "Dm7", "Esus4", "E"}) {
            SCOPED_TRACE(name);
            const std::vector<float> voicing = Chord::parse(name).voicingNear(previous);
            EXPECT_GE(voicing.front(), 52.0f);
            EXPECT_LE(voicing.back(), 79.0f);
            if (!previous.empty()) {
                EXPECT_LE(std::fabs(voicing.back() - previous.back()), 5.0f) << "the top voice leaps";
            }
            previous = voicing;
        }
    }
}

TEST(Chord, TransposingMovesVoicingAndBassAlike)
{
    const Chord lifted = Chord::parse("Am").transposed(2);
    EXPECT_EQ(lifted.voicing(), (std::vector<float>{59, 62, 66}));
    EXPECT_EQ(lifted.bassRoot(), 35.0f);
}
