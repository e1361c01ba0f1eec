#include "platform/gfx/CapabilityProbe.h"
#include "platform/gfx/Device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace vorna::gfx;

namespace {

std::unique_ptr<Device> hiddenDevice(std::uint32_t samples, std::string& error)
{
    DeviceOptions options;
    options.width = 16;
    options.height = 16;
    options.visible = false;
    options.vsync = false;
    options.multisample = samples;
    return Device::create(options, error);
}

}  // namespace

// The setup dialog's anti-aliasing list comes from the probe: it must be what a device measures,
// and every count on it must give a device.
TEST(CapabilityProbe, OffersWhatADeviceHasAndEveryCountMakesOne)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    const std::optional<Capabilities> probed = probeCapabilities(error);
    ASSERT_TRUE(probed.has_value()) << error;
    const std::unique_ptr<Device> plain = hiddenDevice(0, error);
    ASSERT_NE(plain, nullptr) << error;
    const Capabilities& measured = plain->capabilities();
    EXPECT_EQ(probed->sampleCounts, measured.sampleCounts);
    EXPECT_EQ(probed->maxMultisample, measured.maxMultisample);
    EXPECT_EQ(probed->floatRenderTargets, measured.floatRenderTargets);
    EXPECT_EQ(probed->maxTextureSize, measured.maxTextureSize);

    // GL 4.5 and ES 3.0 both require four samples for RGBA8 and depth-stencil renderbuffers.
    ASSERT_FALSE(probed->sampleCounts.empty());
    EXPECT_TRUE(std::is_sorted(probed->sampleCounts.rbegin(), probed->sampleCounts.rend()));
    EXPECT_EQ(probed->maxMultisample, probed->sampleCounts.front());
    EXPECT_GE(probed->maxMultisample, 4u);
    for (const std::uint32_t samples : probed->sampleCounts) {
        EXPECT_GE(samples, 2u);
        EXPECT_NE(hiddenDevice(samples, error), nullptr) << samples << " samples: " << error;
    }
    EXPECT_GE(probed->maxTextureSize, 2048u);
    EXPECT_GE(probed->maxVolumeTextureSize, 256u);
    EXPECT_GE(probed->maxRenderTargetSize, 2048u);
}
