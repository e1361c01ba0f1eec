#pragma once

#include <string_view>

namespace vorna {

// "0.1", or "0.1 (git 333a684-dirty)" for a build from a git checkout. The definition is
// generated at build time (cmake/WriteVersion.cmake).
std::string_view programVersion();

}  // namespace vorna
