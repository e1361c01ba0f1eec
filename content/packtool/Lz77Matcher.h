#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vorna::packtool {

// One step of the LZ77 parse: a literal (length 0) or a match of length bytes at distance.
struct Token {
    std::uint32_t length = 0;
    std::uint32_t value = 0;  // the literal byte, or the match distance
};

// The match history the 2.0 method can refer to cheaply: the four most recent distances (the
// last one also repeats with its length).
struct MatchHistory {
    std::array<std::uint32_t, 4> recent{};
    std::uint32_t recentIndex = 0;
    std::uint32_t lastDistance = 0;
    std::uint32_t lastLength = 0;

    void record(std::uint32_t length, std::uint32_t distance)
    {
        recent[recentIndex++ & 3] = distance;
        lastDistance = distance;
        lastLength = length;
    }
};

// Greedy-with-lazy-evaluation LZ77 parser over hash chains of three-byte prefixes, limited to
// the 1 MiB window. Only matches the 2.0 method can express are produced.
class Lz77Matcher {
public:
    static constexpr std::uint32_t maxDistance = (1u << 20) - 4096;
    static constexpr std::uint32_t maxLength = 257;

    // data: everything the decoder's window will have seen (earlier members of a solid archive
    // first); it must outlive the matcher and may only grow between calls.
    explicit Lz77Matcher(unsigned chainDepth = 48);

    // Parses data[begin, end), where begin is where the previous call ended (or 0). history is
    // the encoder's match state at begin; the returned tokens assume it.
    std::vector<Token> parse(std::span<const std::uint8_t> data, std::size_t begin, std::size_t end, MatchHistory history);

    // Makes data[begin, end) available to later matches without parsing it (bytes coded some
    // other way).
    void skip(std::span<const std::uint8_t> data, std::size_t begin, std::size_t end);

private:
    struct Candidate {
        std::uint32_t length = 0;
        std::uint32_t distance = 0;
        bool recent = false;
    };

    Candidate bestMatch(std::span<const std::uint8_t> data, std::size_t pos, std::size_t end,
                        const MatchHistory& history) const;
    void insert(std::span<const std::uint8_t> data, std::size_t pos);
    static std::uint32_t hash3(const std::uint8_t* p);

    unsigned chainDepth_;
    std::vector<std::int64_t> head_;
    std::vector<std::int64_t> previous_;   // by position modulo the window
    std::vector<std::int64_t> pairLast_;   // last position of every two-byte pair
    std::size_t inserted_ = 0;             // positions below this are in the chains
};

}  // namespace vorna::packtool
