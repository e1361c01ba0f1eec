#pragma once

#include "engine/ScreenQuad.h"
#include "pack/ResourcePack.h"
#include "platform/gfx/Device.h"
#include "scene/RandomGenerator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// A small hidden device with the show's built pack, for loading and drawing one
// scene at a time.
class DrawnSceneFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        vorna::gfx::DeviceOptions options;
        options.width = 160;
        options.height = 120;
        options.visible = false;
        std::string error;
        device = vorna::gfx::Device::create(options, error);
        ASSERT_NE(device, nullptr) << error;
        std::ifstream in(VORNA_PACK_FILE, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(bytes.empty()) << "the build did not write " << VORNA_PACK_FILE;
        pack = std::make_unique<vorna::pack::ResourcePack>();
        pack->load(bytes);
        vorna::ScreenQuad::create(*device);
        frameTarget = device->createRenderTarget(160, 120, vorna::gfx::Format::X8R8G8B8);
        frameDepth = device->createDepthStencilSurface(160, 120, vorna::gfx::Format::D24X8);
    }

    void TearDown() override
    {
        vorna::ScreenQuad::destroy();
        pack.reset();
    }

    // Pixels of the surface that are not black.
    std::size_t litPixels(vorna::gfx::Surface& surface)
    {
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(device->readSurface(surface, rgba));
        std::size_t lit = 0;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
            lit += (rgba[i] | rgba[i + 1] | rgba[i + 2]) > 8 ? 1 : 0;
        }
        return lit;
    }

    std::unique_ptr<vorna::gfx::Device> device;
    std::unique_ptr<vorna::pack::ResourcePack> pack;
    vorna::gfx::SurfacePtr frameTarget;
    vorna::gfx::SurfacePtr frameDepth;
};

// How many numbers were drawn to take the generator from `before` to `after`;
// -1 when more than a million.
inline int drawsBetween(vorna::RandomGenerator before, vorna::RandomGenerator after)
{
    const std::uint32_t next = after.next32();
    for (int n = 0; n < 1000000; ++n) {
        if (before.next32() == next) {
            return n;
        }
    }
    return -1;
}
