#pragma once

#include "engine/DemoSystem.h"

#include <cstdint>
#include <vector>

namespace vorna::test {

// The pack the build made from the show's content (empty when the build has not written it).
std::vector<std::uint8_t> showPackBytes();

// An engine of the given size that opens no window and plays no music.
EngineSettings hiddenEngineSettings(std::uint32_t width, std::uint32_t height);

}  // namespace vorna::test
