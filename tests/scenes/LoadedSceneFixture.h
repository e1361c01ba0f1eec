#pragma once

// A scene loaded on its own: a hidden device and the show's real pack, without the engine around
// them, so a test sees exactly what one scene's load and updates do.

#include "pack/ResourcePack.h"
#include "platform/gfx/Device.h"
#include "platform/os/MessageBox.h"
#include "scene/LoadResult.h"
#include "scene/RandomGenerator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace vorna::test {

class LoadedSceneFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        os::setMessageBoxMode(os::MessageBoxMode::Console);
        gfx::DeviceOptions options;
        options.width = 64;
        options.height = 48;
        options.visible = false;
        std::string error;
        device = gfx::Device::create(options, error);
        ASSERT_NE(device, nullptr) << error;
        std::ifstream in(VORNA_PACK_FILE, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(bytes.empty()) << "no pack at " << VORNA_PACK_FILE;
        pack.load(bytes);
    }

    // Loads the scene, checking it succeeded, and returns how many numbers its load took from the
    // shared generator (searching up to `limit`).
    template <typename SceneType>
    std::uint64_t loadCountingDraws(SceneType& scene, std::uint64_t limit)
    {
        const RandomGenerator before = RandomGenerator::instance();
        const LoadResult loaded = scene.load(64, 48, 1.3333334f, device.get());
        EXPECT_TRUE(loaded.ok()) << loaded.error().describe();
        const RandomGenerator after = RandomGenerator::instance();
        RandomGenerator probe = before;
        for (std::uint64_t n = 0; n <= limit; ++n) {
            if (sameOutputs(probe, after)) {
                return n;
            }
            probe.next32();
        }
        return limit + 1;
    }

    std::unique_ptr<gfx::Device> device;
    pack::ResourcePack pack;

private:
    // Whether both generators give the same next outputs (copies, so neither moves).
    static bool sameOutputs(RandomGenerator a, RandomGenerator b)
    {
        for (int i = 0; i < 4; ++i) {
            if (a.next32() != b.next32()) {
                return false;
            }
        }
        return true;
    }
};

}  // namespace vorna::test
