/*
 * Compresses members into bit streams of segments, each coded either as LZ77 tokens or as
 * per-channel audio predictions, whichever is estimated to be smaller. For each segment,
 * encodeSegment builds trial codings, prices them under new tables and the tables in force, then
 * writes the cheapest. Trials work on copies of the match history and predictor; only writeLz and
 * writeAudio store the advanced copy back. data_, the tables and these states carry over between
 * members, so members must be encoded in the order they will be decoded.
 */
#include "Rar20Encoder.h"

#include "HuffmanBuilder.h"
#include "TableSetWriter.h"
#include "pack/Rar20Format.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace vorna::packtool {

using namespace vorna::pack::rar20;

namespace {

// A multiple of 1, 2, 3 and 4, so segments keep the byte-to-channel alignment of interleaved
// data in every channel count.
constexpr std::size_t segmentSize = 65532;
// Below this many bits per byte LZ is good enough; multimedia mode is not even tried.
constexpr std::uint64_t audioTrialBitsPerByte = 3;

// Finds the last slot whose base is not above value, which relies on ascending bases. The caller
// sends the slot as a symbol and value - base as extra bits.
unsigned slotOf(const SlotTable& table, unsigned slots, std::uint32_t value)
{
    unsigned slot = 0;
    while (slot + 1 < slots && table.base[slot + 1] <= value)
        ++slot;
    return slot;
}

unsigned shortSlotOf(std::uint32_t value)
{
    unsigned slot = 0;
    while (slot + 1 < shortBase.size() && shortBase[slot + 1] <= value)
        ++slot;
    return slot;
}

}  // namespace

Rar20Encoder::Rar20Encoder(unsigned chainDepth, bool multimedia) : matcher_(chainDepth), multimedia_(multimedia) {}

std::vector<std::uint8_t> Rar20Encoder::encodeMember(std::span<const std::uint8_t> member, bool continuation)
{
    const std::size_t base = data_.size();
    // Earlier members stay in front, so matches can reach back into them.
    data_.insert(data_.end(), member.begin(), member.end());
    BitWriter out;
    // A continuation may go on with the tables in force, but only if some were ever written.
    bool first = !continuation || !haveTables_;
    if (member.empty() && first) {
        // The decoder reads a table set at the start of every fresh member, even an empty one.
        std::vector<std::uint8_t> lengths(lzTableSize, 0);
        // The set needs some code, and the loop below does not run for an empty member. Going
        // through writeTables also records the set as the one a continuation starts from.
        lengths[newTables] = 1;
        writeTables(out, std::move(lengths), false, 0, true);
    }
    // Only the first segment may have to open with a table set; later ones can keep the current
    // tables.
    for (std::size_t begin = base; begin < data_.size(); begin += segmentSize) {
        encodeSegment(begin, std::min(begin + segmentSize, data_.size()), first, out);
        first = false;
    }
    return out.finish();
}

// Parses the range and turns each token into a symbol, an optional second symbol and extra bits,
// counting frequencies on the way. history_ is left alone, but the matcher advances, so this must
// run exactly once per segment and in order, even if the audio coding wins; that also makes
// audio-coded bytes available to later matches.
Rar20Encoder::LzSegment Rar20Encoder::lzSegment(std::size_t begin, std::size_t end)
{
    LzSegment segment;
    segment.frequencies = {std::vector<std::uint32_t>(mainSymbols), std::vector<std::uint32_t>(distanceSymbols),
                           std::vector<std::uint32_t>(repeatSymbols)};
    const std::vector<Token> tokens = matcher_.parse(data_, begin, end, history_);
    // Replays the same history updates as the parse, so both agree on which distances are recent
    // at every token.
    MatchHistory h = history_;
    segment.codes.reserve(tokens.size());
    for (const Token& t : tokens) {
        LzCode code{};
        if (t.length == 0) {
            code.symbol = static_cast<std::uint16_t>(t.value);
        } else {
            const std::uint32_t length = t.length;
            const std::uint32_t distance = t.value;
            std::optional<unsigned> recent;
            // recentIndex points at the next slot to overwrite, so k = 1 is the newest distance.
            // With recentIndex 5, the newest is in slot (5 - 1) & 3 = 0.
            for (unsigned k = 1; k <= 4 && !recent; ++k)
                if (h.recent[(h.recentIndex - k) & 3] == distance && length >= 2 + recentMatchBonus(distance))
                    recent = k;
            // Tested first because an exact repeat needs no second symbol and no extra bits. The
            // initial lastLength of 0 cannot match a real token.
            if (distance == h.lastDistance && length == h.lastLength) {
                code.symbol = repeatLast;
            } else if (recent) {
                // Cannot go below zero: recent was set only for lengths of at least this minimum.
                const std::uint32_t value = length - 2 - recentMatchBonus(distance);
                const unsigned slot = slotOf(lengthSlots, repeatSymbols, value);
                code = {static_cast<std::uint16_t>(256 + *recent),
                        2,
                        0,
                        lengthSlots.bits[slot],
                        static_cast<std::uint16_t>(slot),
                        0,
                        value - lengthSlots.base[slot]};
            } else if (length == 2 && distance <= 256) {
                // Distances are coded from 0, so distance 1 becomes value 0. The length needs no
                // bits, since these symbols imply 2.
                const unsigned slot = shortSlotOf(distance - 1);
                code = {static_cast<std::uint16_t>(shortFirst + slot),
                        0,
                        shortBits[slot],
                        0,
                        0,
                        distance - 1 - shortBase[slot],
                        0};
            } else {
                // Cannot go below zero either: the matcher accepts lengths under this minimum only
                // for recent distances and near pairs, and the branches above have taken both.
                const std::uint32_t value = length - 3 - longMatchBonus(distance);
                const unsigned slot = slotOf(lengthSlots, repeatSymbols, value);
                const unsigned dslot = slotOf(distanceSlots, distanceSymbols, distance - 1);
                code = {static_cast<std::uint16_t>(longFirst + slot),
                        1,
                        lengthSlots.bits[slot],
                        distanceSlots.bits[dslot],
                        static_cast<std::uint16_t>(dslot),
                        value - lengthSlots.base[slot],
                        distance - 1 - distanceSlots.base[dslot]};
            }
            h.record(length, distance);
        }
        ++segment.frequencies[0][code.symbol];
        // subTable 0 means there is no second symbol; 1 is the distance table and 2 the
        // repeat-length table.
        if (code.subTable != 0)
            ++segment.frequencies[code.subTable][code.sub];
        // Extra bits cost the same under any table, so they are summed once and added to each
        // price.
        segment.extraBits += code.bitsA + code.bitsB;
        segment.codes.push_back(code);
    }
    segment.history = h;
    return segment;
}

Rar20Encoder::AudioSegment Rar20Encoder::audioSegment(std::size_t begin, std::size_t end, unsigned channels) const
{
    // Starts from a copy of the predictor, so that each channel count is tried from the same
    // state. A channel number too high for this count restarts at 0, as writeTables does when it
    // switches to the count.
    AudioSegment segment{channels, {}, {}, predictor_, currentChannel_ >= channels ? 0 : currentChannel_};
    for (unsigned c = 0; c < channels; ++c)
        segment.frequencies[c].assign(audioSymbols, 0);
    segment.symbols.reserve(end - begin);
    unsigned channel = segment.channelAfter;
    for (std::size_t i = begin; i < end; ++i) {
        // Encoding advances the copied predictor, so bytes must be fed in stream order and once
        // each.
        const unsigned symbol = segment.predictor.encode(channel, data_[i]);
        segment.symbols.push_back(static_cast<std::uint16_t>(symbol));
        ++segment.frequencies[channel][symbol];
        if (++channel == channels)
            channel = 0;
    }
    segment.channelAfter = channel;
    return segment;
}

// Every table keeps its table-change symbol, so a later segment or member can always switch.
std::vector<std::uint8_t> Rar20Encoder::lzLengths(const LzSegment& segment) const
{
    std::vector<std::uint32_t> main = segment.frequencies[0];
    // The extra count gives the symbol a code even though no token uses it. The tables are then
    // joined in the order main, distance, repeat, which the offsets passed to writeSymbol rely on.
    ++main[newTables];
    std::vector<std::uint8_t> lengths = buildCodeLengths(main, 15);
    for (unsigned t = 1; t < 3; ++t) {
        const std::vector<std::uint8_t> part = buildCodeLengths(segment.frequencies[t], 15);
        lengths.insert(lengths.end(), part.begin(), part.end());
    }
    return lengths;
}

std::vector<std::uint8_t> Rar20Encoder::audioLengths(const AudioSegment& segment) const
{
    std::vector<std::uint8_t> lengths;
    for (unsigned c = 0; c < segment.channels; ++c) {
        std::vector<std::uint32_t> f = segment.frequencies[c];
        // The table change can fall on any channel's turn, so each channel's table needs a code
        // for it.
        ++f[audioNewTables];
        const std::vector<std::uint8_t> part = buildCodeLengths(f, 15);
        lengths.insert(lengths.end(), part.begin(), part.end());
    }
    return lengths;
}

// Bits of the frequencies under the lengths; "infinite" when a used symbol has no code.
std::uint64_t Rar20Encoder::costWith(std::span<const std::uint8_t> lengths,
                                     const std::vector<std::uint32_t>& frequencies) const
{
    std::uint64_t bits = 0;
    for (std::size_t s = 0; s < frequencies.size(); ++s) {
        if (frequencies[s] == 0)
            continue;
        // A quarter of the maximum is larger than any real price, yet the three tables added in
        // lzCost do not overflow.
        if (lengths[s] == 0)
            return std::numeric_limits<std::uint64_t>::max() / 4;
        bits += std::uint64_t(frequencies[s]) * lengths[s];
    }
    return bits;
}

std::span<const std::uint8_t> Rar20Encoder::previousFor(std::size_t count, bool audio, unsigned channels) const
{
    // Changes to the previous lengths are only sent when the decoder holds a set of the same
    // shape, so nothing depends on what it keeps beyond the set's end.
    if (!haveTables_ || audio != audioMode_ || (audio && channels != channels_) || lengths_.size() != count)
        return {};
    // A view into lengths_, so it must be used before that vector is replaced. An empty span means
    // there is no earlier set to refer to.
    return lengths_;
}

// Starts with new LZ tables as the price to beat, then tries the current LZ tables, then audio
// with each channel count. Nothing is written until the choice is made.
void Rar20Encoder::encodeSegment(std::size_t begin, std::size_t end, bool first, BitWriter& out)
{
    const LzSegment lz = lzSegment(begin, end);
    const std::vector<std::uint8_t> lzNew = lzLengths(lz);
    const TableSetPlan lzPlan(lzNew, previousFor(lzNew.size(), false, 0));
    auto lzCost = [&](std::span<const std::uint8_t> lengths) {
        const std::span<const std::uint8_t> all(lengths);
        std::uint64_t bits = lz.extraBits + costWith(all.subspan(0, mainSymbols), lz.frequencies[0]);
        bits += costWith(all.subspan(mainSymbols, distanceSymbols), lz.frequencies[1]);
        bits += costWith(all.subspan(mainSymbols + distanceSymbols, repeatSymbols), lz.frequencies[2]);
        return bits;
    };

    enum class Choice { ReuseLz, NewLz, ReuseAudio, NewAudio };
    Choice choice = Choice::NewLz;
    std::uint64_t best = lzCost(lzNew) + lzPlan.bits();
    // The old tables can be priced only if they are LZ tables, and a fresh member must send its
    // own set. If they lack a code for a symbol used here, costWith makes them lose.
    if (!first && !audioMode_) {
        const std::uint64_t reuse = lzCost(lengths_);
        // On a tie the tables in force are kept, which leaves out a table set.
        if (reuse <= best) {
            best = reuse;
            choice = Choice::ReuseLz;
        }
    }

    std::optional<AudioSegment> audio;
    std::vector<std::uint8_t> audioNew;
    // For a full segment of 65532 bytes, audio is tried only when LZ needs more than 196596 bits.
    if (multimedia_ && best > audioTrialBitsPerByte * (end - begin)) {
        for (unsigned channels = 1; channels <= pack::AudioPredictor::maxChannels; ++channels) {
            AudioSegment candidate = audioSegment(begin, end, channels);
            std::vector<std::uint8_t> lengths = audioLengths(candidate);
            std::uint64_t newCost = TableSetPlan(lengths, previousFor(lengths.size(), true, channels)).bits() + 2;
            // The maximum stands for "cannot reuse" and stays unless the current tables are audio
            // tables for the same number of channels.
            std::uint64_t reuseCost = std::numeric_limits<std::uint64_t>::max();
            for (unsigned c = 0; c < channels; ++c) {
                const auto table = std::span<const std::uint8_t>(lengths).subspan(c * audioSymbols, audioSymbols);
                newCost += costWith(table, candidate.frequencies[c]);
            }
            if (!first && audioMode_ && channels == channels_) {
                reuseCost = 0;
                for (unsigned c = 0; c < channels; ++c) {
                    const auto table = std::span<const std::uint8_t>(lengths_).subspan(c * audioSymbols, audioSymbols);
                    reuseCost += costWith(table, candidate.frequencies[c]);
                }
            }
            // A strict comparison, so on a tie LZ stays ahead of audio and a lower channel count
            // ahead of a higher one.
            if (std::min(newCost, reuseCost) < best) {
                best = std::min(newCost, reuseCost);
                choice = reuseCost <= newCost ? Choice::ReuseAudio : Choice::NewAudio;
                // Only the best candidate is kept, together with its advanced predictor and its
                // lengths, so the winner is not encoded again.
                audio = std::move(candidate);
                audioNew = std::move(lengths);
            }
        }
    }

    if (choice == Choice::NewLz || choice == Choice::ReuseLz) {
        // Tables go out before the symbols, because writeTables also installs the codes that
        // writeSymbol uses.
        if (choice == Choice::NewLz)
            writeTables(out, lzNew, false, 0, first);
        writeLz(out, lz);
    } else {
        // Also sets channels_ and currentChannel_, which writeAudio reads.
        if (choice == Choice::NewAudio)
            writeTables(out, std::move(audioNew), true, audio->channels, first);
        writeAudio(out, *audio);
    }
}

void Rar20Encoder::writeSymbol(BitWriter& out, std::size_t offset, std::uint32_t symbol) const
{
    // codes_ and lengths_ hold all tables of the set end to end; offset is where the wanted table
    // begins and symbol counts from there.
    out.write(codes_[offset + symbol], lengths_[offset + symbol]);
}

void Rar20Encoder::writeTables(BitWriter& out, std::vector<std::uint8_t> lengths, bool audio, unsigned channels,
                               bool first)
{
    // The decoder is still using the old tables here, so the change symbol must be written before
    // they are replaced. In audio mode it comes from the table of the channel whose turn is next.
    // The first set of a member is read without being announced.
    if (!first) {
        if (audioMode_)
            writeSymbol(out, currentChannel_ * audioSymbols, audioNewTables);
        else
            writeSymbol(out, 0, newTables);
    }
    // Made and written before lengths_ changes, since the plan is based on the lengths the decoder
    // currently holds.
    const TableSetPlan plan(lengths, previousFor(lengths.size(), audio, channels));
    plan.write(out, audio ? channels : 0);

    haveTables_ = true;
    audioMode_ = audio;
    // channels_ keeps its old value in LZ mode, which does no harm: previousFor looks at it only
    // when the current tables are audio tables.
    if (audio) {
        channels_ = channels;
        if (currentChannel_ >= channels_)
            currentChannel_ = 0;
    }
    lengths_ = std::move(lengths);
    // Each table's codes are canonical within the table.
    codes_.clear();
    // The sizes must follow the order in which lzLengths and audioLengths joined the tables.
    const std::vector<std::size_t> sizes = audio
                                               ? std::vector<std::size_t>(channels, audioSymbols)
                                               : std::vector<std::size_t>{mainSymbols, distanceSymbols, repeatSymbols};
    std::size_t offset = 0;
    for (std::size_t size : sizes) {
        // Codes restart for each table; running canonicalCodes over the whole set would mix the
        // code spaces of separate tables.
        const std::vector<std::uint32_t> part =
            canonicalCodes(std::span<const std::uint8_t>(lengths_).subspan(offset, size));
        codes_.insert(codes_.end(), part.begin(), part.end());
        offset += size;
    }
}

void Rar20Encoder::writeLz(BitWriter& out, const LzSegment& segment)
{
    // For a long match this gives the length symbol, length extra bits, distance symbol, then
    // distance extra bits. The tables in force must have codes for the segment's symbols, which
    // the pricing has ensured.
    for (const LzCode& code : segment.codes) {
        writeSymbol(out, 0, code.symbol);
        out.write(code.extraA, code.bitsA);
        if (code.subTable == 1)
            writeSymbol(out, mainSymbols, code.sub);
        else if (code.subTable == 2)
            writeSymbol(out, mainSymbols + distanceSymbols, code.sub);
        out.write(code.extraB, code.bitsB);
    }
    // Only a segment really written as LZ moves the history on, so after an audio segment the next
    // parse starts from the older history.
    history_ = segment.history;
}

void Rar20Encoder::writeAudio(BitWriter& out, const AudioSegment& segment)
{
    // Starts at the channel the trial started from: writeTables has already reset a number too
    // high for the new count.
    unsigned channel = currentChannel_;
    for (std::uint16_t symbol : segment.symbols) {
        writeSymbol(out, channel * audioSymbols, symbol);
        if (++channel == channels_)
            channel = 0;
    }
    // Takes over the state the trial reached, so the next audio segment continues the prediction
    // and the channel turn from here.
    predictor_ = segment.predictor;
    currentChannel_ = channel;
}

}  // namespace vorna::packtool
