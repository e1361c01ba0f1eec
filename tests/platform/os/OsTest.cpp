/*
 * Checks the executable path, display detection and message box output against the running test
 * process itself. Environment variables and the message box mode outlive a single call, so
 * ScopedEnv puts the variables back and the console test sets the mode to Automatic again.
 */
#include "platform/os/Display.h"
#include "platform/os/ExecutablePath.h"
#include "platform/os/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // The value is copied before the change below, because setenv and unsetenv may invalidate
        // the pointer getenv returned.
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        // An empty old_ means the variable did not exist, so it is removed rather than set to an
        // empty string.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Just the pointer is kept, so the name must outlive this object; the callers pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(ExecutablePath, NamesThisTestProgram)
{
    const auto path = vorna::os::executablePath();
    EXPECT_TRUE(path.is_absolute());
    EXPECT_EQ(path.filename(), "os_tests");
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(vorna::os::executableDirectory(), path.parent_path());
}

TEST(Display, EitherVariableNamesADisplay)
{
    const struct {
        const char* x11;
        const char* wayland;
        bool expected;
    } cases[] = {{nullptr, nullptr, false}, {"", "", false}, {":0", nullptr, true}, {nullptr, "wayland-0", true}};
    for (const auto& c : cases) {
        // Both guards end with each pass, so no row sees the values of the row before it.
        ScopedEnv x11("DISPLAY", c.x11);
        ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(vorna::os::displayConfigured(), c.expected)
            << "DISPLAY=" << (c.x11 ? c.x11 : "(unset)") << " WAYLAND_DISPLAY=" << (c.wayland ? c.wayland : "(unset)");
    }
}

TEST(MessageBox, ConsoleModeWritesOneLineAndReturns)
{
    vorna::os::setMessageBoxMode(vorna::os::MessageBoxMode::Console);
    testing::internal::CaptureStderr();
    vorna::os::showMessageBox("Failed to create window.", "Error!");
    vorna::os::showMessageBox("error creating index buffer.", "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error!: Failed to create window.\nerror creating index buffer.\n");
    // The fallback test below needs Automatic; in Console mode it would not exercise the missing
    // display.
    vorna::os::setMessageBoxMode(vorna::os::MessageBoxMode::Automatic);
}

TEST(MessageBox, WithoutADisplayItFallsBackToStandardError)
{
    ScopedEnv x11("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    testing::internal::CaptureStderr();
    vorna::os::showMessageBox("vertex buffer", "failed");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "failed: vertex buffer\n");
}
