#pragma once

#include <filesystem>

namespace vorna::os {

// The absolute path of the running program, resolved through /proc, so files installed beside
// the program are found whatever the working directory is. Throws std::runtime_error when the
// path cannot be read.
std::filesystem::path executablePath();

// The folder that holds the running program.
std::filesystem::path executableDirectory();

}  // namespace vorna::os
