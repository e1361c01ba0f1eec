/*
 * Synthesises sine tones, encodes float PCM as MP3 in memory through LAME, and manages a scratch
 * folder for the results. The usual path is stereoTones into writeMp3, which must be given the
 * same sample rate, or the tones change pitch. The file is written in one go at the end, because
 * the bytes at its front depend on the finished stream.
 */
#include "Mp3Fixture.h"

#include <lame.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>

namespace vorna::testing {

std::vector<float> stereoTones(int sampleRate, std::size_t frames, Tone left, Tone right)
{
    std::vector<float> samples(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        // Time comes from the frame index in double instead of a running sum, so no phase error
        // builds up: at 44100 Hz, frame 44100 lands on t = 1.
        const double t = static_cast<double>(i) / sampleRate;
        samples[2 * i] = left.amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * left.hertz * t));
        samples[2 * i + 1] = right.amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * right.hertz * t));
    }
    return samples;
}

void writeMp3(const std::filesystem::path& file, std::span<const float> samples, int sampleRate, int channels)
{
    const std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), &lame_close);
    lame_set_in_samplerate(lame.get(), sampleRate);
    lame_set_out_samplerate(lame.get(), sampleRate);
    lame_set_num_channels(lame.get(), channels);
    lame_set_mode(lame.get(), channels == 1 ? MONO : STEREO);
    lame_set_brate(lame.get(), 192);
    lame_set_bWriteVbrTag(lame.get(), 1);
    if (lame_init_params(lame.get()) < 0) {
        throw std::runtime_error("lame rejects the parameters for " + file.string());
    }

    const int frames = static_cast<int>(samples.size() / channels);
    // LAME's worst case is 1.25 bytes per frame plus 7200; the further 16384 leave room for the
    // flush. 44100 frames reserve 55125 + 23584 = 78709 bytes.
    std::vector<unsigned char> mp3(static_cast<std::size_t>(frames) * 5 / 4 + 7200 + 16384);
    int size = 0;
    if (channels == 1) {
        // Mono needs the planar call with one buffer for both sides; the interleaved call would
        // step two floats per frame and run past the span.
        size = lame_encode_buffer_ieee_float(lame.get(), samples.data(), samples.data(), frames, mp3.data(),
                                             static_cast<int>(mp3.size()));
    } else {
        size = lame_encode_buffer_interleaved_ieee_float(lame.get(), samples.data(), frames, mp3.data(),
                                                         static_cast<int>(mp3.size()));
    }
    if (size < 0) {
        throw std::runtime_error("lame cannot encode " + file.string());
    }
    // LAME still holds buffered frames here, so they go behind the bytes already written, within
    // the capacity left.
    size += lame_encode_flush(lame.get(), mp3.data() + size, static_cast<int>(mp3.size()) - size);
    mp3.resize(static_cast<std::size_t>(size));
    // The info tag is known only now; it replaces the empty frame lame reserved at the start.
    std::vector<unsigned char> tag(8192);
    const std::size_t tagSize = lame_get_lametag_frame(lame.get(), tag.data(), tag.size());
    std::copy_n(tag.begin(), std::min(tagSize, mp3.size()), mp3.begin());

    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vorna-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the pattern must be a mutable string and
    // holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder from " + pattern);
    }
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace vorna::testing
