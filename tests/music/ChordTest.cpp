#include "Chord.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        {"Am", {57, 60, 64}, 33},      // A C E
        {"F", {57, 60, 65}, 41},       // A C F
        {"G", {55, 59, 62}, 43},       // G B D: the root is the register's lowest note
        {"E7", {56, 59, 62, 64}, 40},  // G# B D E
        {"Bb", {58, 62, 65}, 34},
        {"F#m", {57, 61, 66}, 42},
        {"Dsus4", {57, 62, 67 - 12}, 38},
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
    for (const char* name : {"", "H", "Amaj9", "c", "A#m7b5"}) {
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
