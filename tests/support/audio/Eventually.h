#pragma once

#include <functional>

namespace vorna::testing {

// Polls `condition` until it holds and says whether it did. The limit is far beyond anything a
// working audio thread needs, so a loaded machine does not make tests fail.
bool eventually(const std::function<bool()>& condition);

}  // namespace vorna::testing
