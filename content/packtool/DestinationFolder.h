#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace vorna::packtool {

// An open folder, closed with its owner.
class FolderHandle {
public:
    explicit FolderHandle(int fd) : fd_(fd) {}
    ~FolderHandle();
    FolderHandle(FolderHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    int fd() const { return fd_; }

private:
    int fd_;
};

// The folder an archive is extracted into. Paths below it are walked one part at a time without
// following symbolic links, so a link already there, planted or not, never leads a write out of
// the folder. Failures throw std::runtime_error naming the path.
class DestinationFolder {
public:
    // Creates the folder when it is missing (the folder itself may be reached through links:
    // the user named it).
    explicit DestinationFolder(const std::filesystem::path& root);

    const std::filesystem::path& root() const { return root_; }
    // The folder at relative (a normalised path inside the destination), created part by part
    // where missing; a part that is a file or a link is refused.
    FolderHandle open(const std::filesystem::path& relative) const;

private:
    std::filesystem::path root_;
    FolderHandle handle_;
};

// A member written under a fresh name beside its target, created exclusively and never through a
// link; on commit() it is renamed over the target, so the target appears whole or not at all and
// no other file is touched. The staging names start with a prefix that extraction refuses as a
// member's name, so no member can be written to another's staging file.
class StagedFile {
public:
    static constexpr std::string_view stagingPrefix = ".packtool-staging-";

    // name: the target's file name inside folder; shown: the target as messages name it.
    StagedFile(const FolderHandle& folder, std::string name, std::filesystem::path shown);
    ~StagedFile();  // removes the staging file unless committed
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    void write(std::span<const std::uint8_t> bytes);
    void commit();

private:
    int folder_;
    std::string name_;
    std::string staging_;
    std::filesystem::path shown_;
    int fd_ = -1;
};

}  // namespace vorna::packtool
