// Checks the soundtrack that the build generated, decoded the way the player will decode it.

#include "Arrangement.h"
#include "LoudnessProfile.h"
#include "Mastering.h"
#include "OctaveBands.h"
#include "OnsetStrength.h"
#include "SampleTime.h"

#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vorna::music;

namespace {

constexpr double showEnd = 534.0;
// The body of the show: after the intro, before the closing chord.
constexpr double bodyFrom = 60.0;
constexpr double bodyTo = 518.0;
static_assert(samplesPerBeat % BandEnergy::hop == 0);

StereoBuffer decode(const std::string& path)
{
    if (mpg123_init() != MPG123_OK) {
        throw std::runtime_error("mpg123_init failed");
    }
    int error = 0;
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> handle(mpg123_new(nullptr, &error), [](mpg123_handle* h) {
        mpg123_close(h);
        mpg123_delete(h);
    });
    if (!handle) {
        throw std::runtime_error("mpg123_new failed");
    }
    mpg123_format_none(handle.get());
    mpg123_format(handle.get(), sampleRate, MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open(handle.get(), path.c_str()) != MPG123_OK) {
        throw std::runtime_error("cannot open " + path + ": " + mpg123_strerror(handle.get()));
    }
    StereoBuffer audio;
    std::vector<float> chunk(16384);
    for (;;) {
        std::size_t bytes = 0;
        const int result = mpg123_read(handle.get(), chunk.data(), chunk.size() * sizeof(float), &bytes);
        for (std::size_t i = 0; i + 1 < bytes / sizeof(float); i += 2) {
            audio.left.push_back(chunk[i]);
            audio.right.push_back(chunk[i + 1]);
        }
        if (result == MPG123_DONE) {
            break;
        }
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
            throw std::runtime_error("cannot decode " + path + ": " + mpg123_strerror(handle.get()));
        }
    }
    return audio;
}

class Soundtrack : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        audio_ = std::make_unique<StereoBuffer>(decode(VORNA_SOUNDTRACK_FILE));
        BandEnergy bands = measureBands(*audio_);
        lowEnergy_ = std::move(bands.low);
        highEnergy_ = std::move(bands.high);
        flux_ = measureFlux(*audio_);
    }
    static void TearDownTestSuite() { audio_.reset(); }

    static double onset(const std::vector<double>& energy, double beat) { return onsetStrength(energy, beat); }

    static double rmsDecibels(double fromBeat, double toBeat)
    {
        const auto from = static_cast<std::size_t>(beatToSample(fromBeat));
        const auto to = std::min(static_cast<std::size_t>(beatToSample(toBeat)), audio_->frames());
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i) {
            sum += audio_->left[i] * audio_->left[i] + audio_->right[i] * audio_->right[i];
        }
        return 10.0 * std::log10(sum / (2.0 * static_cast<double>(to - from)) + 1e-20);
    }

    static double median(std::vector<double> values)
    {
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
        return values[values.size() / 2];
    }

    static std::unique_ptr<StereoBuffer> audio_;
    static std::vector<double> lowEnergy_, highEnergy_, flux_;
};

std::unique_ptr<StereoBuffer> Soundtrack::audio_;
std::vector<double> Soundtrack::lowEnergy_, Soundtrack::highEnergy_, Soundtrack::flux_;

}  // namespace

TEST_F(Soundtrack, LastsTheShowPlusAShortTail)
{
    const double seconds = static_cast<double>(audio_->frames()) / sampleRate;
    const double showSeconds = showEnd * 0.48;
    EXPECT_GE(seconds, showSeconds + 1.0);
    EXPECT_LE(seconds, showSeconds + 10.0);
    // The tail fades out instead of stopping mid-sound.
    EXPECT_LT(rmsDecibels(static_cast<double>(audio_->frames()) / samplesPerBeat - 1.0,
                          static_cast<double>(audio_->frames()) / samplesPerBeat),
              -55.0);
}

TEST_F(Soundtrack, NeverClipsAndUsesTheRange)
{
    float peak = 0.0f;
    for (std::size_t i = 0; i < audio_->frames(); ++i) {
        peak = std::max({peak, std::fabs(audio_->left[i]), std::fabs(audio_->right[i])});
    }
    EXPECT_LT(peak, 0.999f);
    EXPECT_GT(peak, 0.6f);
}

TEST_F(Soundtrack, IsAsLoudAsStreamedMusic)
{
    const double loudness = integratedLoudness(*audio_);
    EXPECT_NEAR(loudness, -14.0, 1.0);
}

TEST_F(Soundtrack, PulsesAt125BpmOnTheShowsBeatGridWhereTheDrumsPlay)
{
    const double drumSections[][2] = {{44, 108}, {116, 172}, {204, 236}, {244, 268}, {320, 364},
                                      {376, 404}, {432, 468}, {472, 488}, {492, 518}};
    for (const auto& section : drumSections) {
        SCOPED_TRACE(testing::Message() << "beats " << section[0] << "-" << section[1]);
        std::vector<double> onBeat, offBeat;
        for (double beat = section[0] + 1.0; beat < section[1]; beat += 1.0) {
            onBeat.push_back(onset(lowEnergy_, beat));
            for (double between : {0.25, 0.5, 0.75}) {
                offBeat.push_back(onset(lowEnergy_, beat + between));
            }
        }
        // Typically the kick's rise is about the section's average energy, and at least twice
        // what the bass and hats add on the sixteenths between the beats.
        EXPECT_GT(median(onBeat), 0.5);
        EXPECT_GT(median(onBeat), 2.0 * median(offBeat));
    }
}

TEST_F(Soundtrack, AccentsWhereTheShowFlashes)
{
    const double accents[] = {116, 180, 204, 276, 288, 291, 294, 297, 300, 304, 315, 316, 320,
                              367.33, 368, 368.66, 369.33, 370, 370.66, 376, 432, 472, 492};
    for (double beat : accents) {
        SCOPED_TRACE(testing::Message() << "beat " << beat);
        EXPECT_GT(onset(highEnergy_, beat), 1.0);
        // Compared with the beats around it that carry no accent of their own.
        EXPECT_GT(accentContrast(highEnergy_, beat, accents), 2.0);
    }
}

TEST_F(Soundtrack, CutsAndAccentsAttackHarderThanTheBeatsAroundThem)
{
    // Across the whole spectrum, not only where the crashes live: over a four-on-the-floor kick
    // or a snare roll an accent must still rise well above its neighbours' attacks.
    const double beats[] = {180, 276, 291, 297, 315, 316, 320, 368.66, 369.33, 370.66, 432};
    for (double beat : beats) {
        EXPECT_GT(fluxContrast(flux_, beat), 1.6) << "beat " << beat;
    }
}

TEST_F(Soundtrack, StopsDeadAtTheFirstCutAndDropsQuietAtTheFinale)
{
    EXPECT_GT(rmsDecibels(38.0, 39.9), -35.0);
    EXPECT_LT(rmsDecibels(40.03, 40.97), -60.0);
    EXPECT_GT(rmsDecibels(41.5, 44.0), -40.0);
    EXPECT_LT(rmsDecibels(409.0, 431.0), rmsDecibels(380.0, 404.0) - 6.0);
    // The closing chord sounds and dies away by the end of the show.
    EXPECT_GT(rmsDecibels(526.0, 528.0), -30.0);
    EXPECT_LT(rmsDecibels(534.0, 536.0), rmsDecibels(526.0, 528.0) - 20.0);
}

TEST_F(Soundtrack, TruePeakStaysUnderMinusOneDecibelAfterEncoding)
{
    // Inter-sample peaks of the decoded file, the ones a player's resampler or a second codec meets.
    EXPECT_LE(measureLoudness(*audio_).truePeak, -1.0);
}

TEST_F(Soundtrack, LoudnessFollowsTheShowsEnergyCurve)
{
    // Breakdowns, lean verses and peaks: 3 s loudness over the body of the show spreads by at least
    // 3 dB between its 25th and 90th percentiles (it was 2.5 dB when every section sat at one level).
    const ShortTermLoudness shortTerm = measureShortTermLoudness(*audio_, samplesPerBeat / 4);
    std::vector<double> body;
    const double windowBeats = 3.0 * sampleRate / static_cast<double>(samplesPerBeat);
    for (std::size_t i = 0; i < shortTerm.values.size(); ++i) {
        const double end = static_cast<double>(shortTerm.firstEnd + i * shortTerm.hopFrames) / samplesPerBeat;
        if (end - windowBeats >= bodyFrom - 1e-9 && end <= bodyTo + 1e-9) {
            body.push_back(shortTerm.values[i]);
        }
    }
    ASSERT_GT(body.size(), 1000u);
    EXPECT_GE(percentile(body, 0.9) - percentile(body, 0.25), 3.0);
    // The halo and the finale's peak are the loudest stretches, the breakdowns before them far quieter.
    for (const auto& [peak, breakdown] : {std::pair{std::pair{380.0, 404.0}, std::pair{360.0, 368.0}},
                                          std::pair{std::pair{496.0, 518.0}, std::pair{484.0, 488.0}}}) {
        EXPECT_GT(rmsDecibels(peak.first, peak.second), rmsDecibels(breakdown.first, breakdown.second) + 4.0);
        EXPECT_GT(rmsDecibels(peak.first, peak.second), rmsDecibels(116.0, 132.0));  // the tube's lean opening
    }
}

TEST_F(Soundtrack, TheTopEndFallsAwayLikeAMixedTrack)
{
    // Octave bands against 1 kHz over the show; mixed club tracks fall to roughly -8..-12 dB at 8 kHz and
    // -15..-20 dB at 16 kHz (this track had -3.0 and -4.3 with unfiltered white-noise hats).
    const auto bands = octaveBalance(*audio_, 0, static_cast<std::size_t>(beatToSample(showEnd)));
    EXPECT_LE(bands[8], -8.0);
    EXPECT_LE(bands[9], -12.0);
    // Not by hollowing out the middle: the 2 and 4 kHz octaves, where leads and plucks speak, stay near.
    EXPECT_GE(bands[6], -6.0);
    EXPECT_GE(bands[7], -8.0);
}

TEST_F(Soundtrack, EverySectionHitArrivesAtFullForce)
{
    // The peak of the first 3 ms of every hit and accent of the show's body: after a silence too.
    for (const Cue& cue : showArrangement().cues) {
        const bool hit = cue.kind == Cue::Kind::Hit || cue.kind == Cue::Kind::Accent || cue.kind == Cue::Kind::Swell;
        if (hit && cue.beat >= bodyFrom && cue.beat <= bodyTo) {
            EXPECT_GE(attackPeak(*audio_, cue.beat, 0.003), 0.35f) << "beat " << cue.beat;
        }
    }
}
