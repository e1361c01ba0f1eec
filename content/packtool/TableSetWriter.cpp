/*
 * Turns a list of code lengths into run-length items, coded with a small Huffman code of their
 * own. The constructor plans the plain form and, when given a previous set, a second form of
 * differences, and keeps the smaller. Writing then only replays the kept items, so the cost is
 * known before a bit is sent.
 */
#include "TableSetWriter.h"

#include "HuffmanBuilder.h"
#include "pack/Rar20Format.h"

#include <algorithm>
#include <array>

namespace vorna::packtool {

TableSetPlan::TableSetPlan(std::span<const std::uint8_t> lengths, std::span<const std::uint8_t> previous)
{
    form_ = plan(lengths, {});
    if (!previous.empty()) {
        Form delta = plan(lengths, previous);
        // On a tie the plain form stays.
        if (delta.bits < form_.bits) {
            form_ = std::move(delta);
            keepPrevious_ = true;
        }
    }
    bits_ = form_.bits + 2 + 19 * 4;
}

TableSetPlan::Form TableSetPlan::plan(std::span<const std::uint8_t> lengths, std::span<const std::uint8_t> previous)
{
    Form form;
    const std::size_t count = lengths.size();
    // A non-empty previous must be at least as long as lengths, as it is read at the same
    // positions.
    auto before = [&](std::size_t i) -> unsigned { return previous.empty() ? 0u : previous[i]; };
    for (std::size_t i = 0; i < count;) {
        std::size_t run = 1;
        if (lengths[i] == 0) {
            // The cap is what 7 extra bits can hold: 138 - 11 = 127. 200 zeros become runs of 138
            // and 62.
            while (i + run < count && lengths[i + run] == 0 && run < 138)
                ++run;
            if (run >= 11) {
                form.items.push_back({18, 7, static_cast<std::uint8_t>(run - 11)});
                i += run;
                continue;
            }
            if (run >= 3) {
                form.items.push_back({17, 3, static_cast<std::uint8_t>(run - 3)});
                i += run;
                continue;
            }
        } else if (i > 0 && lengths[i - 1] == lengths[i]) {
            // A repeat copies the length before it, so 5 5 5 5 is one literal 5, then symbol 16
            // with extra 0.
            while (i + run < count && lengths[i + run] == lengths[i] && run < 6)
                ++run;
            if (run >= 3) {
                form.items.push_back({16, 2, static_cast<std::uint8_t>(run - 3)});
                i += run;
                continue;
            }
        }
        // Differences wrap modulo 16: from 7 to 5 gives 14.
        form.items.push_back({static_cast<std::uint8_t>((lengths[i] - before(i)) & 15), 0, 0});
        ++i;
    }
    std::array<std::uint32_t, pack::rar20::bitLengthSymbols> frequencies{};
    for (const Item& item : form.items)
        ++frequencies[item.symbol];
    // The limit of 15 lets write send each length in 4 bits.
    form.codeLengths = buildCodeLengths(frequencies, 15);
    form.codes = canonicalCodes(form.codeLengths);
    for (const Item& item : form.items)
        form.bits += form.codeLengths[item.symbol] + item.extraBits;
    return form;
}

void TableSetPlan::write(BitWriter& out, unsigned channels) const
{
    out.write(channels > 0 ? 1 : 0, 1);
    out.write(keepPrevious_ ? 1 : 0, 1);
    if (channels > 0)
        out.write(channels - 1, 2);
    for (std::uint8_t length : form_.codeLengths)
        out.write(length, 4);
    for (const Item& item : form_.items) {
        out.write(form_.codes[item.symbol], form_.codeLengths[item.symbol]);
        out.write(item.extra, item.extraBits);
    }
}

}  // namespace vorna::packtool
