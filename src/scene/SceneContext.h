#pragma once

#include <cstdint>
#include <memory>

namespace vorna {

namespace gfx {
class Device;
class VolumeTexture;
}  // namespace gfx

class RandomGenerator;
// Made by the engine (engine/PackAssets.h, engine/ScreenQuad.h); the scene framework only hands
// them on, the scenes use them.
class PackAssets;
class ScreenQuad;

// One step of the loading ring, for a load that runs long between the objects it makes.
class LoadProgress {
public:
    virtual void step() = 0;

protected:
    ~LoadProgress() = default;
};

// Everything a scene works with, handed to each of its calls; the engine owns all of it.
struct SceneContext {
    gfx::Device& device;
    // Shared by every scene and the frame's grain: scenes draw from it in creation order at load
    // and in running order while the show plays, so each draw moves every layout made after it.
    RandomGenerator& random;
    LoadProgress& progress;
    // Effects, textures and meshes by pack member name.
    PackAssets& assets;
    // The frame resources the scenes share.
    const ScreenQuad& screenQuad;
    const std::shared_ptr<gfx::VolumeTexture>& volumeNoise;
    std::uint32_t width;
    std::uint32_t height;
    float aspect;
    // The anti-aliasing samples chosen (0 for none): a scene that draws a picture into a target
    // of its own draws it with as many.
    std::uint32_t samples = 0;
};

}  // namespace vorna
