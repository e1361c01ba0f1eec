// Bit-exact decoding of real RAR 2.x archives against the bytes that reference decoders produced.
#include "TestFiles.h"
#include "pack/ArchiveCatalog.h"
#include "pack/Crc32.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using vorna::pack::ArchiveCatalog;

namespace {

// The data lies beside the source tree, not in it, so a checkout can lack it; the test then skips
// instead of failing.
fs::path testDataDir() { return fs::path(VORNA_SOURCE_DIR) / ".." / "shared" / "testdata" / "rar"; }

struct Case {
    const char* archive;
    // Members whose expected bytes are checked; the others are covered by the listed reason.
    std::vector<const char*> members;
};

// GoogleTest finds this by argument lookup and names a failing case by its archive.
void PrintTo(const Case& c, std::ostream* os) { *os << c.archive; }

class RealArchive : public ::testing::TestWithParam<Case> {};

TEST_P(RealArchive, DecodesEveryMemberBitExactly)
{
    const fs::path dir = testDataDir();
    if (!fs::exists(dir))
        GTEST_SKIP() << "real RAR test data not found at " << dir << " (shared test data is not checked out)";
    const std::vector<std::uint8_t> image = vorna::test::readBytes(dir / GetParam().archive);
    std::string error;
    std::optional<ArchiveCatalog> catalog = ArchiveCatalog::open(image, error);
    ASSERT_TRUE(catalog) << error;
    // One open catalog serves all listed members, in list order. An ASSERT failure leaves the
    // whole test, so the members after it go unchecked, while a byte or CRC mismatch lets the loop
    // go on.
    for (const char* wanted : GetParam().members) {
        SCOPED_TRACE(wanted);
        const auto& entries = catalog->entries();
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [&](const auto& e) { return e.displayName() == wanted; });
        // Must stop here when the name is not found, since the iterator is used below for the
        // index and the stored CRC.
        ASSERT_NE(it, entries.end());
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(catalog->unpack(static_cast<std::size_t>(it - entries.begin()), bytes, error)) << error;
        // Expected bytes sit in a directory named after the archive: member exe/test.exe of
        // sharpcompress-Rar2.rar is compared with sharpcompress-Rar2.rar.expected/exe/test.exe.
        const fs::path expected = dir / (std::string(GetParam().archive) + ".expected") / wanted;
        EXPECT_EQ(bytes, vorna::test::readBytes(expected));
        if (std::string(wanted) != "void20") {  // that synthetic stream carries CRC 0 on purpose
            EXPECT_EQ(vorna::pack::crc32(bytes), it->file.crc);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Archives, RealArchive,
    ::testing::Values(
        Case{"junrar-BoatModernEnglish-regular-unpack20.rar", {"BoatModernEnglish.wav", "LICENSE.txt"}},
        Case{"junrar-void-dist-v20.rar", {"void20"}},
        Case{"rarfile-rar2-unix-owner.rar", {"file.txt"}},
        Case{"rarfile-rar202-comment-nopsw.rar", {"FILE1.TXT", "FILE2.TXT"}},
        Case{"sharpcompress-Rar2.rar", {"exe/test.exe", "jpg/test.jpg", "тест.txt"}},
        Case{"zxtune-test_v2.rar", {"p0.bin", "p1.bin", "p2.bin", "p3.bin", "p4.bin", "p5.bin", "pMM.bin"}}));

}  // namespace
