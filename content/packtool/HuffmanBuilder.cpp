/*
 * Turns symbol frequencies into length-limited prefix codes in two steps: buildCodeLengths finds
 * how long each code is, and canonicalCodes assigns the bit patterns from the lengths alone.
 * Because the patterns follow from the lengths, a decoder needs only the lengths to rebuild them.
 */
#include "HuffmanBuilder.h"

#include <algorithm>
#include <queue>

namespace vorna::packtool {

namespace {

// Plain Huffman lengths; may exceed any limit.
std::vector<std::uint8_t> huffmanLengths(std::span<const std::uint64_t> frequencies)
{
    const std::size_t n = frequencies.size();
    std::vector<std::uint8_t> lengths(n, 0);
    struct Node {
        std::uint64_t weight;
        int parent = -1;
    };
    std::vector<Node> nodes;
    using Item = std::pair<std::uint64_t, int>;
    // Smallest weight first; equal weights are ordered by node index, so the same input always
    // gives the same lengths.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> heap;
    std::vector<int> leafNode(n, -1);
    for (std::size_t s = 0; s < n; ++s) {
        if (frequencies[s] == 0)
            continue;
        leafNode[s] = static_cast<int>(nodes.size());
        nodes.push_back({frequencies[s]});
        heap.push({frequencies[s], leafNode[s]});
    }
    // A single leaf is its own root at depth 0, which would read as "unused", so it is given
    // length 1.
    if (heap.size() == 1) {
        lengths[static_cast<std::size_t>(std::find_if(leafNode.begin(), leafNode.end(), [](int i) { return i >= 0; }) -
                                         leafNode.begin())] = 1;
        return lengths;
    }
    while (heap.size() > 1) {
        const Item a = heap.top();
        heap.pop();
        const Item b = heap.top();
        heap.pop();
        const int parent = static_cast<int>(nodes.size());
        nodes.push_back({a.first + b.first});
        nodes[static_cast<std::size_t>(a.second)].parent = parent;
        nodes[static_cast<std::size_t>(b.second)].parent = parent;
        heap.push({a.first + b.first, parent});
    }
    for (std::size_t s = 0; s < n; ++s) {
        if (leafNode[s] < 0)
            continue;
        unsigned depth = 0;
        // The root is the one node without a parent, so the steps up to it are the code length.
        for (int i = leafNode[s]; nodes[static_cast<std::size_t>(i)].parent >= 0; i = nodes[static_cast<std::size_t>(i)].parent)
            ++depth;
        lengths[s] = static_cast<std::uint8_t>(std::min(depth, 255u));
    }
    return lengths;
}

}  // namespace

std::vector<std::uint8_t> buildCodeLengths(std::span<const std::uint32_t> frequencies, unsigned maxBits)
{
    std::vector<std::uint64_t> weights(frequencies.begin(), frequencies.end());
    // Halving rounds up, so 5 becomes 3, 2, then 1, and no used symbol drops to 0. Weights end up
    // equal, which gives a balanced tree; the loop therefore ends only if at most 2^maxBits
    // symbols are used. The frequencies must not be empty, as the largest length is dereferenced.
    for (;;) {
        std::vector<std::uint8_t> lengths = huffmanLengths(weights);
        if (*std::max_element(lengths.begin(), lengths.end()) <= maxBits)
            return lengths;
        // Flattening the distribution shortens the deepest codes; rare symbols keep weight 1.
        for (std::uint64_t& w : weights)
            if (w != 0)
                w = (w + 1) / 2;
    }
}

std::vector<std::uint32_t> canonicalCodes(std::span<const std::uint8_t> lengths)
{
    std::uint32_t counts[17] = {};
    for (std::uint8_t l : lengths)
        ++counts[l];
    // Unused symbols take no code space, so they must not shift the first code.
    counts[0] = 0;
    std::uint32_t next[17] = {};
    std::uint32_t code = 0;
    for (unsigned bits = 1; bits <= 16; ++bits) {
        // Lengths {2, 1, 0, 2} give first codes 0 for one bit and (0 + 1) << 1 = 2 for two bits,
        // so the symbols get 10, 0, none and 11.
        code = (code + counts[bits - 1]) << 1;
        next[bits] = code;
    }
    std::vector<std::uint32_t> codes(lengths.size(), 0);
    for (std::size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s] != 0)
            codes[s] = next[lengths[s]]++;
    return codes;
}

}  // namespace vorna::packtool
