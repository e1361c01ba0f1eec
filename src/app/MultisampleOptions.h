#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The anti-aliasing choices: "None", then each sample count the GL driver supports for the
// back buffer, as "N samples".

namespace vorna {

struct MultisampleOption {
    std::string name;
    int samples = 0;                  // 0 = none
    std::uint32_t qualityLevels = 1;  // GL has one quality level per sample count
    bool operator==(const MultisampleOption&) const = default;
};

// supportedCounts: sample counts as the driver reports them, in any order; counts below 2 and
// above 16 are ignored, duplicates collapse. "None" always comes first, so the list is never
// empty.
std::vector<MultisampleOption> multisampleOptions(std::span<const int> supportedCounts);

// The index of the option with exactly `samples`, or -1.
int multisampleIndexOf(const std::vector<MultisampleOption>& options, int samples);

}  // namespace vorna
