/*
 * Provokes GL errors with a texture target that GL does not know, and checks how they are counted,
 * printed and handed over. The first two tests work on a bare Context from hiddenContext, the last
 * on a Device. Environment variables and the process-wide error count outlive a test, so a test
 * has to set or measure what it relies on.
 */
#include "platform/gfx/Context.h"
#include "platform/gfx/Device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using vorna::gfx::Context;
using vorna::gfx::ContextOptions;

namespace {

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // The search resumes one character after the last match, so overlapping matches count too:
    // "aa" occurs twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

std::shared_ptr<Context> hiddenContext(bool debug)
{
    // The last argument, 0, keeps a video driver that the environment already names.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ContextOptions options;
    options.width = 16;
    options.height = 16;
    options.visible = false;
    options.debug = debug;
    std::string error;
    std::shared_ptr<Context> context = Context::create(options, error);
    // ASSERT_TRUE needs a function returning void, so a failure is only recorded here and a null
    // pointer still reaches the caller.
    EXPECT_TRUE(context) << error;
    return context;
}

}  // namespace

// Errors are raised on purpose here, so this executable runs without the error guard.
TEST(GlDebugOutput, ReportsEachErrorOnceWithTheDeviceCallAndCountsThemAll)
{
    const std::shared_ptr<Context> context = hiddenContext(true);
    ASSERT_TRUE(context);
    // The process-wide count may already hold errors from earlier tests, so only the difference is
    // compared.
    const std::uint32_t before = Context::errorsReportedInProcess();
    testing::internal::CaptureStderr();
    {
        const Context::Operation operation(*context, "Texture::unlock");
        glBindTexture(0x1234, 0);
        glBindTexture(0x1234, 0);
    }
    // The block above has ended the operation, so this third error belongs to no device call.
    glBindTexture(0x1234, 0);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(context->glErrorCount(), 3u);
    EXPECT_EQ(Context::errorsReportedInProcess() - before, 3u);
    EXPECT_EQ(occurrences(printed, "GL error in Texture::unlock: "), 1u) << printed;
    EXPECT_EQ(occurrences(printed, "GL error in no device call: "), 1u) << printed;
}

TEST(GlDebugOutput, TheEnvironmentTurnsItOnAndItIsOffOtherwise)
{
    unsetenv("VORNA_GL_DEBUG");
    EXPECT_FALSE(hiddenContext(false)->debugOutput());
    setenv("VORNA_GL_DEBUG", "0", 1);
    EXPECT_FALSE(hiddenContext(false)->debugOutput());
    setenv("VORNA_GL_DEBUG", "1", 1);
    const std::shared_ptr<Context> context = hiddenContext(false);
    EXPECT_TRUE(context->debugOutput());
    glBindTexture(0x1234, 0);
    EXPECT_EQ(context->glErrorCount(), 1u);
    unsetenv("VORNA_GL_DEBUG");
}

// A factory is blamed only for the GL errors its own calls raise: one raised before it stays for
// takeGlError, and the resource is made.
TEST(GlErrorWatch, AnEarlierErrorIsNotBlamedOnTheNextResource)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    vorna::gfx::DeviceOptions options;
    options.width = 16;
    options.height = 16;
    options.visible = false;
    std::string error;
    const std::unique_ptr<vorna::gfx::Device> device = vorna::gfx::Device::create(options, error);
    ASSERT_TRUE(device) << error;
    // An error left over from device creation would be mistaken for the one raised below.
    ASSERT_EQ(device->takeGlError(), 0u);
    glBindTexture(0x1234, 0);
    const vorna::gfx::Created<vorna::gfx::Texture> texture =
        device->createTexture(8, 8, 1, 0, vorna::gfx::Format::A8R8G8B8);
    EXPECT_TRUE(texture) << texture.reason();
    EXPECT_EQ(device->takeGlError(), static_cast<std::uint32_t>(GL_INVALID_ENUM));
    EXPECT_EQ(device->takeGlError(), 0u);
}
