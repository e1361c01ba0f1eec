#include "platform/os/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vorna::os {

namespace {

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& what, int error)
{
    throw std::runtime_error("cannot write " + path.string() + ": " + what + ": " + std::strerror(error));
}

}  // namespace

void writeFileAtomically(const std::filesystem::path& path, std::string_view contents)
{
    std::error_code created;
    std::filesystem::create_directories(path.parent_path(), created);
    if (created)
        fail(path, "cannot create the folder " + path.parent_path().string(), created.value());

    std::string temporary = path.string() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        fail(path, "cannot create a temporary file beside it", errno);

    auto abandon = [&](const std::string& what) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        fail(path, what, error);
    };
    for (std::size_t done = 0; done < contents.size();) {
        const ssize_t written = ::write(fd, contents.data() + done, contents.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            abandon("writing " + temporary);
        done += static_cast<std::size_t>(written);
    }
    // mkstemp makes the file private; settings files are ordinarily readable by their owner's tools.
    if (::fchmod(fd, 0644) != 0)
        abandon("setting the mode of " + temporary);
    if (::fsync(fd) != 0)
        abandon("flushing " + temporary);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail(path, "closing " + temporary, error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail(path, "renaming " + temporary + " over it", error);
    }
}

}  // namespace vorna::os
