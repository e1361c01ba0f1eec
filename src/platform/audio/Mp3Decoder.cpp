#include "platform/audio/Mp3Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace vorna::audio {

namespace {

constexpr std::size_t bytesPerFrame = sizeof(float) * Mp3Decoder::channels;

}  // namespace

void Mp3Decoder::HandleDeleter::operator()(mpg123_handle_struct* handle) const
{
    mpg123_delete(handle);
}

Mp3Decoder::Mp3Decoder(const std::filesystem::path& path) : path_(path)
{
    // Check access first: mpg123 reports an unreadable file only as a vague access error.
    std::error_code status;
    const bool regular = std::filesystem::is_regular_file(path_, status);
    if (!regular || !std::ifstream(path_, std::ios::binary).good()) {
        const int reason = errno;
        throw std::runtime_error("cannot open '" + path_.string() + "': " +
                                 (status     ? status.message()
                                  : !regular ? std::string("not a regular file")
                                             : std::string(std::strerror(reason))));
    }

    // Only needed by library versions before 1.27; a no-op since.
    mpg123_init();
    int error = MPG123_OK;
    handle_.reset(mpg123_new(nullptr, &error));
    if (!handle_) {
        throw std::runtime_error("cannot decode '" + path_.string() + "': " + mpg123_plain_strerror(error));
    }
    // The library reports through our exceptions; its own printouts would only duplicate them.
    mpg123_param(handle_.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);

    if (const int code = mpg123_open_fixed(handle_.get(), path_.c_str(), MPG123_STEREO, MPG123_ENC_FLOAT_32);
        code != MPG123_OK) {
        fail("cannot open", code);
    }
    long rate = 0;
    int channelCount = 0;
    int encoding = 0;
    if (const int code = mpg123_getformat(handle_.get(), &rate, &channelCount, &encoding); code != MPG123_OK) {
        fail("no MPEG audio stream in", code);
    }
    if (const int code = mpg123_scan(handle_.get()); code != MPG123_OK) {
        fail("cannot scan", code);
    }
    const off_t length = mpg123_length(handle_.get());
    if (length < 0) {
        fail("cannot measure", MPG123_ERR);
    }
    sampleRate_ = static_cast<int>(rate);
    lengthFrames_ = static_cast<std::int64_t>(length);
}

Mp3Decoder::~Mp3Decoder() = default;

void Mp3Decoder::fail(const char* what, int code) const
{
    // Running out of data while looking for the first frame means there is no MPEG audio at all.
    const char* reason = code == MPG123_DONE  ? "no MPEG audio frames found"
                         : code == MPG123_ERR ? mpg123_strerror(handle_.get())
                                              : mpg123_plain_strerror(code);
    throw std::runtime_error(std::string(what) + " '" + path_.string() + "': " + reason);
}

std::size_t Mp3Decoder::read(std::span<float> out)
{
    auto* bytes = reinterpret_cast<unsigned char*>(out.data());
    const std::size_t capacity = out.size() / channels * bytesPerFrame;
    std::size_t filled = 0;
    while (filled < capacity) {
        std::size_t done = 0;
        const int code = mpg123_read(handle_.get(), bytes + filled, capacity - filled, &done);
        filled += done;
        if (code == MPG123_DONE) {
            break;
        }
        // The format is fixed at opening, so a new-format notice carries no change for us.
        if (code != MPG123_OK && code != MPG123_NEW_FORMAT) {
            fail("cannot decode", code);
        }
    }
    return filled / bytesPerFrame;
}

void Mp3Decoder::seek(std::int64_t frame)
{
    if (const off_t result = mpg123_seek(handle_.get(), static_cast<off_t>(frame), SEEK_SET); result < 0) {
        fail("cannot seek in", static_cast<int>(result));
    }
}

std::vector<float> Mp3Decoder::decodeAll()
{
    const off_t position = mpg123_tell(handle_.get());
    const std::int64_t remaining = position < 0 ? lengthFrames_ : lengthFrames_ - position;
    // One spare frame lets the read detect the end instead of stopping exactly at the length.
    std::vector<float> samples(static_cast<std::size_t>(std::max<std::int64_t>(remaining, 0) + 1) * channels);
    std::size_t frames = 0;
    for (;;) {
        frames += read(std::span<float>(samples).subspan(frames * channels));
        if (frames * channels < samples.size()) {
            break;
        }
        // The stream is longer than scanned (a damaged file): keep going in larger steps.
        samples.resize(samples.size() * 2);
    }
    samples.resize(frames * channels);
    return samples;
}

}  // namespace vorna::audio
