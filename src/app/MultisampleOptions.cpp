/*
 * Turns the driver's sample counts into a sorted list of choices and finds the place of a given
 * count in it.
 */
#include "app/MultisampleOptions.h"

#include <algorithm>

namespace vorna {

std::vector<MultisampleOption> multisampleOptions(std::span<const int> supportedCounts)
{
    std::vector<int> counts;
    for (const int count : supportedCounts) {
        if (count >= 2 && count <= 16)
            counts.push_back(count);
    }
    std::sort(counts.begin(), counts.end());
    // std::unique drops equal neighbours, so the sort has to come first. Counts 8, 4, 4, 32, 1 end
    // up as 4, 8, and the options as None, 4 samples, 8 samples.
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());

    std::vector<MultisampleOption> options{{"None", 0, 1}};
    for (const int count : counts)
        options.push_back({std::to_string(count) + " samples", count, 1});
    return options;
}

int multisampleIndexOf(const std::vector<MultisampleOption>& options, int samples)
{
    const auto found = std::find_if(options.begin(), options.end(),
                                    [&](const MultisampleOption& option) { return option.samples == samples; });
    return found == options.end() ? -1 : static_cast<int>(found - options.begin());
}

}  // namespace vorna
