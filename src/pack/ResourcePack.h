#pragma once

#include "pack/AssetCache.h"
#include "pack/PackImage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorna::pack {

// The show's data pack: a private un-scrambled copy of the embedded archive, members by name,
// and the loaders that turn members into engine objects. The engine supplies the functions that
// create those objects, so the pack knows nothing of graphics.
class ResourcePack {
public:
    template <typename Object>
    using Factory = std::function<std::unique_ptr<Object>(std::span<const std::uint8_t> bytes)>;
    // Also called for a missing member (with no bytes), to make what stands in for it.
    template <typename Object>
    using StandInFactory = std::function<std::unique_ptr<Object>(const std::optional<std::vector<std::uint8_t>>& bytes)>;

    static constexpr std::size_t maxNameLength = 79;

    // progress: one step of the loading ring; called once per un-scrambling pass and per object
    // created.
    explicit ResourcePack(std::function<void()> progress = {});
    ~ResourcePack();
    ResourcePack(const ResourcePack&) = delete;
    ResourcePack& operator=(const ResourcePack&) = delete;

    // Copies the scrambled pack bytes and un-scrambles the copy. Empty bytes leave an empty pack
    // in which every lookup fails.
    void load(std::span<const std::uint8_t> scrambled);
    static void unscramble(std::span<std::uint8_t> bytes, const std::function<void()>& afterPass = {});

    // The member's bytes, or nothing when it is missing, damaged, or the name is longer than 79.
    std::optional<std::vector<std::uint8_t>> extract(const std::string& name);

    // A new object made from the member on every call (effects are compiled per user).
    template <typename Effect>
    std::unique_ptr<Effect> loadEffect(const std::string& name, const Factory<Effect>& compile)
    {
        std::optional<std::vector<std::uint8_t>> bytes = extract(name);
        if (!bytes)
            return nullptr;
        std::unique_ptr<Effect> effect = compile(*bytes);
        if (effect)
            step();
        return effect;
    }

    // Textures and meshes are made once per exact name and owned by the pack. A texture that is
    // missing or cannot be made is not cached; a mesh always is, with whatever the factory made
    // for a missing member, so a broken model is reported once.
    template <typename Texture>
    Texture* loadTexture(const std::string& name, const Factory<Texture>& create)
    {
        return loadCached<Texture>(textures_, name, [&](const std::optional<std::vector<std::uint8_t>>& bytes) {
            return bytes ? create(*bytes) : nullptr;
        });
    }

    template <typename Mesh>
    Mesh* loadMesh(const std::string& name, const StandInFactory<Mesh>& create)
    {
        return loadCached(meshes_, name, create);
    }

    const PackImage& image() const { return image_; }

private:
    template <typename Object>
    Object* loadCached(AssetCache& cache, const std::string& name, const StandInFactory<Object>& create)
    {
        if (Object* cached = cache.find<Object>(name))
            return cached;
        std::unique_ptr<Object> object = create(extract(name));
        if (!object)
            return nullptr;
        step();
        return cache.add(name, std::move(object));
    }

    void step() const
    {
        if (progress_)
            progress_();
    }

    std::function<void()> progress_;
    AssetCache textures_;
    AssetCache meshes_;
    PackImage image_;
};

}  // namespace vorna::pack
