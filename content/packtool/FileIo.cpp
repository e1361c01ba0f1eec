#include "FileIo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorna::packtool {

std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open '" + path.string() + "': " + std::strerror(errno));
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size))
        throw std::runtime_error("cannot read '" + path.string() + "'");
    return bytes;
}

void writeWholeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot create '" + path.string() + "': " + std::strerror(errno));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        throw std::runtime_error("cannot write '" + path.string() + "': " + std::strerror(errno));
}

StagedFile::StagedFile(std::filesystem::path path) : path_(std::move(path)), staging_(path_.string() + ".part")
{
    fd_ = ::open(staging_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0)
        throw std::runtime_error("cannot create '" + staging_.string() + "': " + std::strerror(errno));
}

StagedFile::~StagedFile()
{
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(staging_.c_str());
    }
}

void StagedFile::write(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw std::runtime_error("cannot write '" + staging_.string() + "': " + std::strerror(errno));
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
}

void StagedFile::commit()
{
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 || ::rename(staging_.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        ::unlink(staging_.c_str());
        throw std::runtime_error("cannot write '" + path_.string() + "': " + std::strerror(error));
    }
}

MappedFile::MappedFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open '" + path.string() + "': " + std::strerror(errno));
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw std::runtime_error("'" + path.string() + "' is not a regular file");
    }
    size_ = static_cast<std::size_t>(info.st_size);
    if (size_ > 0) {
        // Populated at once: one call instead of a page fault every few kilobytes.
        void* map = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (map == MAP_FAILED) {
            const int error = errno;
            ::close(fd);
            throw std::runtime_error("cannot map '" + path.string() + "': " + std::strerror(error));
        }
        data_ = static_cast<const std::uint8_t*>(map);
    }
    ::close(fd);
}

MappedFile::~MappedFile()
{
    if (data_ != nullptr)
        ::munmap(const_cast<std::uint8_t*>(data_), size_);
}

}  // namespace vorna::packtool
