// Archives written by the tool read back identically through the program's reader and through
// the tool's own catalog, solid or not, with either marker, scrambled or not.
#include "ArchiveWriter.h"
#include "TestInputs.h"
#include "pack/ArchiveCatalog.h"
#include "pack/ArchiveReader.h"
#include "pack/Crc32.h"
#include "pack/PackScramble.h"
#include "pack/ResourcePack.h"

#include <gtest/gtest.h>

namespace pk = vorna::pack;
using namespace vorna::packtool;
using namespace vorna::packtool::testing;

namespace {

// Members go in with the order of the case, so index i in the catalog belongs to members[i]; the
// tests below rely on that.
Bytes write(const Case& c, WriterOptions options)
{
    ArchiveWriter writer(options);
    for (const Input& in : c.members)
        writer.add(in.name, in.bytes, 0);
    return writer.bytes();
}

class RoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(RoundTrip, CatalogReadsBackEveryMember)
{
    for (bool solid : {false, true}) {
        SCOPED_TRACE(solid ? "solid" : "not solid");
        const Bytes archive = write(GetParam(), {.marker = pk::Marker::Rar, .solid = solid});
        std::string error;
        auto catalog = pk::ArchiveCatalog::open(archive, error);
        // Stops here on failure because the catalog is dereferenced from the next statement on.
        ASSERT_TRUE(catalog) << error;
        ASSERT_EQ(catalog->entries().size(), GetParam().members.size());
        EXPECT_EQ(catalog->solid(), solid);
        // Backwards order makes the solid catalog start over for every member.
        for (std::size_t i = GetParam().members.size(); i-- > 0;) {
            const Input& in = GetParam().members[i];
            Bytes out;
            ASSERT_TRUE(catalog->unpack(i, out, error)) << in.name << ": " << error;
            EXPECT_TRUE(out == in.bytes) << in.name;
            // The checksum kept in the entry is that of the unpacked bytes, so it must match
            // however the member was packed.
            EXPECT_EQ(catalog->entries()[i].file.crc, pk::crc32(in.bytes));
            EXPECT_EQ(catalog->entries()[i].displayName(), in.name);
        }
    }
}

TEST_P(RoundTrip, ProgramReaderFindsEveryMemberOfAScrambledPack)
{
    for (bool solid : {false, true}) {
        SCOPED_TRACE(solid ? "solid" : "not solid");
        Bytes archive = write(GetParam(), {.marker = pk::Marker::Pack, .solid = solid});
        // Scrambles the finished archive in place, so load receives scrambled bytes and has to
        // undo that itself before it can find a member.
        pk::scramble(archive);
        pk::ResourcePack pack;
        pack.load(archive);
        for (const Input& in : GetParam().members) {
            const auto out = pack.extract(in.name);
            ASSERT_TRUE(out) << in.name;
            EXPECT_TRUE(*out == in.bytes) << in.name;
        }
    }
}

// The label becomes part of the test name, so it must be unique in the list and use only letters
// and digits, or GoogleTest rejects the suite.
INSTANTIATE_TEST_SUITE_P(Inputs, RoundTrip, ::testing::ValuesIn(roundTripCases()),
                         [](const auto& param) { return param.param.label; });

TEST(Compressor, StoredArchivesRoundTripToo)
{
    const Case c{"", {{"a.txt", text(5000, 1)}, {"b.bin", randomBytes(100, 2)}}};
    Bytes archive = write(c, {.marker = pk::Marker::Pack, .store = true});
    pk::PackImage image(archive);
    // Marker block 7, archive header 13, two file headers of 32 bytes, two names of 5 characters,
    // then the members unpacked: 5194 bytes. Stored data takes its own length, and nothing follows
    // the last member.
    EXPECT_EQ(archive.size(), 7u + 13u + 2 * 32u + 10u + 5000u + 100u);
    // Asks for the member in upper case although it was added as a.txt: lookup ignores case.
    EXPECT_TRUE(pk::ArchiveReader(image).extract("A.TXT") == c.members[0].bytes);
}

TEST(Compressor, MultimediaModeShrinksAudio)
{
    const Case c{"", {{"music.raw", stereoPcm(150000)}}};
    const Bytes withAudio = write(c, {});
    // The comparison means something only while the default options used above leave multimedia
    // on.
    const Bytes lzOnly = write(c, {.multimedia = false});
    EXPECT_LT(withAudio.size(), lzOnly.size());
}

TEST(Compressor, SolidArchivesShareTheWindowBetweenMembers)
{
    Case c{"", {}};
    const Bytes shared = text(20000, 8);
    for (int i = 0; i < 5; ++i)
        c.members.push_back({"copy" + std::to_string(i), shared});
    // Five equal members of 20000 bytes: in a solid archive the later four can be matches into the
    // first, so it must come out at less than half the size of the separate one.
    EXPECT_LT(write(c, {.solid = true}).size() * 2, write(c, {}).size());
}

}  // namespace
