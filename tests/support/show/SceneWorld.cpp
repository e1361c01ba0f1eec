/*
 * Binds the caller's device and pack and the world's own members into one context, initialised
 * last because it draws on the others.
 */
#include "SceneWorld.h"

namespace vorna::test {

SceneWorld::SceneWorld(gfx::Device& device, pack::ResourcePack& pack, std::uint32_t width, std::uint32_t height,
                       float aspect)
    : assets(device, pack, progress), screenQuad(device), context_{device,      random, progress, assets, screenQuad,
                                                                   volumeNoise, width,  height,   aspect}
{}

}  // namespace vorna::test
