#include "app/SettingsFile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using vorna::SavedSettings;

namespace {

class SettingsFileTest : public ::testing::Test {
protected:
    SettingsFileTest()
    {
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  ("vorna-settings-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        file_ = folder_ / "vorna" / "settings.ini";
    }
    ~SettingsFileTest() override { std::filesystem::remove_all(folder_); }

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
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const std::string config = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    setenv("HOME", "/home/someone", 1);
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
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file_.parent_path()), {}), 1);

    EXPECT_TRUE(vorna::removeSettingsFile(file_));
    EXPECT_FALSE(std::filesystem::exists(file_));
    EXPECT_FALSE(vorna::removeSettingsFile(file_));
}

TEST_F(SettingsFileTest, UnreadableOrCorruptFilesGiveTheDefaultsWithOneWarning)
{
    std::filesystem::create_directories(file_);  // a folder where the file should be cannot be read
    auto loaded = vorna::loadSettingsFile(file_);
    EXPECT_EQ(loaded.settings, SavedSettings{});
    EXPECT_EQ(vorna::settingsWarning(file_, loaded.problems),
              "settings file " + file_.string() + ": cannot read it, used the defaults");
    std::filesystem::remove(file_);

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
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    tiny.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    try {
        vorna::saveSettingsFile(file_, SavedSettings{});
        ADD_FAILURE() << "a write beyond the size limit was reported as done";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(file_.string()), std::string::npos) << error.what();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(read(file_), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file_.parent_path()), {}), 1);
}
