#pragma once

// Scenes loaded on their own: a hidden device and the show's real pack, without the engine around
// them, so a test sees exactly what one scene's load, updates and drawing do.

#include "RandomDraws.h"
#include "SceneWorld.h"
#include "pack/ResourcePack.h"
#include "platform/gfx/Device.h"
#include "scene/LoadResult.h"
#include "scene/RandomGenerator.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace vorna::test {

class ScenePackFixture : public ::testing::Test {
protected:
    ScenePackFixture(std::uint32_t width, std::uint32_t height) : width_(width), height_(height) {}

    void SetUp() override;

    // The context over this fixture's pack, with the generator as it stands at engine start.
    const SceneContext& context() const { return world->context(); }
    RandomGenerator& random() const { return world->random; }

    std::unique_ptr<gfx::Device> device;
    pack::ResourcePack pack;
    std::unique_ptr<SceneWorld> world;

private:
    std::uint32_t width_;
    std::uint32_t height_;
};

// A small device for loading a scene and stepping its updates.
class LoadedSceneFixture : public ScenePackFixture {
protected:
    LoadedSceneFixture() : ScenePackFixture(64, 48) {}

    // Loads the scene, checking it succeeded, and returns how many numbers its load took from the
    // context's generator (searching up to `limit`; limit + 1 when it took more).
    template <typename SceneType>
    std::uint64_t loadCountingDraws(SceneType& scene, std::uint64_t limit)
    {
        const RandomGenerator before = random();
        const LoadResult loaded = scene.load(context());
        EXPECT_TRUE(loaded.ok()) << loaded.error().describe();
        const std::int64_t draws = drawsBetween(before, random(), static_cast<std::int64_t>(limit));
        return draws < 0 ? limit + 1 : static_cast<std::uint64_t>(draws);
    }
};

// A device with the screen quad and a frame target of its own size, for drawing a scene.
class DrawnSceneFixture : public ScenePackFixture {
protected:
    DrawnSceneFixture() : ScenePackFixture(160, 120) {}

    void SetUp() override;

    // One frame step of the scene at `beat`, updated and drawn into the frame target.
    void drawFrame(Scene& scene, float beat);

    // Pixels of the surface that are not black.
    std::size_t litPixels(gfx::Surface& surface);

    gfx::SurfacePtr frameTarget;
    gfx::SurfacePtr frameDepth;
};

}  // namespace vorna::test
