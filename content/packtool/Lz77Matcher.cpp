/*
 * Splits a byte range into literals and matches against everything before it. The parse looks up
 * each position in the hash chains, the pair table and the recent distances, then enters that
 * position, so a search sees only earlier bytes. The chains and inserted_ persist between calls,
 * which lets later ranges match earlier ones; ranges must therefore come in ascending order over
 * the same growing data.
 */
#include "Lz77Matcher.h"

#include "pack/Rar20Format.h"

#include <algorithm>
#include <optional>

namespace vorna::packtool {

using namespace vorna::pack::rar20;

namespace {

constexpr unsigned hashBits = 17;
// Must stay a power of two, because positions are reduced to slots with a mask.
constexpr std::size_t chainSize = 1u << 20;

std::uint32_t commonLength(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t limit)
{
    // The two runs may overlap: a match longer than its distance repeats the bytes it has just
    // produced.
    std::uint32_t n = 0;
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

// Bits a match roughly costs beyond its length, to compare candidates of different kinds.
int score(std::uint32_t length, std::uint32_t distance, bool recent)
{
    // A new distance costs 10 plus one per halving, a recent one a flat 6. Length 3 at distance
    // 256 scores 24 - 18 = 6, and an empty candidate scores -10.
    int cost = recent ? 6 : 10;
    for (std::uint32_t d = distance; d > 1; d >>= 1)
        cost += recent ? 0 : 1;
    return static_cast<int>(length) * 8 - cost;
}

}  // namespace

Lz77Matcher::Lz77Matcher(unsigned chainDepth)
    : chainDepth_(chainDepth), head_(std::size_t(1) << hashBits, -1), previous_(chainSize, -1), pairLast_(1u << 16, -1)
{
}

std::uint32_t Lz77Matcher::hash3(const std::uint8_t* p)
{
    const std::uint32_t v = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    return (v * 2654435761u) >> (32 - hashBits);
}

void Lz77Matcher::insert(std::span<const std::uint8_t> data, std::size_t pos)
{
    // A pair needs one byte after pos and a chain entry two, so the last positions of the data get
    // less or nothing.
    if (pos + 1 < data.size())
        pairLast_[std::size_t(data[pos]) << 8 | data[pos + 1]] = static_cast<std::int64_t>(pos);
    if (pos + 2 >= data.size())
        return;
    const std::uint32_t h = hash3(data.data() + pos);
    // The slot is shared by positions chainSize apart, so older links are overwritten as the data
    // grows.
    previous_[pos & (chainSize - 1)] = head_[h];
    head_[h] = static_cast<std::int64_t>(pos);
}

void Lz77Matcher::skip(std::span<const std::uint8_t> data, std::size_t begin, std::size_t end)
{
    // Starting at inserted_ avoids entering a position twice, which would link it to itself and
    // cut off its chain.
    for (std::size_t pos = std::max(begin, inserted_); pos < end; ++pos)
        insert(data, pos);
    inserted_ = std::max(inserted_, end);
}

Lz77Matcher::Candidate Lz77Matcher::bestMatch(std::span<const std::uint8_t> data, std::size_t pos, std::size_t end,
                                              const MatchHistory& history) const
{
    // Matches stop at end, so a token never reaches into the next range.
    const std::uint32_t limit = static_cast<std::uint32_t>(std::min<std::size_t>(maxLength, end - pos));
    Candidate best;
    int bestScore = 0;
    auto consider = [&](std::uint32_t length, std::uint32_t distance, bool recent) {
        const int s = score(length, distance, recent);
        if (s > bestScore) {
            best = {length, distance, recent};
            bestScore = s;
        }
    };
    if (limit < 2)
        return best;
    const std::uint8_t* here = data.data() + pos;

    for (std::uint32_t distance : history.recent) {
        if (distance == 0 || distance > pos)
            continue;
        const std::uint32_t length = commonLength(here, here - distance, limit);
        // A shorter match has no code at this distance: the encoder subtracts the same amount from
        // the length.
        if (length >= 2 + recentMatchBonus(distance))
            consider(length, distance, true);
    }

    if (limit >= 3) {
        std::int64_t candidate = head_[hash3(here)];
        for (unsigned depth = 0; depth < chainDepth_ && candidate >= 0; ++depth) {
            const std::size_t distance = pos - static_cast<std::size_t>(candidate);
            if (distance == 0 || distance > maxDistance)
                break;
            const std::uint8_t* there = data.data() + candidate;
            // A candidate that differs at offset best.length cannot be longer than the best so
            // far, so one comparison skips it. The first test keeps the read below limit.
            if (best.length >= limit || there[best.length] == here[best.length]) {
                const std::uint32_t length = commonLength(here, there, limit);
                const auto d = static_cast<std::uint32_t>(distance);
                if (length >= 3 + longMatchBonus(d))
                    consider(length, d, false);
                if (length == limit)
                    break;
            }
            const std::int64_t next = previous_[static_cast<std::size_t>(candidate) & (chainSize - 1)];
            if (next >= candidate)
                break;  // the slot was reused by a newer position: the chain ends here
            candidate = next;
        }
    }

    if (best.length < 3) {
        const std::int64_t pair = pairLast_[std::size_t(here[0]) << 8 | here[1]];
        // Pairs compete under the same score: distance 63 gives 16 - 15 = 1 and is taken, distance
        // 64 gives 0 and loses to literals.
        if (pair >= 0 && pos - static_cast<std::size_t>(pair) <= 256 && static_cast<std::size_t>(pair) < pos)
            consider(2, static_cast<std::uint32_t>(pos - static_cast<std::size_t>(pair)), false);
    }
    return best;
}

std::vector<Token> Lz77Matcher::parse(std::span<const std::uint8_t> data, std::size_t begin, std::size_t end,
                                      MatchHistory history)
{
    skip(data, inserted_, begin);
    std::vector<Token> tokens;
    tokens.reserve((end - begin) / 2);
    auto insertAt = [&](std::size_t pos) {
        if (pos >= inserted_) {
            insert(data, pos);
            inserted_ = pos + 1;
        }
    };
    std::size_t pos = begin;
    std::optional<Candidate> next;  // the search at pos, when the lazy step already made it
    while (pos < end) {
        // The saved search is still valid: a literal leaves history unchanged, and the byte before
        // was already inserted when it was made.
        const Candidate match = next ? *next : bestMatch(data, pos, end, history);
        next.reset();
        insertAt(pos);
        if (match.length == 0) {
            tokens.push_back({0, data[pos++]});
            continue;
        }
        // Lazy evaluation: a clearly better match one byte later wins over this one.
        if (match.length < 64 && pos + 1 < end) {
            next = bestMatch(data, pos + 1, end, history);
            // The margin of 8 equals one byte of length in the score, making up for the literal
            // that must be sent first.
            if (score(next->length, next->distance, next->recent) > score(match.length, match.distance, match.recent) + 8) {
                tokens.push_back({0, data[pos++]});
                continue;
            }
            // That search was for pos + 1, but the parse now jumps past the whole match.
            next.reset();
        }
        tokens.push_back({match.length, match.distance});
        history.record(match.length, match.distance);
        // Positions inside the match are entered too, so later matches can start at them.
        for (std::size_t p = pos + 1; p < pos + match.length; ++p)
            insertAt(p);
        pos += match.length;
    }
    return tokens;
}

}  // namespace vorna::packtool
