// Extraction and listing of archives made to harm: planted links, names no file can have,
// names that talk to the terminal, files that are no archive at all.
#include "ProcessHelpers.h"
#include "RawArchiveBytes.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vorna::packtool::testing;

namespace {

const std::string toolPath = PACKTOOL_PATH;

RunResult tool(const std::string& args) { return run(quote(toolPath) + " " + args); }

std::string contentOf(const fs::path& path)
{
    const std::vector<std::uint8_t> bytes = vorna::test::readBytes(path);
    return {bytes.begin(), bytes.end()};
}

class HostileArchive : public ::testing::Test {
protected:
    fs::path write(const std::string& name, const std::vector<std::pair<std::string, std::string>>& members)
    {
        const fs::path archive = dir.path / name;
        writeFile(archive, rawRarArchive(members));
        return archive;
    }
    TempDir dir;
};

}  // namespace

// Links already in the destination, whoever put them there, are replaced or refused, never
// written through; and a member named like another's old staging file cannot take its bytes.
TEST_F(HostileArchive, PlantedLinksAreNeverWrittenThrough)
{
    const fs::path outside = dir.path / "outside";
    fs::create_directories(outside);
    writeFile(outside / "victim", {'s', 'a', 'f', 'e'});
    const fs::path archive = write("links.rar", {{"z", "member z"},
                                                 {"z.part", "member z.part"},
                                                 {"linked", "replaces the link"},
                                                 {"sub\\inner", "would land outside"},
                                                 {"last.txt", "last"}});
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const fs::path out = dir.path / ("out" + std::to_string(round));
        fs::create_directories(out);
        fs::create_symlink(outside / "victim", out / "z.part");
        fs::create_symlink(outside / "victim", out / "linked");
        fs::create_directory_symlink(outside, out / "sub");

        const RunResult r = tool("extract " + quote(archive) + " " + quote(out));
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_EQ(contentOf(outside / "victim"), "safe");
        EXPECT_FALSE(fs::exists(outside / "inner"));
        EXPECT_EQ(contentOf(out / "z"), "member z");
        EXPECT_EQ(contentOf(out / "z.part"), "member z.part");
        EXPECT_FALSE(fs::is_symlink(out / "linked"));
        EXPECT_EQ(contentOf(out / "linked"), "replaces the link");
        EXPECT_EQ(contentOf(out / "last.txt"), "last");
        EXPECT_NE(r.output.find("'sub/inner' cannot be written: '" + (out / "sub").string() +
                                "' is a symbolic link, which extraction never follows; skipped"),
                  std::string::npos)
            << r.output;
        for (const auto& entry : fs::directory_iterator(out))
            EXPECT_EQ(entry.path().filename().string().find(".packtool-staging-"), std::string::npos);
    }
}

// A NUL byte ends a name early for the system: "..\0x/evil.txt" would be "../evil.txt".
TEST_F(HostileArchive, NamesWithANulByteAreRefused)
{
    const fs::path out = dir.path / "deep" / "out";
    const RunResult r = tool("extract " +
                             quote(write("nul.rar", {{std::string("..\0x\\evil.txt", 13), "gotcha"},
                                                     {std::string("..\0", 3), "gotcha"},
                                                     {"good.txt", "fine"}})) +
                             " " + quote(out));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_FALSE(fs::exists(dir.path / "deep" / "evil.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path / "deep"), {}), 1) << "something was written beside out";
    EXPECT_EQ(contentOf(out / "good.txt"), "fine");
    EXPECT_NE(r.output.find("member '..\\0x/evil.txt' has an unsafe path; skipped"), std::string::npos) << r.output;
}

// A member whose name cannot be a file here is skipped with its reason; the others are written.
TEST_F(HostileArchive, MembersThatCannotBeWrittenAreSkippedAndTheRestExtracted)
{
    struct Case {
        std::string name;
        std::string reason;
    };
    const Case awkward[] = {
        {std::string(4096, 'n'), "File name too long"},
        {".", "has no file name"},
        {"a\\..", "has no file name"},
        {"trailing\\", "has no file name"},
        {".packtool-staging-0123456789abcdef", "kept for the tool's temporary files"},
    };
    std::vector<std::pair<std::string, std::string>> members{{"first.txt", "first"}};
    for (const Case& c : awkward)
        members.push_back({c.name, "data"});
    members.push_back({"clash", "a file"});
    members.push_back({"clash\\inner", "under a file"});
    members.push_back({"last.txt", "last"});
    const fs::path out = dir.path / "out";
    const RunResult r = tool("extract " + quote(write("awkward.rar", members)) + " " + quote(out));

    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(contentOf(out / "first.txt"), "first");
    EXPECT_EQ(contentOf(out / "last.txt"), "last");
    for (const Case& c : awkward) {
        std::string shown = c.name.substr(0, 200);
        std::replace(shown.begin(), shown.end(), '\\', '/');
        EXPECT_NE(r.output.find("member '" + shown), std::string::npos) << shown;
        EXPECT_NE(r.output.find(c.reason), std::string::npos) << c.reason << "\n" << r.output;
    }
    // The threads may reach either of the two first: one is written, the other skipped.
    EXPECT_TRUE(fs::is_regular_file(out / "clash") != fs::exists(out / "clash" / "inner")) << r.output;
    EXPECT_NE(r.output.find("'clash"), std::string::npos);
    EXPECT_NE(r.output.find("skipped"), std::string::npos);
    EXPECT_EQ(r.output.find(std::string(1000, 'n')), std::string::npos) << "a 4 KB name printed whole";
}

TEST_F(HostileArchive, NamesReachTheTerminalEscaped)
{
    const fs::path archive = write("terminal.rar", {{"\x1b]0;owned\x07title", "a"}, {"ok\rFAKE LINE", "b"}});
    const fs::path out = dir.path / "out";
    for (const std::string& command :
         {"list " + quote(archive), "verify " + quote(archive), "extract " + quote(archive) + " " + quote(out)}) {
        SCOPED_TRACE(command);
        const RunResult r = tool(command);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output.find_first_of("\x1b\x07\r"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("\\x1b]0;owned\\x07title"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("ok\\rFAKE LINE"), std::string::npos) << r.output;
    }
    EXPECT_EQ(contentOf(out / "ok\rFAKE LINE"), "b");  // the file keeps its real name
}

// Only the first bytes of a file decide whether it is an archive: a huge file that is none is
// refused at once, even where the tool could not map it (here: address space of 512 MiB).
TEST_F(HostileArchive, AFileWithoutAMarkerIsRefusedFromItsFirstBytes)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit this test sets";
#endif
    const fs::path big = dir.path / "big.bin";
    writeFile(big, {'n', 'o', 't', ' ', 'R', 'A', 'R', '!'});
    fs::resize_file(big, std::uintmax_t(3) << 30);  // sparse: costs no disk
    const RunResult r = run("ulimit -v 524288 && " + quote(toolPath) + " verify " + quote(big));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("not a RAR archive"), std::string::npos) << r.output;
}
