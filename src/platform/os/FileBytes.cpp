#include "platform/os/FileBytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace vorna::os {

std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path, std::string& error)
{
    const auto fail = [&](const char* what) {
        error = path + ": " + what + ": " + std::strerror(errno);
        return std::nullopt;
    };
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        return fail("cannot open");
    }
    // Sized from the file itself, read in one call: byte-wise stream reading is many times slower
    // in the browser build, where this reads the pack and the shader table at every start.
    struct stat status {};
    if (fstat(fileno(file.get()), &status) != 0) {
        return fail("cannot read its size");
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
    if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        if (std::ferror(file.get())) {
            return fail("cannot read");
        }
        error = path + ": shorter than its size (changed while read?)";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace vorna::os
