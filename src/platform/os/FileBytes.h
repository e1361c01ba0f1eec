#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorna::os {

// The whole file in one read, or nullopt with `error` naming the file and the reason.
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path, std::string& error);

}  // namespace vorna::os
