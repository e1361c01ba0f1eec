/*
 * Reads and writes files in one go through streams, and maps large inputs through mmap. The stream
 * functions keep nothing open after they return, while a MappedFile owns its mapping, so spans
 * from bytes() are valid only during its lifetime.
 */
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
    // An empty file skips the read and gives an empty vector.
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
    // Flushing here brings out a failure of buffered data while it can still be thrown; the
    // stream's destructor would swallow it.
    if (!out.flush())
        throw std::runtime_error("cannot write '" + path.string() + "': " + std::strerror(errno));
}

std::vector<std::uint8_t> readFileStart(const std::filesystem::path& path, std::size_t count)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open '" + path.string() + "': " + std::strerror(errno));
    std::vector<std::uint8_t> bytes(count);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    // A file shorter than count sets the stream's fail state, which is not an error here: gcount
    // says how many bytes arrived, and the vector shrinks to that.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

MappedFile::MappedFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open '" + path.string() + "': " + std::strerror(errno));
    struct stat info { };
    // Folders, pipes and devices are refused, because st_size gives the length of the contents
    // only for a regular file.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw std::runtime_error("'" + path.string() + "' is not a regular file");
    }
    size_ = static_cast<std::size_t>(info.st_size);
    // mmap rejects a length of zero, so an empty file stays unmapped, with data_ null and bytes()
    // empty.
    if (size_ > 0) {
        // Populated at once: one call instead of a page fault every few kilobytes.
        void* map = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (map == MAP_FAILED) {
            // Kept before close, which may change errno.
            const int error = errno;
            ::close(fd);
            throw std::runtime_error("cannot map '" + path.string() + "': " + std::strerror(error));
        }
        // The mapping stays valid after the descriptor is closed, so only the address and size are
        // kept.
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
