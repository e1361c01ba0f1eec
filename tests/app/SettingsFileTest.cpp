/*
 * Exercises the settings file on a real file system: where it lives, how it is loaded, replaced
 * and removed, and what is said when it cannot be used. The fixture only picks a path and clears
 * it. Saving creates the missing folders, but a test that plants its own file has to create them
 * first. Loading reports trouble as a list of problems next to the default settings, whereas a
 * failed save throws. Two tests change state of the whole process, the environment in one and the
 * file size limit with its signal in the other, which any code running at the same time would see.
 */
#include "app/SettingsFile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using vorna::SavedSettings;

namespace {

// Gives each test its own path, built from the process id and the test's name. The destructor
// cleans up after a failed ASSERT as well, since that only returns from the test body.
class SettingsFileTest : public ::testing::Test {
protected:
    SettingsFileTest()
    {
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  ("vorna-settings-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by an earlier run could otherwise be taken for
        // this test's own.
        std::filesystem::remove_all(folder_);
        file_ = folder_ / "vorna" / "settings.ini";
    }
    ~SettingsFileTest() override { std::filesystem::remove_all(folder_); }

    // Reads the bytes unchanged. A missing file and an empty one both give an empty string, so
    // existence has to be checked separately.
    static std::string read(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path folder_;
    std::filesystem::path file_;
};

// Differs from the defaults, so that a load which fell back to them, or a save which replaced the
// file with them, cannot pass for this value.
SavedSettings windowed()
{
    SavedSettings s;
    s.fullscreen = false;
    s.size = vorna::FrameSize{1280, 720};
    s.samples = 4;
    return s;
}

}  // namespace

TEST_F(SettingsFileTest, PathFollowsTheBaseDirectoryRules)
{
    // The values are copied because later setenv() calls may change the storage getenv() points
    // to. The null checks are needed as a string cannot be built from a null pointer.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const std::string config = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    setenv("HOME", "/home/someone", 1);
    // An empty or relative XDG_CONFIG_HOME must act as if it were unset and lead to .config under
    // HOME.
    for (const char* value : {"", "relative/config"}) {
        setenv("XDG_CONFIG_HOME", value, 1);
        EXPECT_EQ(vorna::settingsFilePath(), std::filesystem::path("/home/someone/.config/vorna/settings.ini")) << value;
    }
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(vorna::settingsFilePath(), std::filesystem::path("/home/someone/.config/vorna/settings.ini"));
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(vorna::settingsFilePath(), std::filesystem::path("/tmp/cfg/vorna/settings.ini"));
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    // With neither variable there is no place for the file, which is told by an empty optional
    // rather than a relative path.
    EXPECT_FALSE(vorna::settingsFilePath().has_value());
    setenv("HOME", home.c_str(), 1);
    if (!config.empty())
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
}

TEST_F(SettingsFileTest, SavedSettingsComeBackAndLeaveNoTemporaryFile)
{
    const auto first = vorna::loadSettingsFile(file_);
    EXPECT_TRUE(first.problems.empty()) << "a missing file is the first run, not a problem";
    EXPECT_EQ(first.settings, SavedSettings{});

    vorna::saveSettingsFile(file_, windowed());
    const auto loaded = vorna::loadSettingsFile(file_);
    EXPECT_TRUE(loaded.problems.empty());
    EXPECT_EQ(loaded.settings, windowed());
    // The one entry is the settings file itself; a leftover temporary file would make it two. The
    // empty braces stand for the end iterator.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file_.parent_path()), {}), 1);

    EXPECT_TRUE(vorna::removeSettingsFile(file_));
    EXPECT_FALSE(std::filesystem::exists(file_));
    // The second removal finds nothing, and reports that by its result instead of throwing.
    EXPECT_FALSE(vorna::removeSettingsFile(file_));
}

TEST_F(SettingsFileTest, UnreadableOrCorruptFilesGiveTheDefaultsWithOneWarning)
{
    std::filesystem::create_directories(file_);  // a folder where the file should be cannot be read
    auto loaded = vorna::loadSettingsFile(file_);
    EXPECT_EQ(loaded.settings, SavedSettings{});
    EXPECT_EQ(vorna::settingsWarning(file_, loaded.problems),
              "settings file " + file_.string() + ": cannot read it: it is not a regular file, used the defaults");
    // Takes away the folder, which is empty, so that a file can be created under the same name;
    // its parent stays.
    std::filesystem::remove(file_);

    // The length is given because the text starts with a zero byte, where a plain C string would
    // end at once. The 13 bytes are the twelve spelled out plus the literal's closing zero.
    std::ofstream(file_, std::ios::binary) << std::string("\0\0\xff\xfe garbage", 13);
    loaded = vorna::loadSettingsFile(file_);
    EXPECT_EQ(loaded.settings, SavedSettings{});
    EXPECT_EQ(loaded.problems.size(), 1u);
}

// A write that fails part way (here: the file size limit, which even root cannot pass) leaves
// the old file as it was and no temporary file behind.
TEST_F(SettingsFileTest, FailedWriteKeepsTheOldFile)
{
    vorna::saveSettingsFile(file_, windowed());
    const std::string before = read(file_);

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignoring it makes the
    // write fail with an error instead, which is what the save has to handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    // Only the soft limit is lowered, so it can be raised again without privileges. 16 bytes are
    // too few for any usable file: the section and version lines alone take 18.
    tiny.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    try {
        vorna::saveSettingsFile(file_, SavedSettings{});
        ADD_FAILURE() << "a write beyond the size limit was reported as done";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(file_.string()), std::string::npos) << error.what();
    }
    // The limit is restored before the signal's handler, so that no write meets the low limit
    // while the signal could end the process.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(read(file_), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file_.parent_path()), {}), 1);
}

// Whatever sits where the settings file belongs, the start neither blocks nor reads without end:
// anything but a regular file of a settings file's size gives the defaults and one warning.
TEST_F(SettingsFileTest, OnlyARegularFileOfASettingsFilesSizeIsRead)
{
    std::filesystem::create_directories(file_.parent_path());
    // Each plant function puts one obstacle at the path. Opening a FIFO for reading would wait for
    // a writer and /dev/zero never ends, so a loader that simply reads would hang the test. The 65
    // KiB file starts with a valid header, leaving its size as the only reason to refuse it.
    struct Case {
        const char* what;
        std::function<void()> plant;
        const char* problem;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0); }, "it is not a regular file"},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", file_); },
         "it is not a regular file"},
        {"65 KiB", [&] { std::ofstream(file_) << "[setup]\nversion=1\n"
                                              << std::string(65 * 1024, '#') << "\n"; },
         "it is larger than 64 KiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes a link itself and not what it points to, so /dev/zero is left alone. On the
        // first pass there is nothing to remove, which is no error.
        std::filesystem::remove(file_);
        c.plant();
        const auto loaded = vorna::loadSettingsFile(file_);
        EXPECT_EQ(loaded.settings, SavedSettings{});
        // Ends the test unless there is exactly one problem, as the next line reads the first
        // element.
        ASSERT_EQ(loaded.problems.size(), 1u);
        EXPECT_NE(loaded.problems[0].find(c.problem), std::string::npos) << loaded.problems[0];
    }
    std::filesystem::remove(file_);
    // 60 * 1024 bytes of "#" plus 36 for the rest make 61476, below the limit of 65536. The long
    // line must also be skipped as a comment, or the whole file would be rejected and fullscreen
    // would not be false.
    std::ofstream(file_) << "[setup]\nversion=1\nfullscreen=false\n" << std::string(60 * 1024, '#') << "\n";
    EXPECT_FALSE(vorna::loadSettingsFile(file_).settings.fullscreen) << "a large but allowed file is read";
}

TEST_F(SettingsFileTest, AByteOrderMarkIsAccepted)
{
    std::filesystem::create_directories(file_.parent_path());
    // The first three bytes are the UTF-8 byte order mark. The lines end in CR LF, so the test
    // also needs the CR stripped: "false" or "4" with one attached would not be a valid value.
    std::ofstream(file_, std::ios::binary) << "\xEF\xBB\xBF[setup]\r\nversion=1\r\nfullscreen=false\r\nmsaa=4\r\n";
    const auto loaded = vorna::loadSettingsFile(file_);
    EXPECT_TRUE(loaded.problems.empty()) << vorna::settingsWarning(file_, loaded.problems);
    EXPECT_FALSE(loaded.settings.fullscreen);
    EXPECT_EQ(loaded.settings.samples, 4);
}

// Values reach the terminal escaped and cut, and a file of bad lines gives one short line.
TEST_F(SettingsFileTest, WarningsShowValuesEscapedAndStayShort)
{
    std::filesystem::create_directories(file_.parent_path());
    // Holds terminal control bytes in one value and 5000 characters in another, followed by 2000
    // bad msaa lines.
    std::string text = "[setup]\nversion=1\nsize=\x1b]0;owned\x07\nmusic=" + std::string(5000, 'y') + "\n";
    for (int i = 0; i < 2000; ++i)
        text += "msaa=bad" + std::to_string(i) + "\n";
    std::ofstream(file_, std::ios::binary) << text;
    const auto loaded = vorna::loadSettingsFile(file_);
    const std::string warning = vorna::settingsWarning(file_, loaded.problems);
    EXPECT_EQ(warning.find('\x1b'), std::string::npos) << warning;
    EXPECT_NE(warning.find("size=\\x1b]0;owned\\x07 is not WxH"), std::string::npos) << warning;
    EXPECT_NE(warning.find("(5000 bytes)"), std::string::npos) << warning;
    // There are 2002 bad lines in all: size, music and 2000 of msaa. With 1994 only counted, 8 are
    // left to be spelled out.
    EXPECT_NE(warning.find("and 1994 more problems"), std::string::npos) << warning;
    EXPECT_LT(warning.size(), 1000u) << warning;
}

// Dotfile managers keep the file elsewhere and link to it: a save replaces that file, keeps the
// link, and clears away what saves killed part way left.
TEST_F(SettingsFileTest, SavingKeepsALinkAndRemovesStaleTemporaryFiles)
{
    const std::filesystem::path dotfiles = folder_ / "dotfiles";
    std::filesystem::create_directories(dotfiles);
    std::filesystem::create_directories(file_.parent_path());
    std::ofstream(dotfiles / "vorna.ini") << "[setup]\nversion=1\n";
    // A relative link is resolved from the folder that holds it, so this one leads from vorna to
    // dotfiles beside it. The file to replace, and the temporary files to clear, are in that
    // folder.
    std::filesystem::create_symlink("../dotfiles/vorna.ini", file_);
    const std::filesystem::path stale = dotfiles / "vorna.ini.tmp-a1B2c3";
    const std::filesystem::path fresh = dotfiles / "vorna.ini.tmp-Z9y8X7";
    const std::filesystem::path other = dotfiles / "vorna.ini.backup";
    for (const auto& path : {stale, fresh, other})
        std::ofstream(path) << "left";
    // Age and name are tested apart: stale and fresh share the temporary name pattern but only
    // stale is old, while other is just as old under a different name. Only a file that meets both
    // conditions may be deleted.
    std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    std::filesystem::last_write_time(other, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));

    vorna::saveSettingsFile(file_, windowed());

    EXPECT_TRUE(std::filesystem::is_symlink(file_));
    EXPECT_EQ(vorna::loadSettingsFile(file_).settings, windowed());
    // Reading the target directly shows that the new text went through the link into the linked
    // file.
    EXPECT_EQ(read(dotfiles / "vorna.ini"), vorna::formatSavedSettings(windowed()));
    EXPECT_FALSE(std::filesystem::exists(stale)) << "a killed save's temporary file was kept";
    EXPECT_TRUE(std::filesystem::exists(fresh)) << "a save running right now lost its temporary file";
    EXPECT_TRUE(std::filesystem::exists(other)) << "a file that is no temporary file was removed";
}
