/*
 * Reads the target of Linux's /proc/self/exe link afresh on each call; executableDirectory drops
 * its last component and throws under the same condition.
 */
#include "platform/os/ExecutablePath.h"

#include <stdexcept>
#include <system_error>

namespace vorna::os {

std::filesystem::path executablePath()
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw std::runtime_error("cannot find the running program's path (/proc/self/exe): " + error.message());
    return path;
}

std::filesystem::path executableDirectory() { return executablePath().parent_path(); }

}  // namespace vorna::os
