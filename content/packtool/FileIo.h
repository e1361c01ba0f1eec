#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vorna::packtool {

// Whole-file reads and writes; failures throw std::runtime_error naming the file.
std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& path);
void writeWholeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace vorna::packtool
