/*
 * Turns an MP3 into stereo float samples addressed by frame number, decoding forward in blocks.
 * Both read() and spectrumLevelAt() go through decoded(), which starts over for a request behind
 * the buffer, drops old frames, then decodes until the request is covered. They share that one
 * buffer, so a span from decoded() holds only until the next call.
 */
#include "timing/music/OfflineMusic.h"

#include "platform/audio/Mp3Decoder.h"
#include "timing/music/MusicPlayer.h"

#include <algorithm>
#include <stdexcept>

namespace vorna {

namespace {

constexpr std::int64_t framesPerBlock = 8192;

}  // namespace

OfflineMusic::OfflineMusic(const std::vector<std::filesystem::path>& folders) : file_(findMusicFile(folders))
{
    // Creates the decoder, which the two lines below already use.
    restart();
    sampleRate_ = decoder_->sampleRate();
    length_ = decoder_->lengthFrames();
}

// Defined here because unique_ptr needs the complete Mp3Decoder to delete it; the header only
// declares that class.
OfflineMusic::~OfflineMusic() = default;

void OfflineMusic::restart()
{
    try {
        decoder_ = std::make_unique<audio::Mp3Decoder>(file_);
    } catch (const std::runtime_error& e) {
        throw MusicError(e.what());
    }
    // A new decoder begins at frame 0, so the buffer must too: its end is taken as the frame the
    // decoder gives next.
    buffer_.clear();
    bufferStart_ = 0;
    ended_ = false;
}

std::span<const float> OfflineMusic::decoded(std::int64_t from, std::int64_t until)
{
    from = std::max<std::int64_t>(from, 0);
    until = std::min(until, length_);
    if (until <= from) {
        return {};
    }
    if (from < bufferStart_) {
        restart();
    }
    const auto end = [this] { return bufferStart_ + static_cast<std::int64_t>(buffer_.size() / 2); };
    // Frames long behind the request are dropped, a second before it kept: the spectrum window
    // of the next picture may reach back past the sound of this one.
    const std::int64_t keepFrom = std::min(from - sampleRate_, end());
    // Erasing moves the rest of the buffer, so it waits for eight seconds to drop. At 44100 Hz
    // with bufferStart_ 0, a request from frame 396900 (9 s) drops 352800 frames.
    if (keepFrom - bufferStart_ >= 8 * static_cast<std::int64_t>(sampleRate_)) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + (keepFrom - bufferStart_) * 2);
        bufferStart_ = keepFrom;
    }
    try {
        while (!ended_ && end() < until) {
            const std::int64_t count = std::min(framesPerBlock, length_ - end());
            const std::size_t old = buffer_.size();
            buffer_.resize(old + static_cast<std::size_t>(count) * 2);
            const std::size_t got = decoder_->read(std::span<float>(buffer_).subspan(old));
            buffer_.resize(old + got * 2);
            // The stream may end before its scanned length: what is decoded stays.
            ended_ = got < static_cast<std::size_t>(count) || end() >= length_;
        }
    } catch (const std::runtime_error& e) {
        throw MusicError(e.what());
    }
    // If the stream ended before `from`, the offset stops at the buffer's end and the span is
    // empty.
    const auto offset = static_cast<std::size_t>(std::min(from, end()) - bufferStart_) * 2;
    return std::span<const float>(buffer_).subspan(offset);
}

void OfflineMusic::read(std::int64_t from, std::int64_t until, std::vector<float>& out)
{
    out.assign(static_cast<std::size_t>(std::max<std::int64_t>(until - from, 0)) * 2, 0.0f);
    const std::int64_t first = std::max<std::int64_t>(from, 0);
    if (first >= until) {
        return;
    }
    const std::span<const float> part = decoded(first, until);
    // Whole blocks are decoded, so the span can run past `until`.
    const auto count = std::min(part.size(), static_cast<std::size_t>(until - first) * 2);
    // For frames -2 to 3, `out` has 10 floats: four stay silent and six are copied from index 4
    // on.
    std::copy_n(part.begin(), count, out.begin() + (first - from) * 2);
}

float OfflineMusic::spectrumLevelAt(double seconds)
{
    const std::int64_t end = MusicLevel::windowEnd(sampleRate_, seconds);
    const std::int64_t start = std::max<std::int64_t>(end - static_cast<std::int64_t>(MusicLevel::windowFrames), 0);
    return level_.measureAt(decoded(start, end), start, sampleRate_, seconds, MusicPlayer::volume);
}

}  // namespace vorna
