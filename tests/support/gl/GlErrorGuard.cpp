#include "platform/gfx/Device.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Set before any test runs, so every device the tests create, and every program they start,
// reports its GL errors.
class GlErrorGuard : public ::testing::Environment {
public:
    void TearDown() override
    {
        EXPECT_EQ(vorna::gfx::Device::glErrorsReportedInProcess(), 0u)
            << "GL errors were reported; the 'GL error in ...' lines above name the device calls";
    }
};

[[maybe_unused]] const bool installed = [] {
    setenv("VORNA_GL_DEBUG", "1", 0);
    ::testing::AddGlobalTestEnvironment(new GlErrorGuard);
    return true;
}();

}  // namespace
