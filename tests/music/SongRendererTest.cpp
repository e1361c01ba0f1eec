#include "SampleTime.h"
#include "SongRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace vorna::music;

namespace {

std::int64_t firstSoundAtOrAfter(const StereoBuffer& audio, std::int64_t from)
{
    for (auto i = static_cast<std::size_t>(from); i < audio.frames(); ++i) {
        if (audio.left[i] != 0.0f || audio.right[i] != 0.0f) {
            return static_cast<std::int64_t>(i);
        }
    }
    return -1;
}

double rms(const StereoBuffer& audio, double fromBeat, double toBeat)
{
    double sum = 0.0;
    const auto from = static_cast<std::size_t>(beatToSample(fromBeat));
    const auto to = static_cast<std::size_t>(beatToSample(toBeat));
    for (std::size_t i = from; i < to; ++i) {
        sum += audio.left[i] * audio.left[i] + audio.right[i] * audio.right[i];
    }
    return std::sqrt(sum / (2.0 * static_cast<double>(to - from)));
}

}  // namespace

TEST(SongRenderer, EveryInstrumentStartsOnTheExactSampleOfItsBeat)
{
    // Beats that fall on, just after and in the middle of the renderer's blocks, and triplets
    // that round to the nearest sample.
    const double beats[] = {0.0, 1.0, 2.5, 367.33 - 365.0, 3.0 + 1.0 / 3.0};
    const Instrument instruments[] = {Instrument::Kick, Instrument::Snare, Instrument::ClosedHat, Instrument::Pluck,
                                      Instrument::Bass, Instrument::Stab};
    for (Instrument instrument : instruments) {
        for (double beat : beats) {
            SCOPED_TRACE(testing::Message() << "instrument " << static_cast<int>(instrument) << " at beat " << beat);
            Score score;
            score.notes.push_back({beat, 0.25, instrument, 57.0f, 1.0f, 0.8f, 0.0f});
            score.lengthBeats = beat + 1.0;
            const StereoBuffer audio = SongRenderer().render(score);
            ASSERT_EQ(audio.frames(), static_cast<std::size_t>(beatToSample(beat + 1.0)));
            // The first sample of some voices is legitimately zero (a sine or saw starting at
            // its zero crossing), but never the first two.
            const std::int64_t onset = firstSoundAtOrAfter(audio, 0);
            EXPECT_GE(onset, beatToSample(beat));
            EXPECT_LE(onset, beatToSample(beat) + 1);
        }
    }
}

TEST(SongRenderer, SilenceCutsSoundAndEchoesDeadAndTheMusicResumesAfterIt)
{
    Score score;
    score.lengthBeats = 8.0;
    for (float note : {57.0f, 60.0f, 64.0f}) {
        score.notes.push_back({0.0, 8.0, Instrument::Pad, note, 1.0f, 0.6f, 0.0f});
    }
    score.notes.push_back({1.0, 0.5, Instrument::Pluck, 69.0f, 1.0f, 0.8f, 0.0f});  // echoes for beats
    score.silences.push_back({3.0, 4.0});
    const StereoBuffer audio = SongRenderer().render(score);

    for (auto i = static_cast<std::size_t>(beatToSample(3.0)); i < static_cast<std::size_t>(beatToSample(4.0)); ++i) {
        ASSERT_EQ(audio.left[i], 0.0f) << "sample " << i;
        ASSERT_EQ(audio.right[i], 0.0f) << "sample " << i;
    }
    EXPECT_GT(rms(audio, 2.0, 2.9), 0.01);
    // Cut means cut: the held pad notes are gone too, and no echo of the pluck survives.
    EXPECT_LT(rms(audio, 4.0, 8.0), 1e-6);
}

TEST(SongRenderer, PadsDuckUnderTheKick)
{
    Score score;
    score.lengthBeats = 4.0;
    for (float note : {57.0f, 60.0f, 64.0f}) {
        score.notes.push_back({0.0, 4.0, Instrument::Pad, note, 1.0f, 0.6f, 0.0f});
    }
    const StereoBuffer padsOnly = SongRenderer().render(score);
    score.notes.push_back({2.0, 0.25, Instrument::Kick, 0.0f, 1.0f, 0.5f, 0.0f});
    const StereoBuffer withKick = SongRenderer().render(score);

    // Before the kick both renderings are identical. The kick is mono, so the stereo difference
    // (left - right) holds only the pads: it drops while the kick sounds and recovers before
    // the next beat.
    const auto kick = static_cast<std::size_t>(beatToSample(2.0));
    for (std::size_t i = kick - 1000; i < kick; ++i) {
        ASSERT_EQ(withKick.left[i], padsOnly.left[i]);
    }
    const auto side = [&](const StereoBuffer& audio, double fromSeconds, double toSeconds) {
        double sum = 0.0;
        const auto from = kick + static_cast<std::size_t>(fromSeconds * sampleRate);
        const auto to = kick + static_cast<std::size_t>(toSeconds * sampleRate);
        for (std::size_t i = from; i < to; ++i) {
            const double difference = audio.left[i] - audio.right[i];
            sum += difference * difference;
        }
        return std::sqrt(sum / static_cast<double>(to - from));
    };
    EXPECT_LT(side(withKick, 0.01, 0.05), 0.6 * side(padsOnly, 0.01, 0.05));
    EXPECT_GT(side(withKick, 0.40, 0.47), 0.85 * side(padsOnly, 0.40, 0.47));
}

TEST(SongRenderer, AHitOnTheEndOfASilenceArrivesAtFullForce)
{
    // The silence exists to sharpen the hit after it: the kick that lands on its last sample must
    // set in exactly as it would on its own, not fade in with the music.
    const auto kickAt = [](double beat) { return NoteEvent{beat, 0.25, Instrument::Kick, 0.0f, 1.0f, 0.8f, 0.0f}; };
    Score alone;
    alone.lengthBeats = 3.0;
    alone.notes.push_back(kickAt(2.0));
    Score afterSilence = alone;
    for (float note : {57.0f, 60.0f, 64.0f}) {
        afterSilence.notes.push_back({0.0, 3.0, Instrument::Pad, note, 1.0f, 0.6f, 0.0f});
    }
    afterSilence.silences.push_back({1.75, 2.0});
    const StereoBuffer reference = SongRenderer().render(alone);
    const StereoBuffer audio = SongRenderer().render(afterSilence);

    const auto hit = static_cast<std::size_t>(beatToSample(2.0));
    const auto peak = [&](const StereoBuffer& buffer) {
        float largest = 0.0f;
        for (std::size_t i = hit; i < hit + static_cast<std::size_t>(0.003 * sampleRate); ++i) {
            largest = std::max({largest, std::fabs(buffer.left[i]), std::fabs(buffer.right[i])});
        }
        return largest;
    };
    EXPECT_GT(peak(reference), 0.3f);
    EXPECT_NEAR(peak(audio), peak(reference), 0.02f * peak(reference));
    // The pads held into the silence stay cut: what follows is the kick alone.
    for (std::size_t i = hit; i < audio.frames(); ++i) {
        ASSERT_NEAR(audio.left[i], reference.left[i], 1e-4f) << "sample " << i;
    }
}

TEST(SongRenderer, ANoteBegunInsideASilenceComesInSoftlyAtItsEnd)
{
    // A chord that starts during a silence is heard once the silence is over, faded in over a few
    // milliseconds instead of bursting in halfway through its attack.
    Score score;
    score.lengthBeats = 4.0;
    for (float note : {57.0f, 60.0f, 64.0f}) {
        score.notes.push_back({1.5, 2.5, Instrument::Pad, note, 1.0f, 0.6f, 0.0f});
    }
    score.silences.push_back({1.0, 2.0});
    const StereoBuffer audio = SongRenderer().render(score);
    const auto end = static_cast<std::size_t>(beatToSample(2.0));
    const auto level = [&](std::size_t from, std::size_t to) {
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i) {
            sum += audio.left[i] * audio.left[i] + audio.right[i] * audio.right[i];
        }
        return std::sqrt(sum / (2.0 * static_cast<double>(to - from)));
    };
    EXPECT_EQ(level(end - 1000, end), 0.0);
    EXPECT_LT(std::fabs(audio.left[end]) + std::fabs(audio.right[end]), 1e-3f);
    EXPECT_LT(level(end, end + 44), 0.3 * level(end + 441, end + 882));  // the first millisecond is soft
    EXPECT_GT(level(end + 4410, end + 8820), 0.01);                      // and the chord then sounds
}
