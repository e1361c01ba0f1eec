/*
 * Plays a decoded track through AudioOutput and compares what it reports having sent out with the
 * samples of that track. The fixture encodes ten seconds of tones, decodes them completely and
 * keeps a view of the result as the reference. The tests start playback, poll until the position
 * has moved far enough, and pause before comparing, since position and output keep changing while
 * the device runs.
 */
#include "platform/audio/AudioOutput.h"
#include "platform/audio/DecodedTrack.h"

#include "Eventually.h"
#include "Mp3Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using vorna::audio::AudioOutput;
using vorna::audio::DecodedTrack;
using namespace vorna::testing;

namespace {

constexpr int rate = 44100;
constexpr std::size_t window = 256;

class AudioOutputTest : public ::testing::Test {
protected:
    // A driver already chosen in the environment is kept, as setenv is told not to overwrite.
    // Waiting for the whole decode means that samples covers the full track before a test starts.
    AudioOutputTest()
    {
        // No sound card needed: the dummy driver consumes samples at the real-time pace.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        const auto file = folder.path() / "tones.mp3";
        writeMp3(file, stereoTones(rate, 10 * rate, {440.0, 0.5f}, {1000.0, 0.7f}), rate);
        track = std::make_unique<DecodedTrack>(file);
        samples = track->waitUntilDecoded();
    }

    // After a pause the callback is idle: the latest output must be the frames just before the
    // play position, scaled by the volume.
    void expectLatestOutputEndsAt(const AudioOutput& output, std::int64_t position, float volume)
    {
        // A smaller position would make the unsigned subtraction below wrap.
        ASSERT_GE(position, static_cast<std::int64_t>(window));
        std::vector<float> latest(2 * window);
        output.latestOutput(latest);
        // Counts floats, two per frame: at position 11025 the window of 512 floats starts at 22050
        // - 512 = 21538.
        const std::size_t first = static_cast<std::size_t>(position) * 2 - latest.size();
        for (std::size_t i = 0; i < latest.size(); ++i) {
            ASSERT_FLOAT_EQ(latest[i], samples[first + i] * volume) << "sample " << i;
        }
    }

    TemporaryFolder folder;
    std::unique_ptr<DecodedTrack> track;
    // A view only: it is used while track, which decoded the samples, is alive.
    std::span<const float> samples;
};

}  // namespace

TEST_F(AudioOutputTest, PlayingAdvancesThePositionAndRecordsTheOutput)
{
    for (const float volume : {1.0f, 0.8f, 0.0f}) {
        SCOPED_TRACE(volume);
        AudioOutput output(*track);
        output.setVolume(volume);
        EXPECT_EQ(output.position(), 0);
        output.play();
        std::int64_t last = 0;
        ASSERT_TRUE(eventually([&] {
            // The condition runs repeatedly, so last lets every poll check that the position never
            // falls. Success needs a quarter of a second, 11025 frames.
            const std::int64_t now = output.position();
            EXPECT_GE(now, last) << "the play position went back";
            last = now;
            return now >= rate / 4;
        }));
        output.pause();
        expectLatestOutputEndsAt(output, output.position(), volume);
    }
}

TEST_F(AudioOutputTest, SeekJumpsWhilePausedAndWhilePlaying)
{
    AudioOutput output(*track);
    output.seek(3 * rate);
    EXPECT_EQ(output.position(), 3 * rate);
    output.play();
    // The seek alone already gives 3 * rate, so only a strictly greater position proves that
    // frames were played.
    ASSERT_TRUE(eventually([&] { return output.position() > 3 * rate; }));

    output.seek(7 * rate);
    ASSERT_TRUE(eventually([&] { return output.position() > 7 * rate; }));
    output.pause();
    EXPECT_LT(output.position(), 9 * rate) << "a seek during playback was lost";
    expectLatestOutputEndsAt(output, output.position(), 1.0f);
}

TEST_F(AudioOutputTest, StopsAtTheEndOfTheTrackWithSilence)
{
    AudioOutput output(*track);
    output.seek(-5);
    EXPECT_EQ(output.position(), 0);
    // Targets outside the track are clamped: -5 gives 0, and 100 past the end gives the length.
    output.seek(track->lengthFrames() + 100);
    EXPECT_EQ(output.position(), track->lengthFrames());

    output.seek(track->lengthFrames() - 100);
    output.play();
    ASSERT_TRUE(eventually([&] { return output.position() == track->lengthFrames(); }));
    std::vector<float> latest(2 * window);
    // Reaching the end is not enough: the window of 256 frames may still hold the last of the
    // track until silence has replaced all of it.
    ASSERT_TRUE(eventually([&] {
        output.latestOutput(latest);
        return std::all_of(latest.begin(), latest.end(), [](float s) { return s == 0.0f; });
    }));
    EXPECT_EQ(output.position(), track->lengthFrames());
}
