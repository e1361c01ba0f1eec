// Measures what the soundtrack costs the program: opening a show-length MP3 until it can play,
// decoding throughput, and one spectrum-level measurement.

#include "platform/audio/DecodedTrack.h"
#include "platform/audio/Mp3Decoder.h"
#include "timing/music/MusicPlayer.h"

#include "Mp3Fixture.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <thread>

namespace {

constexpr const char* usage =
    "Usage: audio_bench [--seconds N] [--mp3 FILE]\n"
    "Times opening, decoding and analysing a soundtrack.\n"
    "\n"
    "  --seconds N   length of the generated test track (default 256, the show's length)\n"
    "  --mp3 FILE    use FILE instead of a generated track (copied as vorna.mp3)\n"
    "  -h, --help    show this help and exit\n";

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Something with the spectral density of music: a few chords' worth of tones over soft noise.
std::vector<float> musicLike(int rate, std::size_t frames)
{
    // Stereo samples are interleaved: frame i has its left sample at 2 * i and its right one at 2
    // * i + 1.
    std::vector<float> pcm(frames * 2);
    // The fixed seed makes the noise repeat from run to run, so timings refer to the same input.
    std::mt19937 noise(7);
    std::uniform_real_distribution<float> hiss(-0.05f, 0.05f);
    const double tones[] = {110.0, 220.0, 277.18, 329.63, 440.0, 880.0, 1760.0, 3520.0};
    for (std::size_t i = 0; i < frames; ++i) {
        // Time is derived from the frame number instead of being summed up, so rounding errors do
        // not build up over a long track.
        const double t = static_cast<double>(i) / rate;
        double left = 0.0;
        double right = 0.0;
        for (std::size_t k = 0; k < std::size(tones); ++k) {
            // A slow swell between 0 and 1 at 2.0833 Hz, about 125 beats a minute. Each tone
            // starts a tenth of a cycle after the previous one, so they do not all peak together.
            const double beat = 0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * (2.0833 * t + 0.1 * static_cast<double>(k)));
            left += 0.08 * beat * std::sin(2.0 * std::numbers::pi * tones[k] * t);
            // The right channel gets the opposite swell and a slightly raised pitch (440 Hz
            // becomes 441.32 Hz), so the two channels differ. Eight tones of at most 0.08 plus
            // 0.05 of noise stay within 0.69, below full scale.
            right += 0.08 * (1.0 - beat) * std::sin(2.0 * std::numbers::pi * tones[k] * 1.003 * t);
        }
        pcm[2 * i] = static_cast<float>(left) + hiss(noise);
        pcm[2 * i + 1] = static_cast<float>(right) + hiss(noise);
    }
    return pcm;
}

}  // namespace

int main(int argc, char** argv)
{
    int seconds = 256;
    std::string source;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        // An option that comes last without its value fails the second test, ends up in the final
        // branch and is reported as unknown.
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--mp3") == 0 && i + 1 < argc) {
            source = argv[++i];
        } else {
            std::fprintf(stderr, "audio_bench: unknown option '%s'\nTry 'audio_bench --help'.\n", argv[i]);
            return 2;
        }
    }
    // atoi yields 0 for text without a leading number, so a word is turned down here along with
    // zero and negative lengths.
    if (seconds <= 0) {
        std::fputs("audio_bench: --seconds needs a positive whole number\n", stderr);
        return 2;
    }
    // The dummy driver lets the player run on a machine without sound hardware. The final 0 keeps
    // a driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    try {
        vorna::testing::TemporaryFolder folder;
        // The player further down is given the folder and not a file, so the track has to carry
        // the name it looks for.
        const auto file = folder.path() / vorna::musicFileName;
        if (source.empty()) {
            std::fprintf(stderr, "encoding a %d s test track...\n", seconds);
            std::fflush(stderr);
            const int rate = 44100;
            // The cast comes before the multiplication, so the frame count is worked out in
            // size_t: 256 s at 44100 Hz is 11289600 frames.
            vorna::testing::writeMp3(file, musicLike(rate, static_cast<std::size_t>(seconds) * rate), rate);
        } else {
            std::filesystem::copy_file(source, file);
        }
        std::printf("track: %s, %.1f MB\n", source.empty() ? "generated" : source.c_str(),
                    static_cast<double>(std::filesystem::file_size(file)) / 1e6);

        auto start = Clock::now();
        {
            // The clock started before this constructor, so opening is part of the first figure.
            // The enclosing block closes the decoder before the background track is timed.
            vorna::audio::Mp3Decoder decoder(file);
            std::printf("open + scan: %.1f ms (%lld frames at %d Hz)\n", millisecondsSince(start),
                        static_cast<long long>(decoder.lengthFrames()), decoder.sampleRate());
            // Restarted here so that printing the line above does not count as decoding.
            start = Clock::now();
            const auto pcm = decoder.decodeAll();
            const double decoding = millisecondsSince(start);
            // Two samples make one frame, so this is the length of the audio in seconds. If 256 s
            // decode in 500 ms, the line below prints 512 x real time.
            const double audio = static_cast<double>(pcm.size() / 2) / decoder.sampleRate();
            std::printf("decode all at once: %.1f ms (%.0f x real time)\n", decoding,
                        audio * 1000.0 / decoding);
        }

        // The engine loads for seconds before the first frame; what matters is that the first
        // block is there at once and the decoder runs far ahead of the sound.
        start = Clock::now();
        {
            vorna::audio::DecodedTrack track(file);
            const double opened = millisecondsSince(start);
            // Yielding instead of sleeping keeps a sleep interval from being added to the time of
            // the first block.
            while (track.decodedFrames() == 0) {
                std::this_thread::yield();
            }
            const double firstBlock = millisecondsSince(start);
            track.waitUntilDecoded();
            // All three figures are counted from the same start, so the last one includes the
            // other two.
            std::printf("background track: open %.1f ms, first block %.1f ms, all %.1f ms\n", opened, firstBlock,
                        millisecondsSince(start));
        }

        start = Clock::now();
        vorna::MusicPlayer player({folder.path()});
        player.play();
        std::printf("music player open + play (start-up cost): %.1f ms\n", millisecondsSince(start));

        // Lets some sound go by before the spectrum is measured; at 44100 Hz, 8192 frames are
        // about 0.19 s.
        while (player.positionFrames() < 8192) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        constexpr int rounds = 2000;
        start = Clock::now();
        float sum = 0.0f;
        for (int i = 0; i < rounds; ++i) {
            // The levels are summed and printed as a mean, so the results of the timed calls are
            // used and the calls cannot be dropped as dead code.
            sum += player.spectrumLevel();
        }
        std::printf("spectrum level: %.3f ms per call (level %.3f)\n",
                    millisecondsSince(start) / rounds, static_cast<double>(sum / rounds));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "audio_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
