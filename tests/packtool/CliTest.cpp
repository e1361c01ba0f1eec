// The packtool command line as people use it.
#include "ProcessHelpers.h"
#include "RawArchiveBytes.h"
#include "TestInputs.h"
#include "pack/ArchiveCatalog.h"
#include "pack/ResourcePack.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace vorna::packtool::testing;

namespace {

const std::string toolPath = PACKTOOL_PATH;

// The shell parses args as written, so callers must put paths through quote() themselves.
RunResult tool(const std::string& args) { return run(quote(toolPath) + " " + args); }

// The archives lie in a folder beside the source tree, not in it. An empty name gives that folder
// itself, which the skip check below relies on.
fs::path realArchive(const char* name)
{
    return fs::path(VORNA_SOURCE_DIR) / ".." / "shared" / "testdata" / "rar" / name;
}

// GoogleTest builds a new fixture for each test, so each gets its own folder and can reuse names
// such as out; the folder goes with the fixture.
class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(dir.path / "bloom.hlsl", text(3000, 1));
        writeFile(dir.path / "noise.bin", randomBytes(700, 2));
    }
    TempDir dir;
};

TEST_F(Cli, HelpDescribesEveryCommand)
{
    const RunResult r = tool("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* word : {"create", "list", "extract", "verify", "--marker", "--scramble", "NAME=PATH"})
        EXPECT_NE(r.output.find(word), std::string::npos) << word;
    EXPECT_EQ(tool("").status, 2);
}

TEST_F(Cli, ScrambledPackWithChosenNamesServesTheProgram)
{
    const fs::path pack = dir.path / "pack.bin";
    // quote() wraps the whole NAME=PATH pair, so that it reaches the tool as one argument.
    const RunResult created = tool("create --marker pack --scramble --solid " + quote(pack) + " " +
                                   quote("fx/bloom_fx.cpp=" + (dir.path / "bloom.hlsl").string()) + " " +
                                   quote(dir.path / "noise.bin"));
    ASSERT_EQ(created.status, 0) << created.output;

    const RunResult listed = tool("list " + quote(pack));
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.output.find("pack, scrambled, solid"), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find("fx/bloom_fx.cpp"), std::string::npos) << listed.output;
    EXPECT_EQ(tool("verify " + quote(pack)).status, 0);

    vorna::pack::ResourcePack resources;
    resources.load(vorna::test::readBytes(pack));
    // Created with a slash, asked for with a backslash: the lookup has to match both spellings.
    const auto effect = resources.extract("fx\\bloom_fx.cpp");
    ASSERT_TRUE(effect);
    EXPECT_TRUE(*effect == vorna::test::readBytes(dir.path / "bloom.hlsl"));
}

TEST_F(Cli, ExtractRecreatesTheFiles)
{
    const fs::path archive = dir.path / "a.rar";
    // A bare path is stored under its last component, as the check of out/bloom.hlsl shows, while
    // a chosen name keeps its folders, which extraction has to create.
    ASSERT_EQ(tool("create " + quote(archive) + " " + quote(dir.path / "bloom.hlsl") + " " +
                   quote("sub/dir/n.bin=" + (dir.path / "noise.bin").string()))
                  .status,
              0);
    const RunResult r = tool("extract " + quote(archive) + " " + quote(dir.path / "out"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(vorna::test::readBytes(dir.path / "out" / "bloom.hlsl") ==
                vorna::test::readBytes(dir.path / "bloom.hlsl"));
    EXPECT_TRUE(vorna::test::readBytes(dir.path / "out" / "sub" / "dir" / "n.bin") ==
                vorna::test::readBytes(dir.path / "noise.bin"));
}

TEST_F(Cli, ErrorsNameTheFileThatFailed)
{
    struct Case {
        std::string args;
        std::string mention;
    };
    writeFile(dir.path / "not-an-archive", text(100, 3));
    // Every case ends with status 2: the command could not be carried out at all. Status 1, in the
    // tests below, means that the archive was read but some member failed.
    const Case cases[] = {
        {"create " + quote(dir.path / "x.rar") + " " + quote(dir.path / "missing.txt"), "missing.txt"},
        {"list " + quote(dir.path / "not-an-archive"), "not-an-archive"},
        {"list " + quote(dir.path / "absent.rar"), "absent.rar"},
        {"create --marker zip " + quote(dir.path / "x.rar"), "zip"},
        {"frobnicate", "frobnicate"},
    };
    for (const Case& c : cases) {
        const RunResult r = tool(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.output.find(c.mention), std::string::npos) << r.output;
    }
}

TEST_F(Cli, RefusesMemberPathsOutsideTheDestination)
{
    const fs::path archive = dir.path / "evil.rar";
    // Built by hand so that the backslash goes into the name as it is. Taken as a separator, it
    // would lead from out to evil.txt one level up, the path checked below.
    writeFile(archive, rawRarArchive({{"..\\evil.txt", "gotcha"}, {"good.txt", "fine"}}));
    const RunResult r = tool("extract " + quote(archive) + " " + quote(dir.path / "out"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("unsafe"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir.path / "evil.txt"));
    // One refused member makes the status 1 but must not keep the others from being written.
    EXPECT_TRUE(fs::exists(dir.path / "out" / "good.txt"));
}

// Other text may stand between the pieces; only their order counts. "a" then "b" fails on "b a",
// because the search for "b" starts after the "a". The ASSERT leaves just this helper, so the
// calling test goes on.
void expectInOrder(const std::string& output, const std::vector<std::string>& pieces)
{
    std::size_t from = 0;
    for (const std::string& piece : pieces) {
        const std::size_t at = output.find(piece, from);
        ASSERT_NE(at, std::string::npos) << "'" << piece << "' missing or out of order in:\n" << output;
        from = at + piece.size();
    }
}

// Members are unpacked on several threads at once where the machine has them; the report and
// the files must still come out member by member, with the broken one named at its place.
TEST_F(Cli, CorruptMemberAmongGoodOnesIsReportedInItsPlace)
{
    const char* names[] = {"m0.txt", "m1.bin", "m2.txt", "m3.pcm", "m4.txt", "m5.bin"};
    std::string inputs;
    for (unsigned i = 0; i < 6; ++i) {
        // The index chooses the content, whatever the extension: 1 and 4 get random bytes, 3 gets
        // stereo samples, 0, 2 and 5 get text.
        const Bytes bytes = i % 3 == 1 ? randomBytes(20000, i) : i == 3 ? stereoPcm(30000) : text(40000, i);
        writeFile(dir.path / names[i], bytes);
        inputs += " " + quote(dir.path / names[i]);
    }
    const fs::path archive = dir.path / "six.rar";
    ASSERT_EQ(tool("create " + quote(archive) + inputs).status, 0);

    // The first, an inner and the last member in turn. Each round reads the intact archive again,
    // so that only one member is damaged at a time.
    for (unsigned broken : {0u, 3u, 5u}) {
        SCOPED_TRACE(broken);
        std::vector<std::uint8_t> image = vorna::test::readBytes(archive);
        std::string error;
        const auto catalog = vorna::pack::ArchiveCatalog::open(image, error);
        ASSERT_TRUE(catalog) << error;
        const auto& file = catalog->entries()[broken].file;
        // Starting a third into the packed data leaves the headers alone: with 300 packed bytes,
        // bytes 100 to 115 change. XOR with a nonzero value alters each of them.
        for (std::uint32_t i = file.packSize / 3; i < file.packSize / 3 + 16; ++i)
            image[file.dataOffset + i] ^= 0x5A;
        const fs::path damaged = dir.path / "damaged.rar";
        writeFile(damaged, image);

        const RunResult verified = tool("verify " + quote(damaged));
        EXPECT_EQ(verified.status, 1);
        std::vector<std::string> lines;
        for (unsigned i = 0; i < 6; ++i) {
            const std::string name = names[i];
            // A good line must end right after the name; the failed one is matched only up to its
            // colon, leaving the reason open.
            lines.push_back(i == broken ? "FAILED  " + name + ": " : "OK      " + name + "\n");
        }
        lines.push_back("6 members, 1 failed");
        expectInOrder(verified.output, lines);

        // Each round needs its own folder: a good copy from an earlier round would break the check
        // that the broken member left no file.
        const fs::path out = dir.path / ("out" + std::to_string(broken));
        const RunResult extracted = tool("extract " + quote(damaged) + " " + quote(out));
        EXPECT_EQ(extracted.status, 1);
        lines.clear();
        for (unsigned i = 0; i < 6; ++i) {
            const fs::path target = out / names[i];
            if (i == broken) {
                lines.push_back(std::string("cannot extract '") + names[i] + "'");
                EXPECT_FALSE(fs::exists(target));
            } else {
                // The numbering counts the broken member too: with m3.pcm broken, m2.txt is still
                // [3/6] and m4.txt [5/6].
                lines.push_back("[" + std::to_string(i + 1) + "/6] " + target.string() + "\n");
                EXPECT_TRUE(vorna::test::readBytes(target) == vorna::test::readBytes(dir.path / names[i])) << names[i];
            }
        }
        expectInOrder(extracted.output, lines);
        for (const auto& entry : fs::directory_iterator(out))
            EXPECT_EQ(entry.path().filename().string().find(".packtool-staging-"), std::string::npos)
                << "a staging file was left behind";
    }
}

TEST_F(Cli, ReadsRealArchivesAndRefusesEncryptedMembers)
{
    if (!fs::exists(realArchive("")))
        GTEST_SKIP() << "real RAR test data not found at " << realArchive("");
    const RunResult comments = tool("verify " + quote(realArchive("rarfile-rar202-comment-nopsw.rar")));
    EXPECT_EQ(comments.status, 0) << comments.output;
    const RunResult owner = tool("verify " + quote(realArchive("rarfile-rar2-unix-owner.rar")));
    EXPECT_EQ(owner.status, 0) << owner.output;

    const RunResult encrypted = tool("extract " + quote(realArchive("junrar-rar20-password-compressed.rar")) + " " +
                                     quote(dir.path / "out"));
    EXPECT_EQ(encrypted.status, 1);
    EXPECT_NE(encrypted.output.find("encrypted"), std::string::npos) << encrypted.output;

    // An unsupported member fails alone: the status is 1 and the message mentions 1.5, yet
    // FILE2.TXT in the same archive still passes.
    const RunResult old = tool("verify " + quote(realArchive("rarfile-rar15-comment.rar")));
    EXPECT_EQ(old.status, 1);
    EXPECT_NE(old.output.find("1.5"), std::string::npos) << old.output;
    EXPECT_NE(old.output.find("OK      FILE2.TXT"), std::string::npos) << old.output;
}

}  // namespace
