/*
 * Resolves a relative path to an open directory descriptor and writes files there under a
 * temporary name that is later renamed. Below the root, all work uses calls relative to a
 * descriptor, so replacing an already opened folder's name with a link cannot redirect later
 * steps. The order is DestinationFolder::open for the parent, a StagedFile on that handle, any
 * number of writes, then one commit. StagedFile only borrows the descriptor, so the FolderHandle
 * must outlive it.
 */
#include "DestinationFolder.h"

#include "platform/os/PrintableText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>

namespace vorna::packtool {

namespace fs = std::filesystem;

namespace {

// Paths below the destination hold member names, so messages show them escaped.
std::string shownPath(const fs::path& path) { return os::printableText(path.string(), 400); }

std::runtime_error failure(const std::string& what, const fs::path& path, int error)
{
    return std::runtime_error(what + " '" + shownPath(path) + "': " + std::strerror(error));
}

// Whether name is one plain part of a path as the system will see it: not a way up, and no
// NUL or '/' that would make the system see another name.
bool plainPart(const std::string& name)
{
    // The explicit length 2 keeps the NUL in the search set; a plain C string would end before it.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

// Opens the folder name inside parent, creating it if missing, without following a link.
int openPart(int parent, const std::string& name, const fs::path& shown)
{
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(parent, name.c_str(), flags);
    if (fd < 0 && errno == ENOENT) {
        // EEXIST is accepted because something else may have created the name since the first
        // open; the second open then decides whether it is a folder.
        if (::mkdirat(parent, name.c_str(), 0755) != 0 && errno != EEXIST)
            throw failure("cannot create the folder", shown, errno);
        fd = ::openat(parent, name.c_str(), flags);
    }
    if (fd >= 0)
        return fd;
    // With O_NOFOLLOW and O_DIRECTORY together a link can be reported as either error, so the
    // entry itself is examined to word the message.
    if (errno == ELOOP || errno == ENOTDIR) {
        struct stat info {};
        const bool link = ::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
        throw std::runtime_error("'" + shownPath(shown) + "' is " +
                                 (link ? "a symbolic link, which extraction never follows" : "a file, not a folder"));
    }
    throw failure("cannot open the folder", shown, errno);
}

}  // namespace

FolderHandle::~FolderHandle()
{
    if (fd_ >= 0)
        ::close(fd_);
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

DestinationFolder::DestinationFolder(const fs::path& root)
    : root_(root), handle_([&] {
          std::error_code error;
          // The error is dropped on purpose: the open below fails if no usable folder is there,
          // and its errno goes into the message.
          fs::create_directories(root, error);
          const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
          if (fd < 0)
              throw failure("cannot open the destination", root, errno);
          return fd;
      }())
{}

FolderHandle DestinationFolder::open(const fs::path& relative) const
{
    // The walk starts from a duplicate, because each assignment to current closes the descriptor
    // it held and handle_ must stay open for later calls.
    FolderHandle current(::dup(handle_.fd()));
    if (current.fd() < 0)
        throw failure("cannot open the destination", root_, errno);
    fs::path shown = root_;
    for (const fs::path& part : relative) {
        if (part.empty() || part == ".")
            continue;
        shown /= part;
        // This also refuses ".." and the leading "/" of an absolute path, which iteration yields
        // as a part of its own.
        if (!plainPart(part.string()))
            throw std::runtime_error("'" + shownPath(shown) + "' is not a plain folder name");
        current = FolderHandle(openPart(current.fd(), part.string(), shown));
    }
    return current;
}

StagedFile::StagedFile(const FolderHandle& folder, std::string name, fs::path shown)
    : folder_(folder.fd()), name_(std::move(name)), shown_(std::move(shown))
{
    if (!plainPart(name_))
        throw std::runtime_error("'" + shownPath(shown_) + "' has no plain file name");
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[17];
        // Two 32-bit values give 16 hex digits, which with the final NUL fill the 17 bytes.
        std::snprintf(suffix, sizeof suffix, "%08x%08x", random(), random());
        staging_ = std::string(stagingPrefix) + suffix;
        fd_ = ::openat(folder_, staging_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a name already in use is worth another random suffix; other errors would repeat.
        if (fd_ >= 0 || errno != EEXIST)
            break;
    }
    if (fd_ < 0)
        throw failure("cannot create a temporary file for", shown_, errno);
}

StagedFile::~StagedFile()
{
    // An open fd_ also means "not committed", since commit() sets it to -1 before doing anything
    // else.
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlinkat(folder_, staging_.c_str(), 0);
    }
}

void StagedFile::write(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw failure("cannot write", shown_, errno);
        // A write may take fewer bytes than asked, so the loop goes on with the rest.
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
}

void StagedFile::commit()
{
    const int fd = fd_;
    fd_ = -1;
    // rename replaces the target's directory entry, even a link, and never writes through it.
    if (::close(fd) != 0 || ::renameat(folder_, staging_.c_str(), folder_, name_.c_str()) != 0) {
        // Saved first, as unlinkat may overwrite errno.
        const int error = errno;
        ::unlinkat(folder_, staging_.c_str(), 0);
        throw failure("cannot write", shown_, error);
    }
}

}  // namespace vorna::packtool
