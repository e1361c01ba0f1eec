#pragma once

#include "engine/MeshObject.h"
#include "platform/fx/Effect.h"
#include "platform/gfx/Device.h"

#include <memory>
#include <string>

// The show's effects, textures and meshes, made from the members of the pack the engine owns.

namespace vorna {

class AssetPrefetch;
class LoadProgress;

namespace pack {
class ResourcePack;
}

// A compiled effect, or why there is none: the rest of a sentence about the member, "is not in
// the data pack" or "failed to compile: " and the compiler's first line.
struct PackEffect {
    std::unique_ptr<fx::Effect> effect;
    std::string failure;
};

// Every object made for the first time advances the loading ring (through the pack's progress);
// reading a model is one step more.
class PackAssets {
public:
    // `prefetch` (may be null) is where the images and models decoded ahead are taken from.
    PackAssets(gfx::Device& device, pack::ResourcePack& pack, LoadProgress& progress,
               AssetPrefetch* prefetch = nullptr);

    // A new compilation of the member on every call. A failure also goes to stderr with the
    // compiler's whole message, which can run to several lines.
    PackEffect effect(const std::string& name);
    // The texture of that exact name, made once and shared; null when the member is missing or
    // is not a readable image.
    gfx::TexturePtr texture(const std::string& name);
    // The model of that exact name, loaded once and shared, its materials' textures from this
    // pack. A missing or unreadable file shows a message box with its name and gives an empty
    // model.
    MeshObject* mesh(const std::string& name);

    // From here on everything is read from the pack itself (the prefetch is about to end).
    void stopPrefetch() { prefetch_ = nullptr; }

    gfx::Device& device() const { return device_; }

private:
    gfx::Device& device_;
    pack::ResourcePack& pack_;
    LoadProgress& progress_;
    AssetPrefetch* prefetch_;
};

}  // namespace vorna
