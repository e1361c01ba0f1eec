#include "timing/music/MusicPlayer.h"
#include "timing/music/OfflineMusic.h"

#include "Mp3Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using vorna::OfflineMusic;
using vorna::MusicLevel;
using vorna::testing::stereoTones;
using vorna::testing::TemporaryFolder;
using vorna::testing::writeMp3;

namespace {

constexpr int rate = 48000;
constexpr vorna::testing::Tone tone{1500.0, 0.6f};

// One second of silence, one of a tone, one of silence.
std::vector<float> silenceToneSilence()
{
    auto pcm = stereoTones(rate, 3 * rate, tone, tone);
    std::fill(pcm.begin(), pcm.begin() + 2 * rate, 0.0f);
    std::fill(pcm.begin() + 4 * rate, pcm.end(), 0.0f);
    return pcm;
}

class OfflineMusicTest : public ::testing::Test {
protected:
    OfflineMusicTest()
    {
        pcm = silenceToneSilence();
        writeMp3(folder.path() / vorna::musicFileName, pcm, rate);
    }

    TemporaryFolder folder;
    std::vector<float> pcm;
};

}  // namespace

TEST_F(OfflineMusicTest, GivesTheWholeDecodedTrack)
{
    OfflineMusic music({folder.path()});
    EXPECT_EQ(music.sampleRate(), rate);
    EXPECT_EQ(music.frames(), 3 * rate);
    std::vector<float> samples;
    music.read(0, music.frames(), samples);
    ASSERT_EQ(samples.size(), pcm.size());
    // At full scale, not at the playback volume.
    const auto loudest = std::max_element(samples.begin(), samples.end());
    EXPECT_NEAR(*loudest, tone.amplitude, 0.05f);
}

TEST(OfflineMusicPieces, ReadingForwardsAndBackAgainGivesTheSameSamples)
{
    // Long enough that reading its end lets go of its start.
    TemporaryFolder folder;
    writeMp3(folder.path() / vorna::musicFileName, stereoTones(rate, 12 * rate, tone, {440.0, 0.3f}), rate);
    std::vector<float> whole;
    OfflineMusic(std::vector{folder.path()}).read(0, 12 * rate, whole);

    OfflineMusic music({folder.path()});
    // Pieces running past both ends, one far on, then back to the start.
    struct Piece {
        std::int64_t from, until;
    };
    for (const Piece p : {Piece{-100, 700}, Piece{700, 20000}, Piece{11 * rate, 12 * rate + 50}, Piece{0, 10}}) {
        std::vector<float> part;
        music.read(p.from, p.until, part);
        ASSERT_EQ(part.size(), static_cast<std::size_t>(p.until - p.from) * 2);
        for (std::int64_t f = p.from; f < p.until; ++f) {
            const bool inside = f >= 0 && f < music.frames();
            for (std::size_t c = 0; c < 2; ++c) {
                const float expected = inside ? whole[static_cast<std::size_t>(f) * 2 + c] : 0.0f;
                ASSERT_EQ(part[static_cast<std::size_t>(f - p.from) * 2 + c], expected) << "frame " << f;
            }
        }
    }
}

TEST_F(OfflineMusicTest, LevelIsMeasuredJustBeforeTheGivenTime)
{
    OfflineMusic music({folder.path()});
    MusicLevel reference;
    // What the live player would analyse a second and a half in: the window ending there, at
    // the playback volume.
    const std::size_t end = rate * 3 / 2;
    std::vector<float> window(pcm.begin() + static_cast<std::ptrdiff_t>(2 * (end - MusicLevel::windowFrames)),
                              pcm.begin() + static_cast<std::ptrdiff_t>(2 * end));
    for (float& sample : window) {
        sample *= vorna::MusicPlayer::volume;
    }
    const float expected = reference.measure(window);
    ASSERT_GT(expected, 0.1f);
    EXPECT_NEAR(music.spectrumLevelAt(1.5), expected, 0.03f * expected);

    struct Case {
        double seconds;
        const char* what;
    };
    for (const Case c : {Case{-1.0, "before the track"}, Case{0.0, "at the start"}, Case{0.5, "in silence"},
                         Case{2.5, "in the closing silence"}, Case{60.0, "after the end"}}) {
        EXPECT_LT(music.spectrumLevelAt(c.seconds), 1e-3f) << c.what;
    }
    // The window lies before the time: just after the tone starts it has barely begun.
    EXPECT_LT(music.spectrumLevelAt(1.0 + 16.0 / rate), 0.2f * expected);
    EXPECT_GT(music.spectrumLevelAt(1.0 + 256.0 / rate), 0.5f * expected);
}
