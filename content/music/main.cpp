// Composes, renders, masters and encodes the show's soundtrack.

#include "Arrangement.h"
#include "Mastering.h"
#include "Mp3Encoder.h"
#include "SampleTime.h"
#include "SongRenderer.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

constexpr double targetLoudness = -14.0;  // LUFS, what streaming services normalise to
constexpr float ceiling = 0.79f;          // -2 dBFS: headroom for the MP3 codec's overshoot
constexpr int bitRate = 192;

void printUsage(std::FILE* stream)
{
    std::fprintf(stream,
                 "Usage: vorna_soundtrack_gen [--output FILE]\n"
                 "Synthesises the show's soundtrack (125 BPM, 44.1 kHz stereo) and writes it as a\n"
                 "%d kbit/s MP3.\n"
                 "  --output FILE  where to write the MP3 (default: vorna.mp3)\n"
                 "  --help         show this text\n",
                 bitRate);
}

}  // namespace

// Arguments are checked before any rendering starts. The exit code is 0 after success or --help, 1
// when a stage throws and 2 for a bad argument.
int main(int argc, char** argv)
{
    std::filesystem::path output = "vorna.mp3";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            printUsage(stdout);
            return 0;
        }
        // An --output without a following value fails this test and is rejected like an unknown
        // argument. When the option is repeated, the last file wins.
        if (argument == "--output" && i + 1 < argc) {
            output = argv[++i];
        } else {
            std::fprintf(stderr, "vorna_soundtrack_gen: unknown argument \"%s\"\n", argv[i]);
            printUsage(stderr);
            return 2;
        }
    }

    try {
        using Clock = std::chrono::steady_clock;
        const auto started = Clock::now();
        // Captures the start time by reference, so each call gives the wall time since then,
        // including composing the score.
        const auto seconds = [&]() { return std::chrono::duration<double>(Clock::now() - started).count(); };

        const vorna::music::Score score = vorna::music::expand(vorna::music::showArrangement());
        // Beats times samples per beat gives samples, and dividing by the sample rate gives
        // seconds. At 125 BPM a beat lasts 0.48 s, so 100 beats print as 48.00 s.
        std::printf("soundtrack: %zu notes, %.2f s\n", score.notes.size(),
                    score.lengthBeats * static_cast<double>(vorna::music::samplesPerBeat) / vorna::music::sampleRate);
        int lastPercent = -1;
        vorna::music::StereoBuffer mix = vorna::music::SongRenderer().render(score, [&](double fraction) {
            const int percent = static_cast<int>(fraction * 100.0);
            // Integer division groups the progress by tens: going from 19 to 20 changes the group
            // from 1 to 2 and prints a line, while 21 to 29 stay quiet.
            if (percent / 10 != lastPercent / 10) {
                std::printf("soundtrack: rendering %d %%\n", percent);
                // Without the flush, progress would sit in the buffer when stdout is a pipe or a
                // file.
                std::fflush(stdout);
                lastPercent = percent;
            }
        });
        // std::clock covers the whole process, so this figure can exceed the elapsed time when
        // several threads work.
        std::printf("soundtrack: rendered in %.1f s (%.1f s of processor time), mastering\n", seconds(),
                    static_cast<double>(std::clock()) / CLOCKS_PER_SEC);
        const vorna::music::MasteringReport report = vorna::music::master(mix, targetLoudness, ceiling);
        // The peak is a linear amplitude, hence the factor 20: a peak of 0.79 prints as about
        // -2.05 dBFS.
        std::printf("soundtrack: %.1f LUFS, peak %.2f dBFS, gain %+.1f dB; encoding\n", report.loudness,
                    20.0 * std::log10(static_cast<double>(report.peak)), static_cast<double>(report.gainDecibels));
        // Shows the mastering result before the encoder starts its work.
        std::fflush(stdout);
        vorna::music::encodeMp3(mix, output, bitRate);
        std::printf("soundtrack: wrote %s in %.1f s (%.1f s of processor time)\n", output.string().c_str(), seconds(),
                    static_cast<double>(std::clock()) / CLOCKS_PER_SEC);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vorna_soundtrack_gen: %s\n", error.what());
        return 1;
    }
    return 0;
}
