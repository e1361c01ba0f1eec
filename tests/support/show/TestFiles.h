#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vorna::test {

// A whole file, or nothing when it cannot be read: callers check for the bytes they expect, and
// name the file in their own message.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);
std::string readText(const std::filesystem::path& path);

}  // namespace vorna::test
