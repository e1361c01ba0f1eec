#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace vorna::image {

// Writes an 8-bit RGBA picture (rows from the top, tightly packed) as a PNG file. On failure
// returns false with the reason and the path in `error`.
bool writePng(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
              const std::uint8_t* rgbaTopRowFirst, std::string& error);

}  // namespace vorna::image
