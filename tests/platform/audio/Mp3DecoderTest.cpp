/*
 * Encodes known tones to MP3 files in a temporary folder and checks what Mp3Decoder and
 * DecodedTrack make of them. Exact frame counts and phase show that the silence and padding added
 * by encoding are gone. Comparing a seek or a background decode with one straight decode of the
 * same file shows that every route yields the same samples. Output is interleaved stereo whatever
 * the file holds, so a buffer has two floats per frame.
 */
#include "platform/audio/DecodedTrack.h"
#include "platform/audio/Mp3Decoder.h"

#include "Mp3Fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

using vorna::audio::DecodedTrack;
using vorna::audio::Mp3Decoder;
using namespace vorna::testing;

namespace {

// Mean product of one channel of interleaved stereo with a sine in phase with the encoded one:
// half the amplitude when the channel holds that tone at the same place, about 0 otherwise.
double correlation(std::span<const float> samples, int channel, double hertz, int rate)
{
    // There must be at least one frame, or the mean divides zero by zero.
    const std::size_t frames = samples.size() / 2;
    double sum = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        // A tone of amplitude 0.5 in phase averages 0.5 * sin², which is 0.25; a shift in time
        // lowers that.
        sum += samples[2 * i + channel] * std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(i) / rate);
    }
    return sum / static_cast<double>(frames);
}

std::vector<float> leftChannel(const std::vector<float>& stereo)
{
    std::vector<float> mono(stereo.size() / 2);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        mono[i] = stereo[2 * i];
    }
    return mono;
}

class Mp3DecoderTest : public ::testing::Test {
protected:
    std::filesystem::path makeMp3(int rate, std::size_t frames, vorna::testing::Tone left, vorna::testing::Tone right,
                                  int channels = 2)
    {
        // The running number keeps files apart when one test makes several.
        const auto file = folder.path() / ("tone" + std::to_string(count++) + ".mp3");
        const auto pcm = stereoTones(rate, frames, left, right);
        // For a mono file only the left tone is encoded and the right one has no effect.
        writeMp3(file, channels == 1 ? leftChannel(pcm) : pcm, rate, channels);
        return file;
    }

    TemporaryFolder folder;
    int count = 0;
};

}  // namespace

TEST_F(Mp3DecoderTest, LengthAndRateAreExact)
{
    struct Case {
        int rate;
        std::size_t frames;
        int channels;
    };
    // None of these lengths fills whole MP3 frames, which hold 1152 samples, or 576 at 22050 Hz;
    // 1000 is even less than one. A decoder that counted whole frames would report too many.
    const Case cases[] = {{44100, 44100, 2}, {48000, 12345, 2}, {32000, 1000, 2}, {22050, 30000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rate << " Hz, " << c.frames << " frames, " << c.channels << " ch");
        Mp3Decoder decoder(makeMp3(c.rate, c.frames, {440.0, 0.5f}, {440.0, 0.5f}, c.channels));
        EXPECT_EQ(decoder.sampleRate(), c.rate);
        EXPECT_EQ(decoder.lengthFrames(), static_cast<std::int64_t>(c.frames));
        // Two floats per frame for mono as well: 30000 frames give 60000.
        EXPECT_EQ(decoder.decodeAll().size(), c.frames * 2);
    }
}

TEST_F(Mp3DecoderTest, ChannelsKeepTheirTonesInPlace)
{
    const int rate = 44100;
    Mp3Decoder decoder(makeMp3(rate, 2 * rate, {440.0, 0.5f}, {1000.0, 0.5f}));
    const auto pcm = decoder.decodeAll();
    // In phase with the encoded sines: the decoder trimmed the encoder's delay exactly.
    EXPECT_NEAR(correlation(pcm, 0, 440.0, rate), 0.25, 0.015);
    EXPECT_NEAR(correlation(pcm, 1, 1000.0, rate), 0.25, 0.015);
    // Over two seconds both tones complete whole periods, so their product averages out to zero
    // unless one channel leaks into the other.
    EXPECT_NEAR(correlation(pcm, 0, 1000.0, rate), 0.0, 0.002);
    EXPECT_NEAR(correlation(pcm, 1, 440.0, rate), 0.0, 0.002);
}

TEST_F(Mp3DecoderTest, MonoComesOutOnBothChannels)
{
    const int rate = 22050;
    Mp3Decoder decoder(makeMp3(rate, rate, {300.0, 0.5f}, {}, 1));
    const auto pcm = decoder.decodeAll();
    for (std::size_t i = 0; i < pcm.size(); i += 2) {
        // Exact equality is right here, since both outputs must be copies of one decoded channel.
        ASSERT_EQ(pcm[i], pcm[i + 1]) << "frame " << i / 2;
    }
    EXPECT_NEAR(correlation(pcm, 0, 300.0, rate), 0.25, 0.015);
}

TEST_F(Mp3DecoderTest, SeekLandsOnTheFrame)
{
    const auto file = makeMp3(44100, 44100, {440.0, 0.5f}, {660.0, 0.25f});
    const auto whole = Mp3Decoder(file).decodeAll();
    // Covers the start, the last sample of the first 1152-sample MP3 frame, a place well inside,
    // and the last frame, after which only two floats remain.
    for (const std::int64_t frame : {0, 1, 1151, 20000, 44099}) {
        SCOPED_TRACE(frame);
        Mp3Decoder decoder(file);
        decoder.seek(frame);
        const auto rest = decoder.decodeAll();
        ASSERT_EQ(rest.size(), whole.size() - static_cast<std::size_t>(frame) * 2);
        // The size check above covers the rest of the track; comparing up to 4096 floats is enough
        // to expose a wrong landing place or a decoder not yet settled after the seek.
        for (std::size_t i = 0; i < std::min<std::size_t>(rest.size(), 4096); ++i) {
            ASSERT_NEAR(rest[i], whole[static_cast<std::size_t>(frame) * 2 + i], 1e-6f) << "sample " << i;
        }
    }
}

TEST_F(Mp3DecoderTest, ReadStopsAtTheEnd)
{
    Mp3Decoder decoder(makeMp3(44100, 5000, {440.0, 0.5f}, {440.0, 0.5f}));
    std::vector<float> block(2 * 4096);
    // The result counts frames, not floats: 5000 = 4096 + 904, and then 0 for the end, which is
    // not an error.
    EXPECT_EQ(decoder.read(block), 4096u);
    EXPECT_EQ(decoder.read(block), 904u);
    EXPECT_EQ(decoder.read(block), 0u);
}

TEST_F(Mp3DecoderTest, FailuresNameTheFile)
{
    const auto text = folder.path() / "notes.mp3";
    std::ofstream(text) << "These are not MPEG audio frames.\n";
    // Three ways to fail: no such file, a file without MPEG audio, and a folder in place of a
    // file.
    for (const auto& file : {folder.path() / "missing.mp3", text, folder.path()}) {
        SCOPED_TRACE(file);
        try {
            Mp3Decoder decoder(file);
            // Reached only if the constructor did not throw.
            ADD_FAILURE() << "opened";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
}

TEST_F(Mp3DecoderTest, BackgroundTrackMatchesDecodingAtOnce)
{
    const auto file = makeMp3(48000, 100000, {440.0, 0.5f}, {1000.0, 0.3f});
    const auto expected = Mp3Decoder(file).decodeAll();
    DecodedTrack track(file);
    EXPECT_EQ(track.sampleRate(), 48000);
    // Rate and length are asked for before waiting, so they must be right without the decode
    // having finished.
    EXPECT_EQ(track.lengthFrames(), 100000);
    const auto decoded = track.waitUntilDecoded();
    EXPECT_EQ(track.decodedFrames(), 100000);
    // The sizes must agree first, because std::equal takes its length from decoded alone and would
    // read past a shorter expected.
    ASSERT_EQ(decoded.size(), expected.size());
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), expected.begin()));
}
