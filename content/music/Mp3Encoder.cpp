/*
 * Encodes a stereo buffer as a constant bit rate MP3 with LAME. The data goes to a ".part" file
 * beside the target, which is renamed only after everything has been written and closed, so a
 * failed run does not leave a half-written file under the final name.
 */
#include "Mp3Encoder.h"

#include "SampleTime.h"

#include <lame/lame.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorna::music {

namespace {

struct LameDeleter {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

void encodeMp3(const StereoBuffer& audio, const std::filesystem::path& path, int kilobitsPerSecond)
{
    const std::filesystem::path partial = path.string() + ".part";
    // Builds the exception for the caller to throw and removes the partial file on the way. An
    // error from the removal is dropped so that it cannot hide the real cause.
    const auto fail = [&](const std::string& what) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return std::runtime_error("cannot write " + path.string() + ": " + what);
    };

    std::unique_ptr<lame_global_flags, LameDeleter> lame(lame_init());
    if (!lame) {
        throw fail("libmp3lame failed to initialise");
    }
    lame_set_in_samplerate(lame.get(), sampleRate);
    lame_set_out_samplerate(lame.get(), sampleRate);
    lame_set_num_channels(lame.get(), 2);
    lame_set_mode(lame.get(), JOINT_STEREO);
    lame_set_brate(lame.get(), kilobitsPerSecond);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_quality(lame.get(), 5);  // LAME's standard trade-off; slower settings gain little at 192k
    // Reserves a frame at the start of the stream, which is filled in once the length is known.
    lame_set_bWriteVbrTag(lame.get(), 1);
    if (lame_init_params(lame.get()) < 0) {
        throw fail("libmp3lame rejected the encoder settings");
    }

    // The mode allows reading as well, because the tag step looks at the start of the file before
    // rewriting it.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(partial.c_str(), "w+b"));
    if (!file) {
        throw fail("cannot create " + partial.string());
    }
    constexpr int chunk = 8192;
    // LAME's worst case for one call is 1.25 bytes per sample plus 7200, here 17440 bytes.
    std::vector<unsigned char> encoded(static_cast<std::size_t>(chunk * 5 / 4 + 7200));
    const auto write = [&](int bytes) {
        // A negative count is a LAME error code, while zero is normal when the encoder is still
        // holding samples back.
        if (bytes < 0) {
            throw fail("libmp3lame reported error " + std::to_string(bytes));
        }
        const auto size = static_cast<std::size_t>(bytes);
        if (std::fwrite(encoded.data(), 1, size, file.get()) != size) {
            throw fail("disk write failed");
        }
    };
    for (std::size_t start = 0; start < audio.frames(); start += chunk) {
        const int frames = static_cast<int>(std::min<std::size_t>(chunk, audio.frames() - start));
        write(lame_encode_buffer_ieee_float(lame.get(), audio.left.data() + start, audio.right.data() + start, frames,
                                            encoded.data(), static_cast<int>(encoded.size())));
    }
    // Drains the samples still held in the encoder; without it the end of the track would be lost.
    write(lame_encode_flush(lame.get(), encoded.data(), static_cast<int>(encoded.size())));
    // The information frame at the start of the file carries the exact length and codec delay.
    lame_mp3_tags_fid(lame.get(), file.get());
    // Buffered bytes may reach the disk only now, so a full disk can first show up here.
    if (std::fflush(file.get()) != 0) {
        throw fail("disk write failed");
    }
    // Closes the file before it is renamed.
    file.reset();

    std::error_code error;
    std::filesystem::rename(partial, path, error);
    if (error) {
        throw fail("cannot rename " + partial.string() + ": " + error.message());
    }
}

}  // namespace vorna::music
