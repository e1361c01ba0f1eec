#include "platform/audio/DecodedTrack.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace vorna::audio {

namespace {

// Small enough that a player starting right away waits only for the first block, large enough
// that publishing progress costs nothing measurable.
constexpr std::int64_t framesPerBlock = 8192;

}  // namespace

DecodedTrack::DecodedTrack(const std::filesystem::path& path)
    : decoder_(std::make_unique<Mp3Decoder>(path)),
      sampleRate_(decoder_->sampleRate()),
      lengthFrames_(decoder_->lengthFrames()),
      // Not zero-filled: the decoder overwrites every frame before it is published.
      samples_(std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(lengthFrames_) * Mp3Decoder::channels))
{
    thread_ = std::jthread([this](std::stop_token stop) { decode(stop); });
}

DecodedTrack::~DecodedTrack() = default;

void DecodedTrack::decode(std::stop_token stop)
{
    try {
        std::int64_t done = 0;
        while (done < lengthFrames_ && !stop.stop_requested()) {
            const std::int64_t count = std::min(framesPerBlock, lengthFrames_ - done);
            const std::span<float> block(samples_.get() + done * Mp3Decoder::channels,
                                         static_cast<std::size_t>(count) * Mp3Decoder::channels);
            const std::size_t got = decoder_->read(block);
            done += static_cast<std::int64_t>(got);
            decoded_.store(done, std::memory_order_release);
            if (got < static_cast<std::size_t>(count)) {
                break;  // the stream ended before its scanned length: what is decoded stays
            }
        }
    } catch (const std::exception& e) {
        error_ = e.what();
    }
}

std::span<const float> DecodedTrack::waitUntilDecoded()
{
    if (thread_.joinable()) {
        thread_.join();
    }
    if (!error_.empty()) {
        throw std::runtime_error(error_);
    }
    return {samples_.get(), static_cast<std::size_t>(decodedFrames()) * Mp3Decoder::channels};
}

}  // namespace vorna::audio
