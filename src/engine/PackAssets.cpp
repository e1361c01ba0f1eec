#include "engine/PackAssets.h"

#include "engine/AssetPrefetch.h"
#include "pack/ResourcePack.h"
#include "platform/image/ImageDecoder.h"

#include <cstdio>
#include <span>
#include <string_view>

namespace vorna {

PackEffect loadPackEffect(gfx::Device& device, const std::string& name)
{
    static constexpr const char* notInPack = "is not in the data pack";
    pack::ResourcePack* resources = pack::ResourcePack::instance();
    if (resources == nullptr) {
        return {nullptr, notInPack};
    }
    bool found = false;
    std::string failure;
    const pack::ResourcePack::Factory<fx::Effect> compile = [&](std::span<const std::uint8_t> bytes) {
        found = true;
        const std::string source(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::string error;
        std::unique_ptr<fx::Effect> effect = fx::Effect::create(device, source, name, error);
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
    std::unique_ptr<fx::Effect> effect = resources->loadEffect(name, compile);
    if (!found) {
        std::fprintf(stderr, "vorna: the data pack has no effect %s\n", name.c_str());
        failure = notInPack;
    }
    return {std::move(effect), std::move(failure)};
}

gfx::TexturePtr loadPackTexture(gfx::Device& device, const std::string& name)
{
    pack::ResourcePack* resources = pack::ResourcePack::instance();
    if (resources == nullptr) {
        return nullptr;
    }
    // The cache owns one shared handle per name; every user gets a copy of it.
    const pack::ResourcePack::Factory<gfx::TexturePtr> create = [&](std::span<const std::uint8_t> bytes) {
        AssetPrefetch* prefetch = AssetPrefetch::instance();
        AssetPrefetch::Taken taken = prefetch != nullptr ? prefetch->take(name) : AssetPrefetch::Taken{};
        std::string error;
        std::optional<image::Image> decoded =
            taken.prefetched ? std::move(taken.image) : image::decodeImage(bytes, error);
        if (!decoded) {
            return std::unique_ptr<gfx::TexturePtr>();
        }
        gfx::TexturePtr texture = device.createTexture(*decoded);
        return texture ? std::make_unique<gfx::TexturePtr>(std::move(texture)) : nullptr;
    };
    gfx::TexturePtr* cached = resources->loadTexture(name, create);
    return cached != nullptr ? *cached : nullptr;
}

}  // namespace vorna
