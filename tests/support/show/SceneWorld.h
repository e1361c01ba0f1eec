#pragma once

// What the engine hands a scene, built by a test over a pack of its own: the scene reads that
// pack and no other, whatever else the test made before.

#include "engine/PackAssets.h"
#include "engine/ScreenQuad.h"
#include "pack/ResourcePack.h"
#include "platform/gfx/Device.h"
#include "scene/RandomGenerator.h"
#include "scene/SceneContext.h"

#include <cstdint>

namespace vorna::test {

// Counts the load steps a scene reports.
class CountingProgress final : public LoadProgress {
public:
    void step() override { ++steps; }
    int steps = 0;
};

class SceneWorld {
public:
    // A fresh generator, as at engine start; no volume noise unless a test sets one.
    SceneWorld(gfx::Device& device, pack::ResourcePack& pack, std::uint32_t width, std::uint32_t height,
               float aspect = 1.3333334f);
    SceneWorld(const SceneWorld&) = delete;
    SceneWorld& operator=(const SceneWorld&) = delete;

    const SceneContext& context() const { return context_; }

    RandomGenerator random;
    CountingProgress progress;
    PackAssets assets;
    ScreenQuad screenQuad;
    gfx::VolumeTexturePtr volumeNoise;

private:
    SceneContext context_;
};

}  // namespace vorna::test
