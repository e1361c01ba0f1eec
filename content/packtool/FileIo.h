#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace vorna::packtool {

// Whole-file reads and writes; failures throw std::runtime_error naming the file.
std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& path);
void writeWholeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// Up to count bytes from the start of a file, to tell what it is before reading it all.
std::vector<std::uint8_t> readFileStart(const std::filesystem::path& path, std::size_t count);

// A file mapped read-only into memory: large archives are read without a copy.
class MappedFile {
public:
    explicit MappedFile(const std::filesystem::path& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace vorna::packtool
