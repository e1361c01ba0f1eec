#pragma once

#include <optional>
#include <string_view>

namespace vorna::mesh {

// A decimal number ("-74.24264", "1e-05") read as the nearest float, exactly as a correctly
// rounding strtof would read it; nullopt for anything that is not one whole number or lies
// outside float's range.
std::optional<float> parseDecimalFloat(std::string_view text);

}  // namespace vorna::mesh
