#pragma once

#include "platform/gfx/States.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vorna::gfx {

class Context;
class Surface;

// A level (or box) of a texture mapped for the CPU: a writable pointer and the byte distance
// between rows (and slices), in Direct3D's memory layout of the format.
struct LockedRect {
    std::uint8_t* bits = nullptr;
    std::uint32_t pitch = 0;
};

struct LockedBox {
    std::uint8_t* bits = nullptr;
    std::uint32_t rowPitch = 0;
    std::uint32_t slicePitch = 0;
};

// What every texture shares: a GL texture object that a sampler stage can bind.
class BaseTexture {
public:
    virtual ~BaseTexture();
    BaseTexture(const BaseTexture&) = delete;
    BaseTexture& operator=(const BaseTexture&) = delete;

    Format format() const { return format_; }
    std::uint32_t levelCount() const { return levels_; }
    std::uint32_t usage() const { return usage_; }
    // Rebuilds levels 1.. from level 0 with a box filter.
    void generateMipmaps();

    std::uint32_t glName() const { return name_; }
    std::uint32_t glTarget() const { return target_; }

protected:
    BaseTexture(std::shared_ptr<Context> context, std::uint32_t target, Format format, std::uint32_t levels,
                std::uint32_t usage, std::uint32_t width, std::uint32_t height);

    // Binds the texture on the edit unit, where storage calls act on it.
    void bindForEdit();
    // The stored contents of one layer of a level (2D textures: layer 0), in the format's
    // memory layout. Desktop GL fills every layer when asked for layer 0 and ignores the rest.
    void readLevel(std::uint32_t level, std::uint32_t layer, std::uint8_t* out);

    std::shared_ptr<Context> context_;
    // False until something may have written the texture (an upload, a mip rebuild, a surface
    // handed out for drawing or copying): until then a lock hands out zeros without reading
    // back, a costly round trip in the browser that every freshly made texture would pay.
    bool written_ = false;
    std::uint32_t target_;
    std::uint32_t width0_, height0_;
    std::uint32_t name_ = 0;
    Format format_;
    std::uint32_t levels_;
    std::uint32_t usage_;
};

// A 2D texture with a mip chain. Render-target textures hand out their levels as surfaces.
class Texture : public BaseTexture, public std::enable_shared_from_this<Texture> {
public:
    // levels 0 means the full chain down to 1x1.
    Texture(std::shared_ptr<Context> context, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
            std::uint32_t usage, Format format);

    std::uint32_t width(std::uint32_t level = 0) const;
    std::uint32_t height(std::uint32_t level = 0) const;

    // The surface of one level; the same object while anyone holds it. Keeps the texture alive.
    std::shared_ptr<Surface> surfaceLevel(std::uint32_t level);

    // Maps a level with its current contents; unlock uploads it.
    LockedRect lock(std::uint32_t level);
    void unlock(std::uint32_t level);

    // Replaces a whole level with data in the format's memory layout (tightly packed rows).
    void upload(std::uint32_t level, const std::uint8_t* data);

private:
    std::uint32_t width_, height_;
    std::vector<std::vector<std::uint8_t>> locked_;
    std::vector<std::weak_ptr<Surface>> surfaces_;
};

// A 3D texture, sampled with sampler3D.
class VolumeTexture : public BaseTexture {
public:
    VolumeTexture(std::shared_ptr<Context> context, std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                  std::uint32_t levels, std::uint32_t usage, Format format);

    std::uint32_t width(std::uint32_t level = 0) const;
    std::uint32_t height(std::uint32_t level = 0) const;
    std::uint32_t depth(std::uint32_t level = 0) const;

    LockedBox lock(std::uint32_t level);
    void unlock(std::uint32_t level);

private:
    std::uint32_t width_, height_, depth_;
    std::vector<std::vector<std::uint8_t>> locked_;
};

using BaseTexturePtr = std::shared_ptr<BaseTexture>;
using TexturePtr = std::shared_ptr<Texture>;
using VolumeTexturePtr = std::shared_ptr<VolumeTexture>;

}  // namespace vorna::gfx
