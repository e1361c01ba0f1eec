/*
 * Builds the printed running order from the window table, one window per line, rounding its
 * shifted bounds to whole beats.
 */
#include "scene/Timeline.h"

#include <algorithm>
#include <cmath>

namespace vorna::timeline {

std::string runningOrderListing()
{
    std::string listing;
    for (const Window& window : runningOrder) {
        const std::string_view title = sceneTitle(window.scene);  // "the manta": listed as "manta"
        listing += std::string(title.substr(title.find(' ') + 1)) + " ";
        listing += std::to_string(std::lround(scheduleOffset + window.start)) + " ";
        // The finale's 404 and 564 become 408 and 568, printed as 408 and 534.
        listing += std::to_string(std::lround(std::min(scheduleOffset + window.end, endOfShow))) + "\n";
    }
    return listing;
}

}  // namespace vorna::timeline
