/*
 * Turns pack members into effects, textures and meshes by handing the pack a factory for each
 * kind. The factories hold references to local variables, so they serve only for the duration of
 * the load call they are passed to. Textures and meshes first try what was decoded ahead and
 * otherwise work from the pack's bytes. Loading a mesh also loads its materials' textures through
 * the same object.
 */
#include "engine/PackAssets.h"

#include "engine/AssetPrefetch.h"
#include "pack/ResourcePack.h"
#include "platform/image/ImageDecoder.h"
#include "platform/os/MessageBox.h"
#include "scene/SceneContext.h"

#include <cstdio>
#include <span>
#include <string_view>

namespace vorna {

PackAssets::PackAssets(gfx::Device& device, pack::ResourcePack& pack, LoadProgress& progress, AssetPrefetch* prefetch)
    : device_(device), pack_(pack), progress_(progress), prefetch_(prefetch)
{}

PackEffect PackAssets::effect(const std::string& name)
{
    static constexpr const char* notInPack = "is not in the data pack";
    // Set only when the pack calls the factory, which tells a missing member from one that was
    // found but does not compile; both end with a null effect.
    bool found = false;
    std::string failure;
    const pack::ResourcePack::Factory<fx::Effect> compile = [&](std::span<const std::uint8_t> bytes) {
        found = true;
        const std::string source(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::string error;
        std::unique_ptr<fx::Effect> effect = fx::Effect::create(device_, source, name, error);
        if (!effect) {
            std::fprintf(stderr, "vorna: effect %s does not compile: %s\n", name.c_str(), error.c_str());
            // The compiler names the effect itself ("effect 'x_fx.cpp': line 1: ..."); the load error
            // already does.
            std::string firstLine = error.substr(0, error.find('\n'));
            if (const std::string own = "effect '" + name + "': "; firstLine.starts_with(own)) {
                firstLine.erase(0, own.size());
            }
            failure = "failed to compile: " + firstLine;
        }
        return effect;
    };
    std::unique_ptr<fx::Effect> effect = pack_.loadEffect(name, compile);
    if (!found) {
        std::fprintf(stderr, "vorna: the data pack has no effect %s\n", name.c_str());
        failure = notInPack;
    }
    return {std::move(effect), std::move(failure)};
}

gfx::TexturePtr PackAssets::texture(const std::string& name)
{
    // The cache owns one shared handle per name; every user gets a copy of it.
    const pack::ResourcePack::Factory<gfx::TexturePtr> create = [&](std::span<const std::uint8_t> bytes) {
        AssetPrefetch::Taken taken = prefetch_ != nullptr ? prefetch_->take(name) : AssetPrefetch::Taken{};
        std::string error;
        // A prefetched result is final: when it holds no image, the bytes are not decoded a second
        // time and the factory returns null.
        std::optional<image::Image> decoded =
            taken.prefetched ? std::move(taken.image) : image::decodeImage(bytes, error);
        if (!decoded) {
            return std::unique_ptr<gfx::TexturePtr>();
        }
        gfx::TexturePtr texture = device_.createTexture(*decoded);
        return texture ? std::make_unique<gfx::TexturePtr>(std::move(texture)) : nullptr;
    };
    gfx::TexturePtr* cached = pack_.loadTexture(name, create);
    return cached != nullptr ? *cached : nullptr;
}

MeshObject* PackAssets::mesh(const std::string& name)
{
    // A model that is missing or unreadable is reported once and stays an empty, cached object.
    const pack::ResourcePack::StandInFactory<MeshObject> create =
        [&](const std::optional<std::vector<std::uint8_t>>& bytes) {
            // The callback keeps `this`, so this PackAssets must still exist whenever the object
            // loads a model. Texture requests reach the pack while its loadMesh call is still
            // running.
            auto object =
                std::make_unique<MeshObject>(device_, [this](const std::string& file) { return texture(file); });
            // Stands as the reason when `bytes` is empty and nothing was prefetched; otherwise the
            // prefetch's or the loader's own message replaces it.
            std::string error = "the data pack has no such member";
            AssetPrefetch::Taken taken = prefetch_ != nullptr ? prefetch_->take(name) : AssetPrefetch::Taken{};
            bool loaded = false;
            if (taken.prefetched) {
                error = taken.error;
                // Loading moves the meshes out of the parsed model, so a taken model serves for
                // one load.
                loaded = taken.model && object->load(*taken.model, error);
            } else {
                loaded = bytes && object->load(*bytes, name, error);
            }
            if (loaded) {
                // Reading the model is a loading step of its own, besides creating the object.
                progress_.step();
            } else {
                std::fprintf(stderr, "vorna: cannot load mesh %s: %s\n", name.c_str(), error.c_str());
                os::showMessageBox(name, "Failed");
            }
            return object;
        };
    return pack_.loadMesh(name, create);
}

}  // namespace vorna
