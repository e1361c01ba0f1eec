/*
 * Checks name matching and member lookup in ArchiveReader on small images that RawArchive builds
 * in memory. Most tests go through lookup, which wraps the bytes in a PackImage, extracts one
 * member by name and returns it as text. The last test instead keeps one reader across several
 * calls.
 */
#include "RawArchive.h"
#include "pack/ArchiveReader.h"

#include <gtest/gtest.h>

using vorna::pack::ArchiveReader;
using vorna::pack::PackImage;
using vorna::pack::testing::RawArchive;

namespace {

std::optional<std::string> lookup(const std::vector<std::uint8_t>& bytes, const std::string& name)
{
    PackImage image(bytes);
    auto found = ArchiveReader(image).extract(name);
    // A failed extraction must stay distinct from an empty member: the first gives nullopt, the
    // second an empty string, so the test is on the optional and not on the size.
    if (!found)
        return std::nullopt;
    return std::string(found->begin(), found->end());
}

TEST(ArchiveReaderNames, IgnoreAsciiCaseAndTreatSlashesAndUnderscoreAlike)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"Textures\\Cloud.DDS", "textures/cloud.dds", 0},
        {"a_b", "A/B", 0},
        {"a\\b", "a_b", 0},
        {"abc", "abd", -1},
        {"abd", "abc", 1},
        {"ab", "abc", -1},
        {"\xC4X", "\xE4x", -1},  // only ASCII letters fold
        {"name\0tail", "name", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(ArchiveReader::compareNames(c.a, c.b), c.expected);
    }
}

TEST(ArchiveReader, FindsMembersByTheArchiveNameRule)
{
    const auto bytes = RawArchive().member("fx\\Bloom_fx.cpp", "bloom").member("cloud.dds", "DDS").bytes;
    EXPECT_EQ(lookup(bytes, "FX/bloom_FX.CPP"), "bloom");
    EXPECT_EQ(lookup(bytes, "cloud.dds"), "DDS");
    EXPECT_EQ(lookup(bytes, "missing.dds"), std::nullopt);
}

TEST(ArchiveReader, FirstOfTwoEquivalentNamesWins)
{
    const auto bytes = RawArchive().member("A/b.x", "first").member("a_B.X", "second").bytes;
    EXPECT_EQ(lookup(bytes, "a_B.X"), "first");
}

TEST(ArchiveReader, CutsNamesAt259Bytes)
{
    const std::string stored(300, 'n');
    const auto bytes = RawArchive().member(stored, "long").bytes;
    // The stored name of 300 bytes and the requested one are both cut to the same 259 bytes, so
    // the differing tails do not prevent the match.
    EXPECT_EQ(lookup(bytes, std::string(259, 'n') + "different tail"), "long");
}

TEST(ArchiveReader, EmptyStoredMemberIsASuccess)
{
    const auto bytes = RawArchive().member("empty", "").bytes;
    EXPECT_EQ(lookup(bytes, "empty"), "");
}

TEST(ArchiveReader, SkipsOtherBlocksWithTheirDataButStopsAtASubBlock)
{
    const auto bytes =
        RawArchive().member("one", "1").block(0x7A, "skipped data").member("two", "2").block(0x77, "sub").member("three", "3").bytes;
    EXPECT_EQ(lookup(bytes, "two"), "2");
    // The member is present in the image, but the walk ends at block type 0x77, whereas 0x7A is
    // stepped over together with its data.
    EXPECT_EQ(lookup(bytes, "three"), std::nullopt);
}

TEST(ArchiveReader, RefusesAnythingButThePackMarker)
{
    EXPECT_EQ(lookup(RawArchive("Rar!\x1a\x07\x00").member("a", "x").bytes, "a"), std::nullopt);
    EXPECT_EQ(lookup(RawArchive("mOb-ZiQ").member("a", "x").bytes, "a"), std::nullopt);
    EXPECT_EQ(lookup({}, "a"), std::nullopt);
}

TEST(ArchiveReader, RefusesUnsupportedMembers)
{
    // The fifth argument is the member's version, and 29 and 12 lie on either side of the readable
    // range. The third case differs from a readable member only in flag bit 0x04.
    EXPECT_EQ(lookup(RawArchive().member("v", "x", 0x30, 0x8000, 29).bytes, "v"), std::nullopt);
    EXPECT_EQ(lookup(RawArchive().member("v", "x", 0x30, 0x8000, 12).bytes, "v"), std::nullopt);
    EXPECT_EQ(lookup(RawArchive().member("e", "x", 0x30, 0x8004).bytes, "e"), std::nullopt);
    // Versions 13 to 20 all read.
    EXPECT_EQ(lookup(RawArchive().member("v", "x", 0x30, 0x8000, 13).bytes, "v"), "x");
}

TEST(ArchiveReader, StoredMemberTakesTheSmallerOfItsSizes)
{
    EXPECT_EQ(lookup(RawArchive().member("s", "abcdef", 0x30, 0x8000, 20, 4).bytes, "s"), "abcd");
}

TEST(ArchiveReader, EveryTruncationOfTheImageFailsOrGivesTheWholeMember)
{
    const auto bytes = RawArchive().member("first", "0123456789").member("second", "abcdefghij").bytes;
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        SCOPED_TRACE(size);
        // The second member ends the image, so losing even one byte must make it fail. The loop
        // stops short of the full length because there the lookup would succeed.
        EXPECT_EQ(lookup(prefix, "second"), std::nullopt);
        const auto first = lookup(prefix, "first");
        EXPECT_TRUE(!first || *first == "0123456789");
    }
}

TEST(ArchiveReader, RepeatedLookupsAreIndependent)
{
    PackImage image(RawArchive().member("a", "1").member("b", "2").bytes);
    ArchiveReader reader(image);
    EXPECT_EQ(reader.extract("b"), std::vector<std::uint8_t>{'2'});
    // Asking for the first member after the second goes backwards through the image, so a scan
    // position kept from the previous call would miss it.
    EXPECT_EQ(reader.extract("a"), std::vector<std::uint8_t>{'1'});
    EXPECT_EQ(reader.extract("b"), std::vector<std::uint8_t>{'2'});
}

}  // namespace
