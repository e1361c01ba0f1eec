#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Effect-file names of render and sampler states and of their values, as D3DX spells them
// (case does not matter).

namespace vorna::fx {

// The state and its value from a `Name = value` assignment of a pass or sampler_state block;
// `value` holds the value's tokens (names, numbers, `|`). Nothing when the name or value is
// unknown, with `error` saying which.
struct ParsedState {
    std::uint32_t state;
    std::uint32_t value;
};

std::optional<ParsedState> parseRenderState(const std::string& name, const std::vector<std::string>& value,
                                            std::string& error);
std::optional<ParsedState> parseSamplerState(const std::string& name, const std::vector<std::string>& value,
                                             std::string& error);

}  // namespace vorna::fx
