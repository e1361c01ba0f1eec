#pragma once

#include "StereoBuffer.h"

#include <filesystem>

namespace vorna::music {

// Encodes 44.1 kHz stereo to a constant-bit-rate MP3 with libmp3lame, including the encoder's
// information frame so decoders trim the codec delay and the file plays sample-accurate.
// Writes to a temporary file beside `path` and renames it, so a failed run never leaves a
// truncated soundtrack behind. Throws std::runtime_error naming the file on failure.
void encodeMp3(const StereoBuffer& audio, const std::filesystem::path& path, int kilobitsPerSecond);

}  // namespace vorna::music
