/*
 * Compares the refusal text for textures, volume textures, render targets, depth surfaces and
 * buffers with the exact wording expected. The refusal functions work from a plain Capabilities
 * value or a bare number, so no GL context is created and the limits can be chosen freely. All
 * requests sit in one table, which a single loop checks.
 */
#include "platform/gfx/Refusals.h"

#include "platform/gfx/GlApi.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorna::gfx;

namespace {

// A device like a browser without float targets, with small limits to step over.
Capabilities smallDevice()
{
    Capabilities caps;
    caps.sampleCounts = {4, 2};
    caps.maxMultisample = 4;
    caps.floatRenderTargets = false;
    // The three size limits differ, so a check that reads the wrong one shows up: a render target
    // side of 1025 would pass under the texture limit of 2048.
    caps.maxTextureSize = 2048;
    caps.maxVolumeTextureSize = 256;
    caps.maxRenderTargetSize = 1024;
    return caps;
}

}  // namespace

TEST(Refusals, EachRequestADeviceCannotMeetSaysWhy)
{
    const Capabilities caps = smallDevice();
    constexpr std::uint32_t target = Usage::RenderTarget;
    // Both members are filled while the table is built, so each refusal function has already run
    // before the loop starts.
    struct Case {
        std::string refusal;
        std::string expected;
    };
    // Cases sit on both sides of a limit where possible: a side of 2048 against 2049, 4 samples
    // against 8 and 16, 1 byte against 0. A texture with render target usage is measured against
    // the texture limit, so 2048 by 2048 fits although render targets stop at 1024. The float
    // format is refused only where it would be rendered into.
    const Case cases[] = {
        {textureRefusal(caps, 640, 360, target, Format::A16B16G16R16F), "RGBA16F is not renderable on this device"},
        {textureRefusal(caps, 640, 360, 0, Format::A16B16G16R16F), ""},
        {textureRefusal(caps, 2049, 16, 0, Format::A8R8G8B8),
         "a side of 2049 pixels is over this device's limit of 2048"},
        {textureRefusal(caps, 2048, 2048, target, Format::X8R8G8B8), ""},
        {textureRefusal(caps, 0, 16, 0, Format::A8R8G8B8), "a side of 0 pixels is not allowed"},
        {textureRefusal(caps, 16, 16, target, Format::Dxt5), "DXT5 is compressed and cannot be rendered into"},
        {textureRefusal(caps, 16, 16, 0, Format::Dxt5), ""},
        {textureRefusal(caps, 16, 16, 0, Format::D24S8), "D24S8 is a depth format, which textures cannot have"},
        {textureRefusal(caps, 16, 16, 0, Format::Unknown), "the format is unknown"},
        {volumeTextureRefusal(caps, 32, 32, 257, Format::A8R8G8B8),
         "a side of 257 pixels is over this device's limit of 256"},
        {volumeTextureRefusal(caps, 32, 32, 32, Format::Dxt1), "volume textures cannot have DXT1"},
        {volumeTextureRefusal(caps, 32, 32, 32, Format::A8R8G8B8), ""},
        {renderTargetRefusal(caps, 1025, 16, Format::X8R8G8B8, 0),
         "a side of 1025 pixels is over this device's limit of 1024"},
        {renderTargetRefusal(caps, 64, 64, Format::X8R8G8B8, 8), "8 samples are over this device's limit of 4"},
        {renderTargetRefusal(caps, 64, 64, Format::A16B16G16R16F, 0), "RGBA16F is not renderable on this device"},
        {renderTargetRefusal(caps, 64, 64, Format::D24X8, 0),
         "D24X8 is a depth format, which colour targets cannot have"},
        {renderTargetRefusal(caps, 1024, 1024, Format::X8R8G8B8, 4), ""},
        {depthSurfaceRefusal(caps, 64, 64, Format::A8R8G8B8, 0), "RGBA8 is not a depth format"},
        {depthSurfaceRefusal(caps, 64, 64, Format::D24S8, 16), "16 samples are over this device's limit of 4"},
        {depthSurfaceRefusal(caps, 64, 64, Format::D24S8, 4), ""},
        {bufferRefusal(0), "a buffer of 0 bytes is not allowed"},
        {bufferRefusal(1), ""},
        {glErrorReason(GL_OUT_OF_MEMORY), "the driver is out of memory"},
        {glErrorReason(GL_INVALID_VALUE), "the driver raised GL error 0x0501"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The cases have no names, so a failure gives the position in the table, counted from 0.
        EXPECT_EQ(cases[i].refusal, cases[i].expected) << "case " << i;
    }
}
