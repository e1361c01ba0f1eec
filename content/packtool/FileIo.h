#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace vorna::packtool {

// Whole-file reads and writes; failures throw std::runtime_error naming the file.
std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& path);
void writeWholeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A file written piece by piece under a temporary name beside it: it appears under its own name
// only on commit(), so a failure part-way leaves no partial file behind.
class StagedFile {
public:
    explicit StagedFile(std::filesystem::path path);
    ~StagedFile();  // removes the temporary file unless committed
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    void write(std::span<const std::uint8_t> bytes);
    void commit();

private:
    std::filesystem::path path_;
    std::filesystem::path staging_;
    int fd_ = -1;
};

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
