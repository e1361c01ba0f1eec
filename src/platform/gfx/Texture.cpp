/*
 * Keeps 2D and 3D textures in GL and gives the CPU access to their levels in Direct3D's memory
 * layout. The base constructor makes and binds the GL object, then the derived one allocates
 * storage of fixed size for the whole mip chain. From there a level is edited through a copy: lock
 * fills a buffer in locked_ with zeros or with what GL holds, and unlock sends the buffer back and
 * empties it. The written_ flag, shared by all levels, decides which of the two a lock does.
 */
#include "platform/gfx/Texture.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/DxtDecoder.h"
#include "platform/gfx/FormatInfo.h"
#include "platform/gfx/Surface.h"

#include <algorithm>
#include <bit>

namespace vorna::gfx {

namespace {

// The number of halvings from the largest side down to 1, counting both ends, is its bit width:
// 256 gives 9 levels, 300 also gives 9, and 0 is treated as 1.
std::uint32_t fullChain(std::uint32_t largest)
{
    return static_cast<std::uint32_t>(std::bit_width(std::max(1u, largest)));
}

// The clamp matters for sides that run out before the chain does: in a 64x16 texture, level 5 is 2
// wide, and 16 >> 5 would be 0 high without it.
std::uint32_t mipSize(std::uint32_t size, std::uint32_t level)
{
    return std::max(1u, size >> level);
}

}  // namespace

BaseTexture::BaseTexture(std::shared_ptr<Context> context, std::uint32_t target, Format format, std::uint32_t levels,
                         std::uint32_t usage, std::uint32_t width, std::uint32_t height)
    : context_(std::move(context)), target_(target), width0_(width), height0_(height), format_(format), levels_(levels),
      usage_(usage)
{
    glGenTextures(1, &name_);
    // The first bind fixes the kind of the new GL object, and the derived constructors rely on
    // this binding when they allocate storage right afterwards.
    bindForEdit();
#if !VORNA_GL_ES
    // ES keeps opaque formats as RGB, whose alpha reads as 1 without a swizzle.
    if (formatInfo(format, context_->hasS3tc()).opaque) {
        glTexParameteri(target_, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    }
#endif
}

void BaseTexture::bindForEdit()
{
    context_->state().bindTexture(StateCache::editUnit, target_, name_);
}

// On desktop GL, out must have room for every layer of the level, since the one call for layer 0
// fills them all. On ES it needs room for just the layer asked for.
void BaseTexture::readLevel(std::uint32_t level, std::uint32_t layer, std::uint8_t* out)
{
    const FormatInfo info = formatInfo(format_);
#if VORNA_GL_ES
    // ES reads textures only through a framebuffer, one layer at a time, as RGBA.
    if (format_ != Format::X8R8G8B8 && format_ != Format::A8R8G8B8) {
        return;  // float levels read back as zeros: nothing locks them for their contents
    }
    const std::uint32_t w = std::max(1u, width0_ >> level), h = std::max(1u, height0_ >> level);
    StateCache& cache = context_->state();
    cache.bindReadFramebuffer(context_->scratchFramebuffer());
    if (target_ == GL_TEXTURE_3D) {
        glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, name_, static_cast<GLint>(level),
                                  static_cast<GLint>(layer));
    } else {
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name_, static_cast<GLint>(level));
    }
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGBA, GL_UNSIGNED_BYTE, out);
    // Detaching the level leaves the shared scratch framebuffer with no hold on this texture.
    // Texture 0 clears the attachment whichever of the two calls above made it.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    // GL delivered R, G, B, A bytes, which are rearranged in place into the order the format has
    // in memory.
    rgbaToStored(info, out, static_cast<std::size_t>(w) * h);
#else
    // Desktop GL hands out every layer of the level in one call.
    if (layer == 0) {
        bindForEdit();
        glGetTexImage(target_, static_cast<GLint>(level), info.uploadFormat, info.uploadType, out);
    }
#endif
}

BaseTexture::~BaseTexture()
{
    const Context::Operation operation(*context_, "releasing a texture");
    // The cache has to drop the name before GL frees it. GL may give the same name to a later
    // texture, and a leftover entry would make that one look already bound.
    context_->state().forgetTexture(name_);
    glDeleteTextures(1, &name_);
}

void BaseTexture::generateMipmaps()
{
    const Context::Operation operation(*context_, "Texture::generateMipmaps");
    if (levels_ > 1) {
        bindForEdit();
        glGenerateMipmap(target_);
        // The smaller levels now hold data the CPU has not seen, so a later lock has to read them
        // back.
        written_ = true;
    }
}

// The level count is capped at the full chain, so a 256x64 texture gets 9 levels whether 0 or 12
// are asked for. The base is initialised first, which lets locked_ and surfaces_ be sized by the
// final levels_.
Texture::Texture(std::shared_ptr<Context> context, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                 std::uint32_t usage, Format format)
    : BaseTexture(std::move(context), GL_TEXTURE_2D, format,
                  levels == 0 ? fullChain(std::max(width, height)) : std::min(levels, fullChain(std::max(width, height))),
                  usage, width, height),
      width_(width), height_(height), locked_(levels_), surfaces_(levels_)
{
    glTexStorage2D(GL_TEXTURE_2D, static_cast<GLsizei>(levels_), formatInfo(format, context_->hasS3tc()).internalFormat,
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
    // Set on handing out the surface, not on drawing, because the holder can write through it at
    // any later time without telling the texture.
    written_ = true;
    // The texture keeps weak references because each surface holds its texture strongly; strong
    // ones in both directions would keep the pair alive forever. Making a surface uses
    // shared_from_this, so the texture itself must be owned by a shared_ptr.
    std::shared_ptr<Surface> surface = surfaces_[level].lock();
    if (!surface) {
        surface = std::make_shared<Surface>(shared_from_this(), level);
        surfaces_[level] = surface;
    }
    return surface;
}

// A level out of range yields a null pointer and pitch 0. Otherwise the pointer refers to the
// buffer in locked_ and must not be used once unlock has emptied it.
LockedRect Texture::lock(std::uint32_t level)
{
    const Context::Operation operation(*context_, "Texture::lock");
    if (level >= levels_) {
        return {};
    }
    std::vector<std::uint8_t>& data = locked_[level];
    const std::uint32_t w = width(level), h = height(level);
    data.resize(levelBytes(format_, w, h));
    // Locks keep what the level holds, as Direct3D's do without a discard flag. Compressed
    // levels come back only where the driver keeps them compressed and can hand them out.
    if (!written_) {
        // Filling is needed although resize zeroes new bytes: a second lock without an unlock
        // finds the buffer at full size, still holding earlier edits.
        std::fill(data.begin(), data.end(), std::uint8_t{0});
    } else if (!isCompressed(format_)) {
        readLevel(level, 0, data.data());
    } else if (context_->hasS3tc()) {
#if !VORNA_GL_ES
        bindForEdit();
        glGetCompressedTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), data.data());
#endif
    }
    return {data.data(), rowPitch(format_, w)};
}

void Texture::unlock(std::uint32_t level)
{
    const Context::Operation operation(*context_, "Texture::unlock");
    // An empty buffer means the level is not locked, so a stray or repeated unlock uploads
    // nothing.
    if (level >= levels_ || locked_[level].empty()) {
        return;
    }
    upload(level, locked_[level].data());
    // Emptying the buffer marks the level as unlocked and lets the next lock's resize start from
    // zeros.
    locked_[level] = {};
}

void Texture::upload(std::uint32_t level, const std::uint8_t* data)
{
    const std::uint32_t w = width(level), h = height(level);
    const GLsizei gw = static_cast<GLsizei>(w), gh = static_cast<GLsizei>(h);
    const FormatInfo info = formatInfo(format_, context_->hasS3tc());
    const GLint glLevel = static_cast<GLint>(level);
    const std::size_t pixels = static_cast<std::size_t>(w) * h;
    // Declared outside the branches so that converted pixels placed in it live until the GL call
    // has read them.
    std::vector<std::uint8_t> scratch;
    bindForEdit();
    written_ = true;
    if (!isCompressed(format_)) {
        glTexSubImage2D(GL_TEXTURE_2D, glLevel, 0, 0, gw, gh, info.uploadFormat, info.uploadType,
                        glUploadPixels(info, data, pixels, scratch));
    } else if (context_->hasS3tc()) {
        glCompressedTexSubImage2D(GL_TEXTURE_2D, glLevel, 0, 0, gw, gh, info.internalFormat,
                                  static_cast<GLsizei>(levelBytes(format_, w, h)), data);
    } else {
        // Without S3TC support the blocks are unpacked on the CPU and sent as A8R8G8B8. The
        // constructor picked the storage format from the same hasS3tc() answer, so the two have to
        // stay in step.
        const std::vector<std::uint8_t> decoded = decodeDxt(format_, data, w, h);
        const FormatInfo plain = formatInfo(Format::A8R8G8B8);
        glTexSubImage2D(GL_TEXTURE_2D, glLevel, 0, 0, gw, gh, plain.uploadFormat, plain.uploadType,
                        glUploadPixels(plain, decoded.data(), pixels, scratch));
    }
}

// The longest of the three sides sets the chain length: 16x16x64 allows 7 levels, the last ones
// shrinking in depth alone.
VolumeTexture::VolumeTexture(std::shared_ptr<Context> context, std::uint32_t width, std::uint32_t height,
                             std::uint32_t depth, std::uint32_t levels, std::uint32_t usage, Format format)
    : BaseTexture(std::move(context), GL_TEXTURE_3D, format,
                  levels == 0 ? fullChain(std::max({width, height, depth}))
                              : std::min(levels, fullChain(std::max({width, height, depth}))),
                  usage, width, height),
      width_(width), height_(height), depth_(depth), locked_(levels_)
{
    glTexStorage3D(GL_TEXTURE_3D, static_cast<GLsizei>(levels_), formatInfo(format).internalFormat,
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
    // Layers lie one after another without gaps: with rows of 64 bytes and 16 rows, a slice is
    // 1024 bytes and layer 3 starts at byte 3072.
    const std::uint32_t slice = row * height(level);
    std::vector<std::uint8_t>& data = locked_[level];
    data.resize(static_cast<std::size_t>(slice) * depth(level));
    if (!written_) {
        std::fill(data.begin(), data.end(), std::uint8_t{0});
    } else {
        // One loop serves both platforms: ES fills a layer per pass, while on desktop GL the first
        // pass fills the whole box and the others do nothing.
        for (std::uint32_t layer = 0; layer < depth(level); ++layer) {
            readLevel(level, layer, data.data() + static_cast<std::size_t>(layer) * slice);
        }
    }
    return {data.data(), row, slice};
}

void VolumeTexture::unlock(std::uint32_t level)
{
    const Context::Operation operation(*context_, "VolumeTexture::unlock");
    if (level >= levels_ || locked_[level].empty()) {
        return;
    }
    const FormatInfo info = formatInfo(format_);
    const std::size_t pixels = static_cast<std::size_t>(width(level)) * height(level) * depth(level);
    std::vector<std::uint8_t> scratch;
    bindForEdit();
    written_ = true;
    // The whole box goes up in one call, so pixels counts all the layers and not just one slice.
    glTexSubImage3D(GL_TEXTURE_3D, static_cast<GLint>(level), 0, 0, 0, static_cast<GLsizei>(width(level)),
                    static_cast<GLsizei>(height(level)), static_cast<GLsizei>(depth(level)), info.uploadFormat,
                    info.uploadType, glUploadPixels(info, locked_[level].data(), pixels, scratch));
    locked_[level] = {};
}

}  // namespace vorna::gfx
