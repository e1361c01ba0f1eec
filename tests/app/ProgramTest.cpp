// The program's contract with its caller: exit codes and the messages on its two streams.

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

// The exit code starts at -1, which no exit status can equal, so a run that did not exit normally
// fails a comparison with 0 or 2.
struct ProgramRun {
    int code = -1;
    std::string out;
    std::string err;
    std::string written;  // the file the run was asked to write, if any
};

// Runs the program with `arguments` (shell words) and no display in its environment.
ProgramRun runHeadless(const std::string& arguments, const std::string& output = {})
{
    // The process id and the test's name keep test processes that run side by side out of each
    // other's folder. current_test_info() is null outside a running test, so this may only be
    // called from a test body.
    const auto dir = std::filesystem::path(testing::TempDir()) /
                     ("vorna-program-" + std::to_string(::getpid()) + "-" +
                      testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    // The redirections apply after the cd, so both stream files, and relative outputs such as
    // a.png, land in the folder. The arguments stay unquoted for the shell to split, and env hides
    // the two display variables from the program alone.
    const std::string command = "cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY '" VORNA_PROGRAM "' " +
                                arguments + " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    ProgramRun run;
    // std::system() returns a wait status, not the exit code: on Linux an exit with 2 arrives as
    // 512 and has to be unpacked.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!output.empty()) {
        run.written = vorna::test::readText(dir / output);
    }
    run.out = vorna::test::readText(dir / "stdout.txt");
    run.err = vorna::test::readText(dir / "stderr.txt");
    // The folder goes only after the files are read into strings, and a second run in the same
    // test starts with an empty one.
    std::filesystem::remove_all(dir);
    return run;
}

}  // namespace

TEST(Program, HelpGoesToStandardOutput)
{
    const ProgramRun run = runHeadless("--help");
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.out.find("Usage: vorna"), std::string::npos);
    EXPECT_EQ(run.err, "");
}

TEST(Program, UsageErrorsExitWithTwo)
{
    const ProgramRun run = runHeadless("--no-dialog --size 800by600");
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, "vorna: --size expects WxH (16 to 16384 each), got '800by600'\n"
                       "Try 'vorna --help' for more information.\n");
    EXPECT_EQ(run.out, "");
}

TEST(Program, WithoutADisplayOnlyOfflineWorkRuns)
{
    // The empty string is a start without arguments; the other asks for a window directly. Both
    // must stop at the missing display.
    for (const char* arguments : {"", "--no-dialog --windowed"}) {
        const ProgramRun run = runHeadless(arguments);
        EXPECT_EQ(run.code, 2) << arguments;
        EXPECT_EQ(run.err, "vorna: no display found (DISPLAY and WAYLAND_DISPLAY are unset); without a display use "
                           "--render FILE.mp4 or --screenshot BEAT=FILE.png\n")
            << arguments;
    }
}

TEST(Program, OfflineWorkNeedsNoDisplay)
{
    const ProgramRun run = runHeadless("--screenshot 100=a.png --size 640x360 --no-music", "a.png");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("beat 100 written to a.png"), std::string::npos) << run.err;
    // A PNG of the asked size: the width and height sit big-endian at bytes 16 and 20.
    const std::string& png = run.written;
    // The last byte read below is at 20 + 3 = 23, so a shorter file must end the test here rather
    // than be indexed past its end.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    auto bigEndian = [&](std::size_t at) {
        // Each char passes through uint8_t first, as a signed char would spread its sign over the
        // higher bits. 640 is stored as 0, 0, 2, 0x80, giving 2 * 256 + 128; without the cast 0x80
        // would count as -128.
        return (std::uint32_t(std::uint8_t(png[at])) << 24) | (std::uint32_t(std::uint8_t(png[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(png[at + 2])) << 8) | std::uint32_t(std::uint8_t(png[at + 3]));
    };
    EXPECT_EQ(bigEndian(16), 640u);
    EXPECT_EQ(bigEndian(20), 360u);
}

TEST(Program, VersionNamesTheProgramAndItsLicences)
{
    const ProgramRun run = runHeadless("--version");
    EXPECT_EQ(run.code, 0);
    // rfind() with position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(run.out.rfind("vorna 0.", 0), 0u) << run.out;
    for (const char* licence : {"MIT licence", "glslang (BSD-3-Clause", "SPIRV-Tools (Apache-2.0)"})
        EXPECT_NE(run.out.find(licence), std::string::npos) << licence;
    EXPECT_EQ(run.out.back(), '\n');
    EXPECT_EQ(run.err, "");
}

TEST(Program, ResetSettingsRemovesTheSettingsFile)
{
    const auto config = std::filesystem::path(testing::TempDir()) / ("vorna-config-" + std::to_string(::getpid()));
    const auto file = config / "vorna" / "settings.ini";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "[setup]\nversion=1\n";
    // The variable is set in the test's own process because the program inherits it through the
    // shell; it must be set before the first run.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    ProgramRun run = runHeadless("--reset-settings");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "removed " + file.string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(file));

    // The file is gone by now, and having nothing to remove still counts as success.
    run = runHeadless("--reset-settings");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("no settings to forget"), std::string::npos) << run.out;
    unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(config);
}

// The running order has one home, the program; the README's table is checked against it.
TEST(Program, ListsTheRunningOrderAsTheReadmeShowsIt)
{
    const ProgramRun run = runHeadless("--list-scenes");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    std::istringstream readme(vorna::test::readText(std::filesystem::path(VORNA_SOURCE_DIR) / "README.md"));
    // regex_match() needs the whole line to fit, so other README lines are skipped. A row "|
    // finale | 408–534 |" becomes "finale 408 534", the form the program prints; the dash must be
    // an en dash.
    const std::regex row(R"(\| (\w+) \| (\d+)–(\d+) \|)");
    std::string table;
    for (std::string line; std::getline(readme, line);) {
        if (std::smatch m; std::regex_match(line, m, row)) {
            table += m[1].str() + " " + m[2].str() + " " + m[3].str() + "\n";
        }
    }
    EXPECT_EQ(run.out, table);
    // Two empty strings would pass the comparison above, so one known row is required as well.
    EXPECT_NE(run.out.find("finale 408 534\n"), std::string::npos);
}
