#include "pack/ResourcePack.h"

#include "pack/ArchiveReader.h"
#include "pack/PackScramble.h"

namespace vorna::pack {

ResourcePack::ResourcePack(std::function<void()> progress) : progress_(std::move(progress)) {}

ResourcePack::~ResourcePack()
{
    // Textures go before meshes: meshes may refer to textures but not the other way round.
    textures_.clear();
    meshes_.clear();
}

void ResourcePack::load(std::span<const std::uint8_t> scrambled)
{
    image_ = PackImage(std::vector<std::uint8_t>(scrambled.begin(), scrambled.end()));
    unscramble(image_.mutableBytes(), progress_);
}

void ResourcePack::unscramble(std::span<std::uint8_t> bytes, const std::function<void()>& afterPass)
{
    scramble(bytes, afterPass);
}

std::optional<std::vector<std::uint8_t>> ResourcePack::extract(const std::string& name)
{
    if (name.size() > maxNameLength)
        return std::nullopt;
    return ArchiveReader(image_).extract(name);
}

}  // namespace vorna::pack
