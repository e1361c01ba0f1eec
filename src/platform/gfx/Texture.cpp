#include "platform/gfx/Texture.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/DxtDecoder.h"
#include "platform/gfx/FormatInfo.h"
#include "platform/gfx/Surface.h"

#include <algorithm>
#include <bit>

namespace vorna::gfx {

namespace {

std::uint32_t fullChain(std::uint32_t largest)
{
    return static_cast<std::uint32_t>(std::bit_width(std::max(1u, largest)));
}

std::uint32_t mipSize(std::uint32_t size, std::uint32_t level)
{
    return std::max(1u, size >> level);
}

}  // namespace

BaseTexture::BaseTexture(std::shared_ptr<Context> context, std::uint32_t target, Format format, std::uint32_t levels,
                         std::uint32_t usage)
    : context_(std::move(context)), format_(format), levels_(levels), usage_(usage)
{
    glCreateTextures(target, 1, &name_);
    const FormatInfo info = formatInfo(format, context_->hasS3tc());
    if (info.opaque) {
        glTextureParameteri(name_, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    }
}

BaseTexture::~BaseTexture()
{
    const Context::Operation operation(*context_, "releasing a texture");
    context_->state().forgetTexture(name_);
    glDeleteTextures(1, &name_);
}

void BaseTexture::generateMipmaps()
{
    const Context::Operation operation(*context_, "Texture::generateMipmaps");
    if (levels_ > 1) {
        glGenerateTextureMipmap(name_);
    }
}

Texture::Texture(std::shared_ptr<Context> context, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                 std::uint32_t usage, Format format)
    : BaseTexture(std::move(context), GL_TEXTURE_2D, format,
                  levels == 0 ? fullChain(std::max(width, height)) : std::min(levels, fullChain(std::max(width, height))),
                  usage),
      width_(width), height_(height), locked_(levels_), surfaces_(levels_)
{
    glTextureStorage2D(name_, static_cast<GLsizei>(levels_), formatInfo(format, context_->hasS3tc()).internalFormat,
                       static_cast<GLsizei>(width), static_cast<GLsizei>(height));
}

std::uint32_t Texture::width(std::uint32_t level) const
{
    return mipSize(width_, level);
}

std::uint32_t Texture::height(std::uint32_t level) const
{
    return mipSize(height_, level);
}

std::shared_ptr<Surface> Texture::surfaceLevel(std::uint32_t level)
{
    if (level >= levels_) {
        return nullptr;
    }
    std::shared_ptr<Surface> surface = surfaces_[level].lock();
    if (!surface) {
        surface = std::make_shared<Surface>(shared_from_this(), level);
        surfaces_[level] = surface;
    }
    return surface;
}

LockedRect Texture::lock(std::uint32_t level)
{
    const Context::Operation operation(*context_, "Texture::lock");
    if (level >= levels_) {
        return {};
    }
    std::vector<std::uint8_t>& data = locked_[level];
    const std::uint32_t w = width(level), h = height(level);
    data.resize(levelBytes(format_, w, h));
    const FormatInfo info = formatInfo(format_, context_->hasS3tc());
    // Locks keep what the level holds, as Direct3D's do without a discard flag.
    if (!isCompressed(format_)) {
        glGetTextureImage(name_, static_cast<GLint>(level), info.uploadFormat, info.uploadType,
                          static_cast<GLsizei>(data.size()), data.data());
    } else if (context_->hasS3tc()) {
        glGetCompressedTextureImage(name_, static_cast<GLint>(level), static_cast<GLsizei>(data.size()), data.data());
    }
    return {data.data(), rowPitch(format_, w)};
}

void Texture::unlock(std::uint32_t level)
{
    const Context::Operation operation(*context_, "Texture::unlock");
    if (level >= levels_ || locked_[level].empty()) {
        return;
    }
    upload(level, locked_[level].data());
    locked_[level] = {};
}

void Texture::upload(std::uint32_t level, const std::uint8_t* data)
{
    const std::uint32_t w = width(level), h = height(level);
    const GLsizei gw = static_cast<GLsizei>(w), gh = static_cast<GLsizei>(h);
    const FormatInfo info = formatInfo(format_, context_->hasS3tc());
    const GLint glLevel = static_cast<GLint>(level);
    if (!isCompressed(format_)) {
        glTextureSubImage2D(name_, glLevel, 0, 0, gw, gh, info.uploadFormat, info.uploadType, data);
    } else if (context_->hasS3tc()) {
        glCompressedTextureSubImage2D(name_, glLevel, 0, 0, gw, gh, info.internalFormat,
                                      static_cast<GLsizei>(levelBytes(format_, w, h)), data);
    } else {
        const std::vector<std::uint8_t> pixels = decodeDxt(format_, data, w, h);
        glTextureSubImage2D(name_, glLevel, 0, 0, gw, gh, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    }
}

VolumeTexture::VolumeTexture(std::shared_ptr<Context> context, std::uint32_t width, std::uint32_t height,
                             std::uint32_t depth, std::uint32_t levels, std::uint32_t usage, Format format)
    : BaseTexture(std::move(context), GL_TEXTURE_3D, format,
                  levels == 0 ? fullChain(std::max({width, height, depth}))
                              : std::min(levels, fullChain(std::max({width, height, depth}))),
                  usage),
      width_(width), height_(height), depth_(depth), locked_(levels_)
{
    glTextureStorage3D(name_, static_cast<GLsizei>(levels_), formatInfo(format).internalFormat,
                       static_cast<GLsizei>(width), static_cast<GLsizei>(height), static_cast<GLsizei>(depth));
}

std::uint32_t VolumeTexture::width(std::uint32_t level) const
{
    return mipSize(width_, level);
}

std::uint32_t VolumeTexture::height(std::uint32_t level) const
{
    return mipSize(height_, level);
}

std::uint32_t VolumeTexture::depth(std::uint32_t level) const
{
    return mipSize(depth_, level);
}

LockedBox VolumeTexture::lock(std::uint32_t level)
{
    const Context::Operation operation(*context_, "VolumeTexture::lock");
    if (level >= levels_) {
        return {};
    }
    const std::uint32_t row = rowPitch(format_, width(level));
    const std::uint32_t slice = row * height(level);
    std::vector<std::uint8_t>& data = locked_[level];
    data.resize(static_cast<std::size_t>(slice) * depth(level));
    const FormatInfo info = formatInfo(format_);
    glGetTextureImage(name_, static_cast<GLint>(level), info.uploadFormat, info.uploadType,
                      static_cast<GLsizei>(data.size()), data.data());
    return {data.data(), row, slice};
}

void VolumeTexture::unlock(std::uint32_t level)
{
    const Context::Operation operation(*context_, "VolumeTexture::unlock");
    if (level >= levels_ || locked_[level].empty()) {
        return;
    }
    const FormatInfo info = formatInfo(format_);
    glTextureSubImage3D(name_, static_cast<GLint>(level), 0, 0, 0, static_cast<GLsizei>(width(level)),
                        static_cast<GLsizei>(height(level)), static_cast<GLsizei>(depth(level)), info.uploadFormat,
                        info.uploadType, locked_[level].data());
    locked_[level] = {};
}

}  // namespace vorna::gfx
