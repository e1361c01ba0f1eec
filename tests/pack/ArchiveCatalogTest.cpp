// The catalog walk over hostile archive structures: what it lists must be exactly what the
// decoder will read, and damage must be reported, never pass as success.
#include "RawArchive.h"
#include "pack/ArchiveCatalog.h"

#include <gtest/gtest.h>

using vorna::pack::ArchiveCatalog;
using vorna::pack::testing::RawArchive;

namespace {

constexpr std::string_view rarMarker{"Rar!\x1a\x07\x00", 7};

std::optional<ArchiveCatalog> openOrFail(const std::vector<std::uint8_t>& image, std::string& error)
{
    return ArchiveCatalog::open(image, error);
}

}  // namespace

// A file header without the long-block flag still has its packed data after it: were the walk
// to read the next header inside that data, the same bytes would be decoded once per header
// hidden there, which is how a small archive produced gigabytes.
TEST(ArchiveCatalog, DataOfAFileWithoutTheLongBlockFlagIsNeverReadAsHeaders)
{
    RawArchive inner(rarMarker);
    inner.member("hidden.txt", "hidden data");
    const std::string hidden(inner.bytes.begin() + 7 + 13, inner.bytes.end());  // its file block only

    RawArchive archive(rarMarker);
    archive.member("outer.bin", hidden, 0x30, 0x0000).member("last.txt", "last");
    std::string error;
    auto catalog = openOrFail(archive.bytes, error);
    ASSERT_TRUE(catalog) << error;
    ASSERT_EQ(catalog->entries().size(), 2u);
    EXPECT_EQ(catalog->entries()[0].displayName(), "outer.bin");
    EXPECT_EQ(catalog->entries()[1].displayName(), "last.txt");
    const auto& first = catalog->entries()[0].file;
    EXPECT_LE(first.dataOffset + first.packSize, catalog->entries()[1].file.dataOffset);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(catalog->unpack(0, bytes, error)) << error;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), hidden);
}

TEST(ArchiveCatalog, DamagedHeadersAreRefusedWithTheirOffsetAndName)
{
    struct Case {
        const char* what;
        std::size_t damagedByte;  // flipped in the image
        const char* expected;
    };
    RawArchive archive(rarMarker);
    archive.member("first.txt", "one").member("second.txt", "two");
    const std::size_t second = 7 + 13 + 32 + 9 + 3;
    for (const Case& c : {Case{"main header flags", 7 + 3, "damaged main header at offset 7"},
                          Case{"first member's size", 7 + 13 + 11, "offset 20 (member 'first.txt')"},
                          Case{"second member's name", second + 32, "offset 64 (member 'tecond.txt')"}}) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> image = archive.bytes;
        image[c.damagedByte] ^= 0x07;
        std::string error;
        EXPECT_FALSE(ArchiveCatalog::open(image, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_NE(error.find("CRC"), std::string::npos) << error;
    }
}

TEST(ArchiveCatalog, MembersSplitAcrossVolumesAreErrorsNotSuccesses)
{
    for (const int flag : {0x01, 0x02}) {
        SCOPED_TRACE(flag);
        RawArchive archive(rarMarker);
        archive.member("part.bin", "a piece of something bigger", 0x30, static_cast<std::uint16_t>(0x8000 | flag));
        std::string error;
        auto catalog = openOrFail(archive.bytes, error);
        ASSERT_TRUE(catalog) << error;
        std::vector<std::uint8_t> bytes;
        EXPECT_FALSE(catalog->unpack(0, bytes, error));
        EXPECT_NE(error.find(flag == 0x01 ? "previous volume" : "next volume"), std::string::npos) << error;
    }
}

TEST(ArchiveCatalog, ABlockRunningPastTheEndIsAnError)
{
    RawArchive archive(rarMarker);
    archive.member("kept.txt", "kept").block(0x7A, std::string(100, 'x'));
    archive.bytes.erase(archive.bytes.end() - 40, archive.bytes.end());  // the block's data cut short
    std::string error;
    EXPECT_FALSE(ArchiveCatalog::open(archive.bytes, error));
    EXPECT_NE(error.find("block of type 0x7a at offset 64 runs past the end"), std::string::npos) << error;
}
