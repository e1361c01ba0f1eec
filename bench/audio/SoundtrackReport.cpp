// Measures the generated soundtrack the way a mastering engineer and a producer would judge it:
// loudness and its movement over the show, tonal balance, how busy each section is, whether the
// hits arrive at full force, and how much of the score repeats itself.

#include "Arrangement.h"
#include "BlockRepetition.h"
#include "LoudnessProfile.h"
#include "OctaveBands.h"
#include "OnsetStrength.h"
#include "SampleTime.h"

#include "platform/audio/Mp3Decoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr const char* usage =
    "Usage: soundtrack_report [--mp3 FILE]\n"
    "Prints loudness, loudness spread, octave balance, onset density per section, the attack of\n"
    "every hit and the repetition of 8-beat blocks of the soundtrack. The score is the one this\n"
    "program was built with; the audio is FILE (default: vorna.mp3 in the current folder).\n"
    "\n"
    "  --mp3 FILE    the encoded soundtrack to measure\n"
    "  -h, --help    show this help and exit\n";

using namespace vorna::music;

constexpr double bodyFrom = 60.0;  // the body of the show: after the intro, before the closing chord
constexpr double bodyTo = 518.0;
// These three positions are in beats. The octave balance, the section table and the repetition
// count use showEnd as their limit, while the loudness percentiles use the body.
constexpr double showEnd = 534.0;

// Decodes the whole file and splits the interleaved samples into one vector per channel, the form
// the measurements take. Errors leave as exceptions and are reported by main.
StereoBuffer decode(const std::string& path)
{
    vorna::audio::Mp3Decoder decoder(path);
    // beatToSample takes a beat and nothing about the file, so audio at another rate would be cut
    // at the wrong places. Such a file is refused, not resampled.
    if (decoder.sampleRate() != sampleRate) {
        throw std::runtime_error(path + " is not at " + std::to_string(sampleRate) + " Hz");
    }
    const std::vector<float> pcm = decoder.decodeAll();
    StereoBuffer audio;
    audio.left.resize(pcm.size() / 2);
    audio.right.resize(pcm.size() / 2);
    for (std::size_t i = 0; i < audio.left.size(); ++i) {
        audio.left[i] = pcm[2 * i];
        audio.right[i] = pcm[2 * i + 1];
    }
    return audio;
}

double rmsDecibels(const StereoBuffer& audio, double fromBeat, double toBeat)
{
    const auto from = static_cast<std::size_t>(beatToSample(fromBeat));
    // The end is held to the length of the audio, so a part that runs past the end is averaged
    // over the frames that exist.
    const auto to = std::min(static_cast<std::size_t>(beatToSample(toBeat)), audio.frames());
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        sum += audio.left[i] * audio.left[i] + audio.right[i] * audio.right[i];
    }
    // The divisor is at least 1 and the tiny addend keeps the logarithm finite, so silence or an
    // empty range gives -200 dB instead of minus infinity.
    return 10.0 * std::log10(sum / (2.0 * static_cast<double>(std::max<std::size_t>(to - from, 1))) + 1e-20);
}

void printLoudness(const StereoBuffer& audio)
{
    const LoudnessSummary summary = measureLoudness(audio);
    std::printf("loudness: integrated %.1f LUFS, range %.1f LU, true peak %.2f dBTP\n", summary.integrated,
                summary.range, summary.truePeak);
    // The hop is a quarter of a beat, so there are four overlapping 3 s windows to the beat.
    const ShortTermLoudness shortTerm = measureShortTermLoudness(audio, static_cast<std::size_t>(samplesPerBeat / 4));
    std::vector<double> body;
    for (std::size_t i = 0; i < shortTerm.values.size(); ++i) {
        // Value i belongs to the window that ends i hops after firstEnd; dividing by
        // samplesPerBeat turns that frame into a beat.
        const double endBeat = static_cast<double>(shortTerm.firstEnd + i * shortTerm.hopFrames) / samplesPerBeat;
        // Subtracting three seconds, expressed in beats, gives the start of the window, so a
        // window counts when all of it lies in the body. If a beat lasted 0.5 s the window would
        // span 6 beats, and the first one accepted would end at beat 66. The 1e-9 keeps rounding
        // from excluding windows exactly on a border.
        if (endBeat - 3.0 * sampleRate / samplesPerBeat >= bodyFrom - 1e-9 && endBeat <= bodyTo + 1e-9) {
            body.push_back(shortTerm.values[i]);
        }
    }
    // The differences printed from these show how far the loud passages stand above the quiet
    // quarter and above the middle of the show.
    const double p10 = percentile(body, 0.10), p25 = percentile(body, 0.25), p50 = percentile(body, 0.5),
                 p90 = percentile(body, 0.90);
    std::printf(
        "3 s loudness over beats %.0f-%.0f: p10 %.1f, p25 %.1f, median %.1f, p90 %.1f LUFS; "
        "p90-p25 %.1f dB, p90-median %.1f dB\n",
        bodyFrom, bodyTo, p10, p25, p50, p90, p90 - p25, p90 - p50);
}

void printBalance(const StereoBuffer& audio)
{
    // Measures from the first frame up to showEnd, so whatever follows in the file does not affect
    // the balance.
    const auto bands = octaveBalance(audio, 0, static_cast<std::size_t>(beatToSample(showEnd)));
    std::printf("octave balance against 1 kHz (dB):");
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const double centre = octaveCentre(b);
        // Centres from 1000 Hz upwards are shortened to kilohertz, so 2000 prints as 2k. The
        // forced sign tells boost from cut.
        if (centre < 1000.0) {
            std::printf(" %.0f Hz %+.1f", centre, bands[b]);
        } else {
            std::printf(" %.0fk %+.1f", centre / 1000.0, bands[b]);
        }
    }
    std::printf("\n");
}

// Band levels and short-term loudness are computed once for the whole track, and each part then
// picks out its own values by beat.
void printSections(const StereoBuffer& audio, const Arrangement& show)
{
    const BandLevels levels = measureBandLevels(audio);
    std::printf("section        RMS dB  onsets/s  3 s LUFS median\n");
    const ShortTermLoudness shortTerm = measureShortTermLoudness(audio, static_cast<std::size_t>(samplesPerBeat / 4));
    for (const Part& part : show.parts) {
        if (part.from >= showEnd) {
            continue;
        }
        std::vector<double> inside;
        for (std::size_t i = 0; i < shortTerm.values.size(); ++i) {
            const double endBeat = static_cast<double>(shortTerm.firstEnd + i * shortTerm.hopFrames) / samplesPerBeat;
            // A window belongs to the part in which it ends. The lower bound is exclusive and the
            // upper inclusive, so a window ending exactly on a border goes to the earlier part and
            // is not counted twice. The first windows of a part still contain up to 3 s of the one
            // before.
            if (endBeat > part.from && endBeat <= part.to) {
                inside.push_back(shortTerm.values[i]);
            }
        }
        // A part too short for any window to end in it shows -70.0, and percentile is not called
        // on an empty list.
        std::printf("%5.0f-%-5.0f  %7.1f  %8.1f  %15.1f\n", part.from, part.to, rmsDecibels(audio, part.from, part.to),
                    onsetDensity(levels, part.from, part.to), inside.empty() ? -70.0 : percentile(inside, 0.5));
    }
}

void printAttacks(const StereoBuffer& audio, const Arrangement& show)
{
    std::printf("hit attacks (peak in the first 3 ms):");
    // Starting at full scale means a peak above 1 does not raise the result, and a show without
    // such cues prints 1.00.
    float weakest = 1.0f;
    for (const Cue& cue : show.cues) {
        if (cue.kind == Cue::Kind::Hit || cue.kind == Cue::Kind::Accent || cue.kind == Cue::Kind::Swell ||
            cue.kind == Cue::Kind::FinalChord) {
            // The window is given in seconds: 0.003 is the 3 ms named in the heading.
            const float peak = attackPeak(audio, cue.beat, 0.003);
            weakest = std::min(weakest, peak);
            std::printf(" %.0f:%.2f", cue.beat, static_cast<double>(peak));
        }
    }
    std::printf("\nweakest hit attack: %.2f\n", static_cast<double>(weakest));
}

// Works on the score and not on the recording, so its figures do not depend on the file being
// measured.
void printRepetition(const Arrangement& show)
{
    Score score = expand(show);
    // Replaces the length that came from the expansion and has to be set before the first
    // measurement below.
    score.lengthBeats = showEnd;
    // The same blocks are compared at three thresholds, from strict to loose, which separates
    // close copies from mere resemblance.
    for (double similarity : {0.9, 0.8, 0.7}) {
        const Repetition repetition = measureRepetition(score, 8.0, similarity);
        std::printf("8-beat blocks: %d, near-copies of an earlier one (%.0f %% alike): %zu\n", repetition.blocks,
                    100.0 * similarity, repetition.nearCopies.size());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::string path = "vorna.mp3";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--mp3") == 0 && i + 1 < argc) {
            path = argv[++i];
        } else {
            // Also reached when --mp3 is the last argument and has no file after it.
            std::fprintf(stderr, "soundtrack_report: unknown argument \"%s\"\n%s", argv[i], usage);
            return 2;
        }
    }
    try {
        const StereoBuffer audio = decode(path);
        const Arrangement show = showArrangement();
        // decode has already made sure that the file has this rate, so the quotient is its real
        // length in seconds.
        std::printf("%s: %.2f s\n", path.c_str(), static_cast<double>(audio.frames()) / sampleRate);
        printLoudness(audio);
        printBalance(audio);
        printSections(audio, show);
        printAttacks(audio, show);
        printRepetition(show);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "soundtrack_report: %s\n", error.what());
        return 1;
    }
    return 0;
}
