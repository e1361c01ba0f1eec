/*
 * Locates, reads, writes and removes the settings file and words the warning about it. Loading
 * turns an unreadable or unsuitable file into the defaults plus a problem phrase, while saving and
 * removing report failure by exception. The text format is left to parseSavedSettings and
 * formatSavedSettings. The phrases gathered while loading have the form settingsWarning joins into
 * one line.
 */
#include "app/SettingsFile.h"

#include "platform/os/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace vorna {

namespace {

std::optional<std::filesystem::path> absoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    // The null test must come first, since getenv returns null for an unset variable.
    if (!value || !*value)
        return std::nullopt;
    std::filesystem::path path(value);
    if (!path.is_absolute())
        return std::nullopt;
    return path;
}

}  // namespace

std::optional<std::filesystem::path> settingsFilePath()
{
    auto config = absoluteFromEnvironment("XDG_CONFIG_HOME");
    if (!config) {
        const auto home = absoluteFromEnvironment("HOME");
        if (!home)
            return std::nullopt;
        config = *home / ".config";
    }
    return *config / "vorna" / "settings.ini";
}

LoadedSettings loadSettingsFile(const std::filesystem::path& path)
{
    LoadedSettings loaded;
    // Each refusal happens before parsing, so the copy returned here still holds the default
    // settings.
    auto refuse = [&](const std::string& why) {
        loaded.problems.push_back(why + ", used the defaults");
        return loaded;
    };
    // Non-blocking, so a FIFO in its place cannot hold the start; only a regular file of a
    // settings file's size is read, so a link to a device cannot feed it without end.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // ENOENT also covers a missing folder on the way to the file, so a first run stays silent
    // there too.
    if (fd < 0)
        return errno == ENOENT ? loaded : refuse(std::string("cannot read it (") + std::strerror(errno) + ")");
    struct stat info {};
    // The check is made on the open descriptor and not on the path, so it concerns the very file
    // that is read below.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse("cannot read it: it is not a regular file");
    }
    // The extra byte reveals an oversized file: 65536 bytes leave one byte free and end at
    // end-of-file, while 65537 or more fill the buffer and are refused after the loop.
    std::string text(maxSettingsFileSize + 1, '\0');
    std::size_t size = 0;
    while (size < text.size()) {
        // read may deliver less than asked for, so the loop goes on behind what has arrived until
        // end-of-file or a full buffer.
        const ssize_t got = ::read(fd, text.data() + size, text.size() - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // close may change errno, so the read error is kept first.
            const int error = errno;
            ::close(fd);
            return refuse(std::string("cannot read it (") + std::strerror(error) + ")");
        }
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (size > maxSettingsFileSize)
        return refuse("it is larger than " + std::to_string(maxSettingsFileSize / 1024) +
                      " KiB, which no settings file is");
    // Cuts off the unused zero bytes, which the parser would otherwise get as part of the text.
    text.resize(size);
    ParsedSavedSettings parsed = parseSavedSettings(text);
    loaded.settings = parsed.settings;
    loaded.problems = std::move(parsed.problems);
    return loaded;
}

void saveSettingsFile(const std::filesystem::path& path, const SavedSettings& settings)
{
    os::writeFileAtomically(path, formatSavedSettings(settings));
}

bool removeSettingsFile(const std::filesystem::path& path)
{
    std::error_code error;
    // With the error_code form a missing file is not an error and gives false; real failures are
    // thrown below with the path in the message.
    const bool removed = std::filesystem::remove(path, error);
    if (error)
        throw std::runtime_error("cannot remove " + path.string() + ": " + error.message());
    return removed;
}

std::string settingsWarning(const std::filesystem::path& path, const std::vector<std::string>& problems)
{
    // A file full of bad lines gives a line of warning, not a page.
    constexpr std::size_t shownProblems = 8;
    std::string line = "settings file " + path.string() + ": ";
    for (std::size_t i = 0; i < problems.size() && i < shownProblems; ++i)
        line += (i ? "; " : "") + problems[i];
    // Eleven problems give the first eight and then "; and 3 more problems".
    if (problems.size() > shownProblems)
        line += "; and " + std::to_string(problems.size() - shownProblems) + " more problems";
    return line;
}

}  // namespace vorna
