#include "platform/os/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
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

// The file a link at path leads to, through any chain of links; path itself otherwise. A link
// that leads nowhere yet is followed too: the file is created where it points.
std::filesystem::path followLinks(const std::filesystem::path& path)
{
    std::filesystem::path target = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(target, error))
            return target;
        const std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error)
            return target;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    throw std::runtime_error("cannot write " + path.string() + ": too many levels of symbolic links");
}

// Distinct enough that no file of the user's (say "settings.ini.backup") looks like one.
constexpr std::string_view temporarySuffix = ".tmp-XXXXXX";
constexpr std::size_t randomLetters = 6;

// Removes what earlier writes of target left: regular files named like its temporary files
// (mkstemp's six letters and digits) and not touched for a minute.
void removeStaleTemporaries(const std::filesystem::path& target)
{
    const std::string prefix =
        target.filename().string() + std::string(temporarySuffix.substr(0, temporarySuffix.size() - randomLetters));
    const auto now = std::filesystem::file_time_type::clock::now();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != prefix.size() + randomLetters || !name.starts_with(prefix))
            continue;
        const std::string_view suffix = std::string_view(name).substr(prefix.size());
        if (!std::all_of(suffix.begin(), suffix.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            continue;
        std::error_code entryError;
        if (!entry.is_regular_file(entryError) || entry.is_symlink(entryError))
            continue;
        const auto written = entry.last_write_time(entryError);
        if (!entryError && now - written > std::chrono::minutes(1))
            std::filesystem::remove(entry.path(), entryError);
    }
}

}  // namespace

void writeFileAtomically(const std::filesystem::path& linkOrFile, std::string_view contents)
{
    const std::filesystem::path path = followLinks(linkOrFile);
    std::error_code created;
    std::filesystem::create_directories(path.parent_path(), created);
    if (created)
        fail(path, "cannot create the folder " + path.parent_path().string(), created.value());

    removeStaleTemporaries(path);
    std::string temporary = path.string() + std::string(temporarySuffix);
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
