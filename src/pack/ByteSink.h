#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vorna::pack {

// Receives a member's bytes in order, piece by piece, as the decoder produces them, so callers
// that only check or write them need no copy of the whole member.
class ByteSink {
public:
    virtual void write(std::span<const std::uint8_t> bytes) = 0;

protected:
    ~ByteSink() = default;
};

// Appends the bytes to a vector, for callers that want the whole member in memory.
class AppendingSink final : public ByteSink {
public:
    explicit AppendingSink(std::vector<std::uint8_t>& out) : out_(out) { }
    void write(std::span<const std::uint8_t> bytes) override { out_.insert(out_.end(), bytes.begin(), bytes.end()); }

private:
    std::vector<std::uint8_t>& out_;
};

}  // namespace vorna::pack
