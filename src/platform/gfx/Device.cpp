/*
 * Offers a Direct3D 9 style device on top of OpenGL. The setters only record targets, states,
 * textures, streams and programs; a draw or a clear then brings GL into line with that record,
 * mostly through the context's StateCache, which must be told of names that are deleted. Factories
 * first ask a refusal function for a reason to say no, then create the object while GL errors are
 * watched, and hand back a Created with the object or the reason. Reading and presenting share one
 * path that resolves multisampled surfaces into a cached renderbuffer. Row 0 of a target is the
 * top of the picture, so only the present flips.
 */
#include "platform/gfx/Device.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/FormatInfo.h"
#include "platform/gfx/Refusals.h"
#include "platform/image/Image.h"

#if !defined(__EMSCRIPTEN__)
#include <malloc.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

namespace vorna::gfx {

namespace {

// Direct3D 9's initial render states for a device with an automatic depth buffer.
void setDefaultRenderStates(std::array<std::uint32_t, renderStateSlots>& states)
{
    // Writes just the slots named below; the others keep what the array already holds.
    auto set = [&states](RenderState state, std::uint32_t value) { states[static_cast<std::size_t>(state)] = value; };
    set(RenderState::ZEnable, 1);
    set(RenderState::FillMode, stateValue(FillMode::Solid));
    set(RenderState::ShadeMode, 2);
    set(RenderState::ZWriteEnable, 1);
    set(RenderState::LastPixel, 1);
    set(RenderState::SrcBlend, stateValue(Blend::One));
    set(RenderState::DestBlend, stateValue(Blend::Zero));
    set(RenderState::CullMode, stateValue(CullMode::CounterClockwise));
    set(RenderState::ZFunc, stateValue(CompareFunc::LessEqual));
    set(RenderState::AlphaFunc, stateValue(CompareFunc::Always));
    set(RenderState::FogEnd, floatBits(1.0f));
    set(RenderState::FogDensity, floatBits(1.0f));
    set(RenderState::StencilFail, stateValue(StencilOp::Keep));
    set(RenderState::StencilZFail, stateValue(StencilOp::Keep));
    set(RenderState::StencilPass, stateValue(StencilOp::Keep));
    set(RenderState::StencilFunc, stateValue(CompareFunc::Always));
    set(RenderState::StencilMask, 0xFFFFFFFF);
    set(RenderState::StencilWriteMask, 0xFFFFFFFF);
    set(RenderState::TextureFactor, 0xFFFFFFFF);
    set(RenderState::Clipping, 1);
    set(RenderState::Lighting, 1);
    set(RenderState::ColorVertex, 1);
    set(RenderState::PointSize, floatBits(1.0f));
    set(RenderState::ColorWriteEnable, ColorWrite::All);
    set(RenderState::BlendOp, stateValue(BlendOp::Add));
    set(RenderState::BlendFactor, 0xFFFFFFFF);
    set(RenderState::SrcBlendAlpha, stateValue(Blend::One));
    set(RenderState::DestBlendAlpha, stateValue(Blend::Zero));
    set(RenderState::BlendOpAlpha, stateValue(BlendOp::Add));
}

void setDefaultSamplerStates(std::array<std::uint32_t, samplerStateSlots>& states)
{
    // Clears the slots that get no value below. Zero bits mean a LOD bias of 0.0, a transparent
    // black border and a largest mip level of 0.
    states.fill(0);
    auto set = [&states](SamplerState state, std::uint32_t value) { states[static_cast<std::size_t>(state)] = value; };
    set(SamplerState::AddressU, stateValue(TextureAddress::Wrap));
    set(SamplerState::AddressV, stateValue(TextureAddress::Wrap));
    set(SamplerState::AddressW, stateValue(TextureAddress::Wrap));
    set(SamplerState::MagFilter, stateValue(TextureFilter::Point));
    set(SamplerState::MinFilter, stateValue(TextureFilter::Point));
    set(SamplerState::MipFilter, stateValue(TextureFilter::None));
    set(SamplerState::MaxAnisotropy, 1);
}

// Values arrive as the raw numbers given to setRenderState. One that matches no enumerator leaves
// the switch and passes like Always, so a bad value hides nothing.
GLenum compareFunc(std::uint32_t value)
{
    switch (static_cast<CompareFunc>(value)) {
    case CompareFunc::Never: return GL_NEVER;
    case CompareFunc::Less: return GL_LESS;
    case CompareFunc::Equal: return GL_EQUAL;
    case CompareFunc::LessEqual: return GL_LEQUAL;
    case CompareFunc::Greater: return GL_GREATER;
    case CompareFunc::NotEqual: return GL_NOTEQUAL;
    case CompareFunc::GreaterEqual: return GL_GEQUAL;
    case CompareFunc::Always: break;
    }
    return GL_ALWAYS;
}

// Translates a single factor for blendPair. The two "both" factors get here only as a destination
// or with a plain source, because blendPair handles them itself when they are the source. An
// unknown value becomes GL_ONE.
GLenum blendFactor(std::uint32_t value)
{
    switch (static_cast<Blend>(value)) {
    case Blend::Zero: return GL_ZERO;
    case Blend::One: return GL_ONE;
    case Blend::SrcColor: return GL_SRC_COLOR;
    case Blend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case Blend::SrcAlpha: return GL_SRC_ALPHA;
    case Blend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::DestAlpha: return GL_DST_ALPHA;
    case Blend::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case Blend::DestColor: return GL_DST_COLOR;
    case Blend::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case Blend::SrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
    case Blend::BothSrcAlpha: return GL_SRC_ALPHA;
    case Blend::BothInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::BlendFactor: return GL_CONSTANT_COLOR;
    case Blend::InvBlendFactor: return GL_ONE_MINUS_CONSTANT_COLOR;
    }
    return GL_ONE;
}

// The (source, destination) pair, with the "both" factors that set the two at once.
std::pair<GLenum, GLenum> blendPair(std::uint32_t src, std::uint32_t dst)
{
    // The destination argument is ignored for a "both" source: BothSrcAlpha with a destination of
    // One still gives source alpha and one minus source alpha.
    if (static_cast<Blend>(src) == Blend::BothSrcAlpha) {
        return {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
    if (static_cast<Blend>(src) == Blend::BothInvSrcAlpha) {
        return {GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA};
    }
    return {blendFactor(src), blendFactor(dst)};
}

// An unknown operation falls back to adding, the same result as Add.
GLenum blendEquation(std::uint32_t value)
{
    switch (static_cast<BlendOp>(value)) {
    case BlendOp::Subtract: return GL_FUNC_SUBTRACT;
    case BlendOp::RevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOp::Min: return GL_MIN;
    case BlendOp::Max: return GL_MAX;
    case BlendOp::Add: break;
    }
    return GL_FUNC_ADD;
}

// The plain GL names are the saturating ones: GL_INCR stops at the largest value, and GL_INCR_WRAP
// goes from 255 to 0 in an 8-bit buffer. So IncrSat maps to GL_INCR and Incr to GL_INCR_WRAP, and
// the two must not be swapped.
GLenum stencilOp(std::uint32_t value)
{
    switch (static_cast<StencilOp>(value)) {
    case StencilOp::Zero: return GL_ZERO;
    case StencilOp::Replace: return GL_REPLACE;
    case StencilOp::IncrSat: return GL_INCR;
    case StencilOp::DecrSat: return GL_DECR;
    case StencilOp::Invert: return GL_INVERT;
    case StencilOp::Incr: return GL_INCR_WRAP;
    case StencilOp::Decr: return GL_DECR_WRAP;
    case StencilOp::Keep: break;
    }
    return GL_KEEP;
}

GLint addressMode(std::uint32_t value)
{
    switch (static_cast<TextureAddress>(value)) {
    case TextureAddress::Mirror: return GL_MIRRORED_REPEAT;
    case TextureAddress::Clamp: return GL_CLAMP_TO_EDGE;
#if VORNA_GL_ES
    // ES 3.0 has neither border colours nor mirror-once: the nearest it has.
    case TextureAddress::Border: return GL_CLAMP_TO_EDGE;
    case TextureAddress::MirrorOnce: return GL_MIRRORED_REPEAT;
#else
    case TextureAddress::Border: return GL_CLAMP_TO_BORDER;
    // This mode is core since GL 4.4, so the 4.5 context needs no extension check for it.
    case TextureAddress::MirrorOnce: return GL_MIRROR_CLAMP_TO_EDGE;
#endif
    case TextureAddress::Wrap: break;
    }
    return GL_REPEAT;
}

// GL packs the filter within a level and the filter between levels into one value, where Direct3D
// has two states. Linear with no mip filter gives GL_LINEAR, which reads the base level alone;
// Linear with Point gives GL_LINEAR_MIPMAP_NEAREST.
GLint minFilter(std::uint32_t min, std::uint32_t mip)
{
    // Anything but Point and None counts as linear, Anisotropic included; its degree is set apart,
    // in applySamplers.
    const bool linear = static_cast<TextureFilter>(min) != TextureFilter::Point &&
                        static_cast<TextureFilter>(min) != TextureFilter::None;
    switch (static_cast<TextureFilter>(mip)) {
    case TextureFilter::None: return linear ? GL_LINEAR : GL_NEAREST;
    case TextureFilter::Point: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    default: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
}

GLenum primitiveMode(PrimitiveType type)
{
    switch (type) {
    case PrimitiveType::PointList: return GL_POINTS;
    case PrimitiveType::LineList: return GL_LINES;
    case PrimitiveType::LineStrip: return GL_LINE_STRIP;
    case PrimitiveType::TriangleList: return GL_TRIANGLES;
    case PrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan: return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

// Turns a primitive count into the number of indices a draw reads: two triangles take 6 as a list
// and 4 as a strip or fan. Strips and fans give a non-zero count even for no primitives, so the
// draw refuses zero primitives itself. An unknown type gives 0, which draws nothing.
std::uint32_t vertexCount(PrimitiveType type, std::uint32_t primitives)
{
    switch (type) {
    case PrimitiveType::PointList: return primitives;
    case PrimitiveType::LineList: return primitives * 2;
    case PrimitiveType::LineStrip: return primitives + 1;
    case PrimitiveType::TriangleList: return primitives * 3;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan: return primitives + 2;
    }
    return 0;
}

// The image names list channels in byte order, the Direct3D names from the highest bits down. On a
// little-endian machine the bytes B, G, R, A are the word A8R8G8B8, so these pairs are the same
// layout and need no swizzle.
Format imageFormat(image::PixelFormat format)
{
    switch (format) {
    case image::PixelFormat::BGRA8: return Format::A8R8G8B8;
    case image::PixelFormat::BGRX8: return Format::X8R8G8B8;
    case image::PixelFormat::RGBA16F: return Format::A16B16G16R16F;
    case image::PixelFormat::DXT1: return Format::Dxt1;
    case image::PixelFormat::DXT3: return Format::Dxt3;
    case image::PixelFormat::DXT5: return Format::Dxt5;
    }
    return Format::Unknown;
}

// The sample count is left out on purpose: multisampling belongs to the device's own back buffer,
// and the window receives the finished picture.
ContextOptions contextOptions(const DeviceOptions& options)
{
    ContextOptions result;
    result.title = options.title;
    result.width = options.width;
    result.height = options.height;
    result.fullscreen = options.fullscreen;
    result.visible = options.visible;
    result.vsync = options.vsync;
    result.refreshRate = options.refreshRate;
    result.hideCursor = options.hideCursor;
    result.debug = options.debug;
    return result;
}

}  // namespace

namespace {

// Software GL drivers (llvmpipe) allocate and free large vertex and binning buffers on every
// draw. With glibc's default trimming the heap top goes back to the system after each free and
// is faulted in again on the next draw, which costs more than the draw itself in a scene of a
// hundred meshes. Keeping freed memory for reuse removes that churn.
void keepFreedHeapForReuse()
{
#if !defined(__EMSCRIPTEN__)
    // The allocator settings hold for the whole process, so a static initialiser applies them
    // once, however many devices are made. The shifts give 128 MiB for the trim threshold and 32
    // MiB for the padding.
    static const bool done = [] {
        mallopt(M_TRIM_THRESHOLD, 128 << 20);
        mallopt(M_TOP_PAD, 32 << 20);
        return true;
    }();
    (void)done;
#endif
}

}  // namespace

// Builds the context, the device and its two default surfaces, and binds those. On null the error
// text says why. The sample count is checked after the device exists because its constructor
// measures the capabilities.
std::unique_ptr<Device> Device::create(const DeviceOptions& options, std::string& error)
{
    keepFreedHeapForReuse();
    if (options.width == 0 || options.height == 0) {
        error = "the back buffer needs a non-zero size";
        return nullptr;
    }
    std::shared_ptr<Context> context = Context::create(contextOptions(options), error);
    if (!context) {
        return nullptr;
    }
    const Context::Operation operation(*context, "Device::create");
    std::unique_ptr<Device> device(new Device(context));
    // 0 and 1 both mean a single-sampled buffer and become 0, which passes the limit check on any
    // driver.
    const std::uint32_t samples = options.multisample > 1 ? options.multisample : 0;
    if (samples > device->capabilities_.maxMultisample) {
        error = "the driver offers at most " + std::to_string(device->capabilities_.maxMultisample) +
                " samples, " + std::to_string(samples) + " were asked for";
        return nullptr;
    }
    // Colour and depth get the same size and sample count, since GL does not accept a framebuffer
    // whose attachments differ in samples.
    device->backBuffer_ = std::make_shared<Surface>(context, options.width, options.height, Format::X8R8G8B8, samples);
    device->autoDepthStencil_ = std::make_shared<Surface>(context, options.width, options.height, Format::D24S8, samples);
    // Binding target 0 also sets the viewport and the scissor rectangle to the whole back buffer,
    // so a new device can draw without setting either.
    device->setRenderTarget(0, device->backBuffer_);
    device->setDepthStencilSurface(device->autoDepthStencil_);
    return device;
}

Device::Device(std::shared_ptr<Context> context) : context_(std::move(context))
{
    const Context::Operation operation(*context_, "Device::create");
    // Shared by the devices of the process, so each one gets a number of its own, starting at 1.
    static std::uint64_t lastSerial = 0;
    serial_ = ++lastSerial;
    capabilities_ = measureCapabilities(*context_);
    anisotropy_ = context_->hasAnisotropy();
    setDefaultRenderStates(renderStates_);
    for (auto& stage : samplerStates_) {
        setDefaultSamplerStates(stage);
    }
    // A new GL sampler filters linearly, and between mip levels, while the defaults above ask for
    // Point and None. Marking the stages dirty makes the first draw write the recorded states to
    // the GL samplers.
    samplerDirty_.fill(true);
    glGenSamplers(static_cast<GLsizei>(samplers_.size()), samplers_.data());
    // The four framebuffers have separate jobs: drawing, reading a surface, holding the resolved
    // copy of a multisampled one, and receiving resolveSurface. Keeping them apart leaves the
    // attachments recorded for drawing valid while other surfaces are read or resolved.
    glGenFramebuffers(1, &framebuffer_);
    glGenFramebuffers(1, &readFramebuffer_);
    glGenFramebuffers(1, &resolveFramebuffer_);
    glGenFramebuffers(1, &resolveTargetFramebuffer_);
}

// Prepared programs go first, then the GL names the device made itself. The context is still held
// through context_ here, so GL calls remain possible.
Device::~Device()
{
    dropPreparedPrograms();
    const Context::Operation operation(*context_, "Device::~Device");
    StateCache& cache = context_->state();
    for (std::uint32_t framebuffer : {framebuffer_, readFramebuffer_, resolveFramebuffer_, resolveTargetFramebuffer_}) {
        // GL may hand a deleted name out again. If the cache still took the old one for bound, it
        // could skip the bind of a new framebuffer that got the same name.
        cache.forgetFramebuffer(framebuffer);
        glDeleteFramebuffers(1, &framebuffer);
    }
    // Made on demand by readableFramebuffer, so it is 0 if no multisampled surface was ever read.
    if (resolveRenderbuffer_ != 0) {
        glDeleteRenderbuffers(1, &resolveRenderbuffer_);
    }
    for (int unit = 0; unit < StateCache::units; ++unit) {
        // Unbinds through the cache before the samplers are deleted, for the same reason as with
        // the framebuffers: the cache must not remember a dead name.
        cache.bindSampler(unit, 0);
    }
    glDeleteSamplers(static_cast<GLsizei>(samplers_.size()), samplers_.data());
}

SDL_Window* Device::window() const
{
    return context_->window();
}

std::uint32_t Device::glErrorCount() const
{
    return context_->glErrorCount();
}

std::uint32_t Device::glErrorsReportedInProcess()
{
    return Context::errorsReportedInProcess();
}

bool Device::debugOutput() const
{
    return context_->debugOutput();
}

std::uint32_t Device::takeGlError()
{
    return context_->takeGlError();
}

// Clears the chosen buffers inside the viewport. The scissor and masks set here stay in force
// afterwards; the next draw sets the scissor test, colour mask and depth mask again from the
// render states.
bool Device::clear(std::uint32_t flags, std::uint32_t argb, float z, std::uint32_t stencil)
{
    const Context::Operation operation(*context_, "Device::clear");
    // Asking for depth or stencil without a depth surface refuses the whole clear, colour
    // included, before anything is changed.
    const bool depthWanted = (flags & (ClearFlag::ZBuffer | ClearFlag::Stencil)) != 0;
    if (!renderTargets_[0] || (depthWanted && !depthStencil_) || !applyFramebuffer()) {
        return false;
    }
    applyViewport();
    // A clear covers the viewport and ignores the write masks, as Direct3D's does.
    StateCache& cache = context_->state();
    cache.enable(GL_SCISSOR_TEST, true);
    // GL limits a clear by the scissor rectangle and not by the viewport, so the viewport is
    // handed over as the scissor.
    cache.scissor({static_cast<std::int32_t>(viewport_.x), static_cast<std::int32_t>(viewport_.y),
                   static_cast<std::int32_t>(viewport_.width), static_cast<std::int32_t>(viewport_.height)});
    if ((flags & ClearFlag::Target) != 0) {
        cache.colorMask(ColorWrite::All);
        // The colour is packed as alpha, red, green, blue from the top byte down, while GL wants
        // red first: 0x80FF0000 becomes 1, 0, 0 and an alpha of 128 / 255, about 0.502.
        auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; };
        const GLfloat colour[4] = {channel(16), channel(8), channel(0), channel(24)};
        for (std::size_t i = 0; i < renderTargets_.size(); ++i) {
            if (renderTargets_[i]) {
                // The index is a draw buffer number. It matches the target's slot because
                // applyFramebuffer gives draw buffer i either attachment i or nothing.
                glClearBufferfv(GL_COLOR, static_cast<GLint>(i), colour);
            }
        }
    }
    if ((flags & ClearFlag::ZBuffer) != 0) {
        cache.depthMask(true);
    }
    if ((flags & ClearFlag::Stencil) != 0) {
        cache.stencilMask(0xFFFFFFFF);
    }
    // The stencil part is 8 bits wide, so higher bits are dropped: 0x1FF clears to 0xFF.
    const auto stencilValue = static_cast<GLint>(stencil & 0xFF);
    // Depth and stencil share one attachment; when both are wanted, a single call clears them
    // together.
    if ((flags & ClearFlag::ZBuffer) != 0 && (flags & ClearFlag::Stencil) != 0) {
        glClearBufferfi(GL_DEPTH_STENCIL, 0, z, stencilValue);
    } else if ((flags & ClearFlag::ZBuffer) != 0) {
        glClearBufferfv(GL_DEPTH, 0, &z);
    } else if ((flags & ClearFlag::Stencil) != 0) {
        glClearBufferiv(GL_STENCIL, 0, &stencilValue);
    }
    return true;
}

// Attaches a texture level or a renderbuffer as colour attachment 0. It changes whichever
// framebuffer is bound to the given binding, so the caller must bind its own first, or it would
// alter another one's attachments.
void Device::attachColour(std::uint32_t binding, Surface& surface)
{
    if (surface.container()) {
        glFramebufferTexture2D(binding, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface.container()->glName(),
                               static_cast<GLint>(surface.level()));
    } else {
        glFramebufferRenderbuffer(binding, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  surface.renderbuffer(surface.samples()));
    }
}

// Returns the name of a framebuffer whose single-sampled colour can be read, and leaves it bound
// for reading. A plain surface is attached directly; a multisampled one is first resolved, because
// glReadPixels cannot read several samples a pixel. In that case the draw binding and the scissor
// test change too, so a later draw has to apply its own. The result holds until the next call,
// which reuses the same framebuffers.
std::uint32_t Device::readableFramebuffer(Surface& surface)
{
    StateCache& cache = context_->state();
    cache.bindReadFramebuffer(readFramebuffer_);
    attachColour(GL_READ_FRAMEBUFFER, surface);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    if (surface.samples() <= 1) {
        return readFramebuffer_;
    }
    // ES resolves only into a buffer of the very same format.
    const GLenum format = formatInfo(surface.format()).internalFormat;
    cache.bindDrawFramebuffer(resolveFramebuffer_);
    // The resolve buffer is kept while size and format stay the same, so presenting one back
    // buffer again and again allocates once. Reading a surface of another size in between replaces
    // the buffer, and the next present replaces it again.
    if (resolveWidth_ != surface.width() || resolveHeight_ != surface.height() || resolveFormat_ != format) {
        if (resolveRenderbuffer_ != 0) {
            glDeleteRenderbuffers(1, &resolveRenderbuffer_);
        }
        glGenRenderbuffers(1, &resolveRenderbuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveRenderbuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, format, static_cast<GLsizei>(surface.width()),
                              static_cast<GLsizei>(surface.height()));
        // Goes to the draw binding, where resolveFramebuffer_ was bound above. A new renderbuffer
        // must be attached anew, as the old attachment named the deleted one.
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveRenderbuffer_);
        resolveWidth_ = surface.width();
        resolveHeight_ = surface.height();
        resolveFormat_ = format;
    }
    // A scissor left on by an earlier draw or clear would cut the blit and leave old pixels
    // outside its rectangle.
    cache.enable(GL_SCISSOR_TEST, false);
    const auto w = static_cast<GLint>(surface.width()), h = static_cast<GLint>(surface.height());
    // Blitting from several samples to one is what resolves them; GL then allows no scaling, so
    // both rectangles are the same.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    cache.bindReadFramebuffer(resolveFramebuffer_);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    return resolveFramebuffer_;
}

// Shows the back buffer in the window. The drawable size is asked for on each call, so a resized
// window is followed without any other notice.
void Device::present()
{
    const Context::Operation operation(*context_, "Device::present");
    const std::uint32_t source = readableFramebuffer(*backBuffer_);
    int width = 0, height = 0;
    context_->drawableSize(width, height);
    StateCache& cache = context_->state();
    cache.enable(GL_SCISSOR_TEST, false);
    // The picture is stretched over the whole window without regard to its proportions. A 1280x720
    // back buffer in a 1920x1080 window is scaled by 1.5 with linear filtering; at equal sizes the
    // nearest filter copies pixels unchanged.
    const auto w = static_cast<GLint>(backBuffer_->width()), h = static_cast<GLint>(backBuffer_->height());
    cache.bindReadFramebuffer(source);
    // Framebuffer 0 is the window's own, so the blit below writes to the screen's back buffer.
    cache.bindDrawFramebuffer(0);
#if defined(__EMSCRIPTEN__)
    // WebKit shows a canvas that only a blit wrote to since it was last shown as black (a held,
    // paused frame): a clear first makes it count as drawn. The blit covers all of it.
    glClear(GL_COLOR_BUFFER_BIT);
#endif
    // Row 0 of our targets is the top of the picture; the window's row 0 is its bottom.
    glBlitFramebuffer(0, 0, w, h, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                      (w == width && h == height) ? GL_NEAREST : GL_LINEAR);
    context_->swapBuffers();
}

// Blocks until the GPU has carried out the commands issued so far.
void Device::finish()
{
    const Context::Operation operation(*context_, "Device::finish");
    glFinish();
}

bool Device::readBackBuffer(std::vector<std::uint8_t>& rgba)
{
    return readSurface(*backBuffer_, rgba);
}

// Reads a colour surface as four bytes a pixel, red first, with the top row of the picture first
// and no padding between rows. The vector is resized to fit. A depth surface gives false and
// leaves the vector as it was.
bool Device::readSurface(Surface& surface, std::vector<std::uint8_t>& rgba)
{
    const Context::Operation operation(*context_, "Device::readSurface");
    if (isDepth(surface.format())) {
        return false;
    }
    const std::uint32_t source = readableFramebuffer(surface);
    // The first factor is widened before multiplying, so the product is computed in std::size_t.
    // Rows are a multiple of 4 bytes long, which fits GL's default row alignment.
    rgba.resize(static_cast<std::size_t>(surface.width()) * surface.height() * 4);
    context_->state().bindReadFramebuffer(source);
    const auto w = static_cast<GLsizei>(surface.width()), h = static_cast<GLsizei>(surface.height());
    if (glEs && surface.format() == Format::A16B16G16R16F) {
        // ES reads float buffers only as floats.
        std::vector<float> values(rgba.size());
        glReadPixels(0, 0, w, h, GL_RGBA, GL_FLOAT, values.data());
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Values outside 0 to 1 are cut off before scaling: 2.5 becomes 255, and 0.5 becomes
            // 127.5, which rounds to 128.
            rgba[i] = static_cast<std::uint8_t>(std::lround(std::clamp(values[i], 0.0f, 1.0f) * 255.0f));
        }
    } else {
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    // For a format without alpha the fourth byte carries no meaning, so it is made fully opaque
    // for whoever uses the picture.
    if (formatInfo(surface.format()).opaque) {
        for (std::size_t i = 3; i < rgba.size(); i += 4) {
            rgba[i] = 255;
        }
    }
    return true;
}

// Copies a whole colour surface to another, averaging the samples if the source has several; a
// single-sampled source is simply copied.
bool Device::resolveSurface(Surface& source, Surface& target)
{
    const Context::Operation operation(*context_, "Device::resolveSurface");
    // The blit neither scales nor converts here, so format and size must match, and the target
    // must have one sample a pixel. Testing the source for depth is enough, since the formats have
    // to be equal.
    if (isDepth(source.format()) || source.format() != target.format() || source.width() != target.width() ||
        source.height() != target.height() || target.samples() > 1) {
        return false;
    }
    StateCache& cache = context_->state();
    cache.bindReadFramebuffer(readFramebuffer_);
    attachColour(GL_READ_FRAMEBUFFER, source);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // A framebuffer of its own takes the target. Attaching it to framebuffer_ instead would make
    // attachedTargets_ wrong, and the next draw could go to the wrong surface.
    cache.bindDrawFramebuffer(resolveTargetFramebuffer_);
    attachColour(GL_DRAW_FRAMEBUFFER, target);
    // A blit is clipped by the scissor rectangle; a resolve covers the whole surface.
    cache.enable(GL_SCISSOR_TEST, false);
    const auto w = static_cast<GLint>(source.width()), h = static_cast<GLint>(source.height());
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return true;
}

// Records a colour target for the next draw or clear. Slot 0 can be replaced but not emptied,
// while the other slots accept null to switch them off. A refused call changes nothing.
bool Device::setRenderTarget(std::uint32_t index, SurfacePtr surface)
{
    if (index >= renderTargets_.size() || (index == 0 && !surface) || (surface && isDepth(surface->format()))) {
        return false;
    }
    // As in Direct3D, a new target 0 resets the viewport and the scissor rectangle to its full
    // size. A caller that wants a smaller viewport must therefore set it after the target.
    if (index == 0) {
        viewport_ = {0, 0, surface->width(), surface->height(), 0.0f, 1.0f};
        scissorRect_ = viewport_;
    }
    renderTargets_[index] = std::move(surface);
    return true;
}

SurfacePtr Device::getRenderTarget(std::uint32_t index) const
{
    return index < renderTargets_.size() ? renderTargets_[index] : nullptr;
}

// Null is allowed: draws then run without a depth test, and a clear that asks for depth or stencil
// fails.
void Device::setDepthStencilSurface(SurfacePtr surface)
{
    depthStencil_ = std::move(surface);
}

// Brings framebuffer_ into line with the recorded targets and touches just the attachments that
// differ from the last call. Target 0 must be set, because its sample count is read at once; both
// callers test that first.
bool Device::applyFramebuffer()
{
    StateCache& cache = context_->state();
    const std::uint32_t samples = renderTargets_[0]->samples();
    bool changed = false;
    for (std::size_t i = 0; i < renderTargets_.size(); ++i) {
        if (attachedTargets_[i] == renderTargets_[i]) {
            continue;
        }
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
        const Surface* surface = renderTargets_[i].get();
        cache.bindDrawFramebuffer(framebuffer_);
        if (surface == nullptr) {
            glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, attachment, GL_RENDERBUFFER, 0);
        } else if (surface->container()) {
            glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment, GL_TEXTURE_2D, surface->container()->glName(),
                                   static_cast<GLint>(surface->level()));
        } else {
            glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, attachment, GL_RENDERBUFFER,
                                      renderTargets_[i]->renderbuffer(surface->samples()));
        }
        attachedTargets_[i] = renderTargets_[i];
        changed = true;
    }
    // The depth buffer is requested with the sample count of target 0, as GL needs them equal. One
    // depth surface can therefore yield different names for different targets, which is why the
    // name is compared as well as the surface.
    const std::uint32_t depthName = depthStencil_ ? depthStencil_->renderbuffer(samples) : 0;
    if (attachedDepth_ != depthStencil_ || attachedDepthName_ != depthName) {
        cache.bindDrawFramebuffer(framebuffer_);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthName);
        attachedDepth_ = depthStencil_;
        attachedDepthName_ = depthName;
    }
    if (changed) {
        // The size matches the count passed to glDrawBuffers, so both must change if
        // renderTargets_ ever grows. Targets in slots 0 and 2 give attachment 0, none, attachment
        // 2, none.
        GLenum buffers[4];
        for (std::size_t i = 0; i < renderTargets_.size(); ++i) {
            buffers[i] = renderTargets_[i] ? GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i) : GL_NONE;
        }
        cache.bindDrawFramebuffer(framebuffer_);
        glDrawBuffers(4, buffers);
    }
    // Needed even if no attachment changed, since a present, a read or a resolve may have left
    // another framebuffer bound.
    cache.bindDrawFramebuffer(framebuffer_);
    return true;
}

// The rectangle goes to GL without flipping y, in keeping with row 0 being the top of the picture.
// The depth range is compared with the last one applied here rather than in the StateCache.
void Device::applyViewport()
{
    context_->state().viewport({static_cast<std::int32_t>(viewport_.x), static_cast<std::int32_t>(viewport_.y),
                                static_cast<std::int32_t>(viewport_.width), static_cast<std::int32_t>(viewport_.height)});
    if (appliedDepthRange_.minZ != viewport_.minZ || appliedDepthRange_.maxZ != viewport_.maxZ) {
        glDepthRangef(viewport_.minZ, viewport_.maxZ);
        appliedDepthRange_.minZ = viewport_.minZ;
        appliedDepthRange_.maxZ = viewport_.maxZ;
    }
}

// Translates the recorded render states for a draw. It runs in full on each draw and keeps no
// dirty flags, so a new state needs just a line here. Settings of a feature that is off, such as
// blend factors, are left alone until it is switched on.
void Device::applyRenderStates()
{
    StateCache& cache = context_->state();
    // Without a depth surface the test is turned off, whatever the state says.
    cache.enable(GL_DEPTH_TEST, state(RenderState::ZEnable) != 0 && depthStencil_);
    cache.depthFunc(compareFunc(state(RenderState::ZFunc)));
    cache.depthMask(state(RenderState::ZWriteEnable) != 0);

    // Front faces are set once on the context (clockwise as Direct3D's, counter-clockwise on ES
    // where the shaders flip y); Direct3D names the culled winding.
    switch (static_cast<CullMode>(state(RenderState::CullMode))) {
    case CullMode::None: cache.enable(GL_CULL_FACE, false); break;
    case CullMode::Clockwise:
        cache.enable(GL_CULL_FACE, true);
        cache.cullFace(GL_FRONT);
        break;
    // Takes CounterClockwise, the default state, and any unknown value.
    default:
        cache.enable(GL_CULL_FACE, true);
        cache.cullFace(GL_BACK);
        break;
    }
#if !VORNA_GL_ES
    switch (static_cast<FillMode>(state(RenderState::FillMode))) {
    case FillMode::Point: cache.polygonMode(GL_POINT); break;
    case FillMode::Wireframe: cache.polygonMode(GL_LINE); break;
    default: cache.polygonMode(GL_FILL); break;
    }
#endif

    const bool blend = state(RenderState::AlphaBlendEnable) != 0;
    cache.enable(GL_BLEND, blend);
    if (blend) {
        const auto [src, dst] = blendPair(state(RenderState::SrcBlend), state(RenderState::DestBlend));
        // Alpha has its own factors and equation only when the separate state is on; otherwise it
        // follows the colour ones, and the alpha states are ignored.
        const bool separate = state(RenderState::SeparateAlphaBlendEnable) != 0;
        const auto [srcAlpha, dstAlpha] =
            separate ? blendPair(state(RenderState::SrcBlendAlpha), state(RenderState::DestBlendAlpha))
                     : std::pair<GLenum, GLenum>{src, dst};
        cache.blendFunc(src, dst, srcAlpha, dstAlpha);
        const GLenum equation = blendEquation(state(RenderState::BlendOp));
        cache.blendEquation(equation, separate ? blendEquation(state(RenderState::BlendOpAlpha)) : equation);
        cache.blendColor(state(RenderState::BlendFactor));
    }
    cache.colorMask(state(RenderState::ColorWriteEnable) & ColorWrite::All);

    const bool scissor = state(RenderState::ScissorTestEnable) != 0;
    // The test is also switched off explicitly, because a clear leaves it on with the viewport as
    // its rectangle.
    cache.enable(GL_SCISSOR_TEST, scissor);
    if (scissor) {
        cache.scissor({static_cast<std::int32_t>(scissorRect_.x), static_cast<std::int32_t>(scissorRect_.y),
                       static_cast<std::int32_t>(scissorRect_.width), static_cast<std::int32_t>(scissorRect_.height)});
    }

    const bool stencil = state(RenderState::StencilEnable) != 0;
    cache.enable(GL_STENCIL_TEST, stencil);
    if (stencil) {
        cache.stencilFunc(compareFunc(state(RenderState::StencilFunc)),
                          static_cast<GLint>(state(RenderState::StencilRef)), state(RenderState::StencilMask));
        cache.stencilOp(stencilOp(state(RenderState::StencilFail)), stencilOp(state(RenderState::StencilZFail)),
                        stencilOp(state(RenderState::StencilPass)));
        cache.stencilMask(state(RenderState::StencilWriteMask));
    }

    // Direct3D's depth bias is in depth units; GL's offset units are steps of a 24-bit buffer.
    const float bias = bitsFloat(state(RenderState::DepthBias));
    const float slope = bitsFloat(state(RenderState::SlopeScaleDepthBias));
    const bool offset = bias != 0.0f || slope != 0.0f;
    cache.enable(GL_POLYGON_OFFSET_FILL, offset);
    if (offset) {
        // The factor is 2 to the 24th minus 1, the number of steps in the buffer: a bias of 0.0001
        // becomes about 1678 units.
        cache.polygonOffset(slope, bias * 16777215.0f);
    }

    if (program_) {
        // Neither core GL nor ES has a fixed alpha test, so the program receives it. Switched off
        // is expressed as Always, which lets each pixel through.
        const bool alphaTest = state(RenderState::AlphaTestEnable) != 0;
        program_->setAlphaTest(alphaTest ? state(RenderState::AlphaFunc) : stateValue(CompareFunc::Always),
                               state(RenderState::AlphaRef));
    }
}

// Binds the texture and sampler of each stage, then rewrites the parameters of those samplers
// whose states changed since the last draw. Sampler objects keep the parameters apart from the
// texture, so one texture can be filtered differently in two stages.
void Device::applySamplers()
{
    StateCache& cache = context_->state();
    for (std::size_t stage = 0; stage < samplerStages; ++stage) {
        const auto unit = static_cast<int>(stage);
        const BaseTexture* texture = textures_[stage].get();
        // An empty stage binds name 0, so a texture from an earlier draw does not stay visible to
        // the shader.
        cache.bindTexture(unit, texture != nullptr ? texture->glTarget() : GL_TEXTURE_2D,
                          texture != nullptr ? texture->glName() : 0);
        cache.bindSampler(unit, samplers_[stage]);
        if (!samplerDirty_[stage]) {
            continue;
        }
        samplerDirty_[stage] = false;
        const auto& s = samplerStates_[stage];
        auto get = [&s](SamplerState state) { return s[static_cast<std::size_t>(state)]; };
        const GLuint sampler = samplers_[stage];
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, addressMode(get(SamplerState::AddressU)));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, addressMode(get(SamplerState::AddressV)));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, addressMode(get(SamplerState::AddressW)));
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                            minFilter(get(SamplerState::MinFilter), get(SamplerState::MipFilter)));
        const auto mag = static_cast<TextureFilter>(get(SamplerState::MagFilter));
        // Magnification has no mip levels to choose from, so the filter comes down to nearest or
        // linear, with Anisotropic counted as linear.
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                            mag == TextureFilter::Point || mag == TextureFilter::None ? GL_NEAREST : GL_LINEAR);
#if !VORNA_GL_ES
        const std::uint32_t border = get(SamplerState::BorderColor);
        auto channel = [border](int shift) { return static_cast<float>((border >> shift) & 0xFF) / 255.0f; };
        // Reordered from alpha-first packing to GL's red-first order, as in clear.
        const GLfloat borderColour[4] = {channel(16), channel(8), channel(0), channel(24)};
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, borderColour);
        glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, bitsFloat(get(SamplerState::MipMapLodBias)));
#endif
        // Direct3D's MaxMipLevel names the most detailed level that may be used, which is GL's
        // lowest LOD: a value of 2 keeps levels 0 and 1 from being read.
        glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(get(SamplerState::MaxMipLevel)));
        // The parameter exists only with the extension; setting it without would raise a GL error.
        if (anisotropy_) {
            const bool anisotropic = static_cast<TextureFilter>(get(SamplerState::MinFilter)) == TextureFilter::Anisotropic ||
                                     mag == TextureFilter::Anisotropic;
            // GL refuses values below 1, hence the lower bound. Writing 1.0 when neither filter is
            // anisotropic undoes an earlier higher setting.
            glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                                anisotropic ? static_cast<float>(std::max(1u, get(SamplerState::MaxAnisotropy))) : 1.0f);
        }
    }
}

// Stores the raw value; GL hears of it in applyRenderStates at the next draw.
void Device::setRenderState(RenderState state, std::uint32_t value)
{
    renderStates_[static_cast<std::size_t>(state)] = value;
}

std::uint32_t Device::getRenderState(RenderState state) const
{
    return renderStates_[static_cast<std::size_t>(state)];
}

void Device::setSamplerState(std::uint32_t stage, SamplerState state, std::uint32_t value)
{
    // A stage or state out of range is ignored here, and reads back as 0 in getSamplerState.
    if (stage >= samplerStages || static_cast<std::size_t>(state) >= samplerStateSlots) {
        return;
    }
    std::uint32_t& slot = samplerStates_[stage][static_cast<std::size_t>(state)];
    // Setting the value a slot already has does not mark the stage, so repeated calls cost no GL
    // work at the next draw.
    if (slot != value) {
        slot = value;
        samplerDirty_[stage] = true;
    }
}

std::uint32_t Device::getSamplerState(std::uint32_t stage, SamplerState state) const
{
    if (stage >= samplerStages || static_cast<std::size_t>(state) >= samplerStateSlots) {
        return 0;
    }
    return samplerStates_[stage][static_cast<std::size_t>(state)];
}

// Null empties the stage, and a stage out of range is ignored. The texture is bound in
// applySamplers, so it may be replaced many times between draws at no GL cost.
void Device::setTexture(std::uint32_t stage, BaseTexturePtr texture)
{
    if (stage < samplerStages) {
        textures_[stage] = std::move(texture);
    }
}

BaseTexturePtr Device::getTexture(std::uint32_t stage) const
{
    return stage < samplerStages ? textures_[stage] : nullptr;
}

// Runs a maker function and turns any GL error it raised into a refusal. Errors from before are
// set aside first, so they are not blamed on the new object. On an error the object held here is
// released on return, unless another owner has it. In a page the watch reports nothing, so the
// result there rests on the refusal checks made beforehand.
template <typename T, typename Make>
Created<T> Device::watched(const Make& make)
{
    context_->watchErrors();
    std::shared_ptr<T> object = make();
    if (const std::uint32_t error = context_->watchedError(); error != 0) {
        return Created<T>::refused(glErrorReason(error));
    }
    return object;
}

// Replaces an unusable float format first and checks for a refusal afterwards, so the limits are
// tested for the format that will really be made. The texture's format may therefore differ from
// the one requested.
Created<Texture> Device::createTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                       std::uint32_t usage, Format format)
{
    const Context::Operation operation(*context_, "Device::createTexture");
    const bool renderTarget = (usage & Usage::RenderTarget) != 0;
    if (renderTarget && format == Format::A16B16G16R16F && !capabilities_.floatRenderTargets) {
        // Many phones and older GPUs cannot render to float formats at all: eight bits a channel
        // band the faintest glows, where refusing would leave nothing to see.
        if (!toldEightBitTargets_) {
            std::fputs(
                "vorna: note: this GPU cannot render to floating-point colour buffers; "
                "they are drawn with 8 bits a channel instead\n",
                stderr);
            // The note is printed once for this device, not for each texture.
            toldEightBitTargets_ = true;
        }
        format = Format::A8R8G8B8;
    }
    if (std::string refusal = textureRefusal(capabilities_, width, height, usage, format); !refusal.empty()) {
        return Created<Texture>::refused(std::move(refusal));
    }
    return watched<Texture>([&] { return std::make_shared<Texture>(context_, width, height, levels, usage, format); });
}

// Makes a texture from a loaded image in three steps: create, compare sizes, upload. A single
// uncompressed level has its mipmaps generated; an image with several levels, or a compressed one,
// is used with just the levels it brings.
Created<Texture> Device::createTexture(const image::Image& image)
{
    const Context::Operation operation(*context_, "Device::createTexture");
    const Format format = imageFormat(image.format);
    // GL cannot be relied on to generate mipmaps for block-compressed formats, so a DXT1 image
    // with one level stays at one level.
    const bool generate = image.levels.size() == 1 && !isCompressed(format);
    Created<Texture> texture = createTexture(image.width(), image.height(),
                                             generate ? 0 : static_cast<std::uint32_t>(image.levels.size()), 0, format);
    if (!texture) {
        return texture;
    }
    // The levels are checked before the first upload, so an image with a bad level is refused
    // without a half-filled texture. Data may be longer than needed but not shorter, because
    // upload gets a bare pointer and cannot tell where it ends.
    for (std::uint32_t level = 0; level < texture->levelCount() && level < image.levels.size(); ++level) {
        const image::MipLevel& mip = image.levels[level];
        if (mip.width != texture->width(level) || mip.height != texture->height(level) ||
            mip.data.size() < levelBytes(format, mip.width, mip.height)) {
            return Created<Texture>::refused(
                "the image's level " + std::to_string(level) + " is not the " + std::to_string(texture->width(level)) +
                "x" + std::to_string(texture->height(level)) + " " + formatName(format) + " level it should be");
        }
    }
    // The inner createTexture watched just the creation. This second watch covers the uploads and
    // the mipmap generation, so a failure there is reported as well.
    return watched<Texture>([&] {
        for (std::uint32_t level = 0; level < texture->levelCount() && level < image.levels.size(); ++level) {
            texture->upload(level, image.levels[level].data.data());
        }
        if (generate) {
            texture->generateMipmaps();
        }
        return static_cast<TexturePtr>(texture);
    });
}

Created<VolumeTexture> Device::createVolumeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                                   std::uint32_t levels, std::uint32_t usage, Format format)
{
    const Context::Operation operation(*context_, "Device::createVolumeTexture");
    if (std::string refusal = volumeTextureRefusal(capabilities_, width, height, depth, format); !refusal.empty()) {
        return Created<VolumeTexture>::refused(std::move(refusal));
    }
    return watched<VolumeTexture>(
        [&] { return std::make_shared<VolumeTexture>(context_, width, height, depth, levels, usage, format); });
}

Created<Surface> Device::createDepthStencilSurface(std::uint32_t width, std::uint32_t height, Format format,
                                                   std::uint32_t multisample)
{
    const Context::Operation operation(*context_, "Device::createDepthStencilSurface");
    if (std::string refusal = depthSurfaceRefusal(capabilities_, width, height, format, multisample);
        !refusal.empty()) {
        return Created<Surface>::refused(std::move(refusal));
    }
    return watched<Surface>([&] { return std::make_shared<Surface>(context_, width, height, format, multisample); });
}

Created<Surface> Device::createRenderTarget(std::uint32_t width, std::uint32_t height, Format format,
                                            std::uint32_t multisample)
{
    const Context::Operation operation(*context_, "Device::createRenderTarget");
    // The format is passed on as asked, without the 8-bit substitute that createTexture makes, so
    // a caller that wants a fallback must choose it.
    if (std::string refusal = renderTargetRefusal(capabilities_, width, height, format, multisample);
        !refusal.empty()) {
        return Created<Surface>::refused(std::move(refusal));
    }
    return watched<Surface>([&] { return std::make_shared<Surface>(context_, width, height, format, multisample); });
}

Created<VertexBuffer> Device::createVertexBuffer(std::uint32_t size, std::uint32_t usage)
{
    const Context::Operation operation(*context_, "Device::createVertexBuffer");
    if (std::string refusal = bufferRefusal(size); !refusal.empty()) {
        return Created<VertexBuffer>::refused(std::move(refusal));
    }
    return watched<VertexBuffer>([&] { return std::make_shared<VertexBuffer>(context_, size, usage); });
}

Created<IndexBuffer> Device::createIndexBuffer(std::uint32_t size, std::uint32_t usage, IndexFormat format)
{
    const Context::Operation operation(*context_, "Device::createIndexBuffer");
    if (std::string refusal = bufferRefusal(size); !refusal.empty()) {
        return Created<IndexBuffer>::refused(std::move(refusal));
    }
    return watched<IndexBuffer>([&] { return std::make_shared<IndexBuffer>(context_, size, usage, format); });
}

// Goes without a refusal check or an error watch, so it returns a plain pointer instead of a
// Created.
VertexDeclarationPtr Device::createVertexDeclaration(const VertexLayout& layout)
{
    const Context::Operation operation(*context_, "Device::createVertexDeclaration");
    return std::make_shared<VertexDeclaration>(context_, layout);
}

// Uses a program started earlier by prepareShaderProgram if one has exactly the same two source
// texts, and otherwise builds it from the beginning. Any difference in the text, even a space,
// misses the prepared one.
ShaderProgramPtr Device::createShaderProgram(const std::string& vertexGlsl, const std::string& fragmentGlsl,
                                             std::string& log, const ProgramBindings& bindings)
{
    const Context::Operation operation(*context_, "Device::createShaderProgram");
    const auto prepared = preparedPrograms_.find({vertexGlsl, fragmentGlsl});
    if (prepared == preparedPrograms_.end()) {
        return ShaderProgram::create(context_, vertexGlsl, fragmentGlsl, bindings, log);
    }
    // Copied out before the erase, which destroys the map entry. A prepared program is handed out
    // once; a second request for the same sources builds a new one.
    const ShaderProgram::Started started = prepared->second;
    preparedPrograms_.erase(prepared);
    return ShaderProgram::finish(context_, started, bindings, log);
}

void Device::prepareShaderProgram(const std::string& vertexGlsl, const std::string& fragmentGlsl)
{
    const Context::Operation operation(*context_, "Device::prepareShaderProgram");
    // Preparing the same pair twice starts it once: try_emplace leaves an existing entry as it is
    // and reports that nothing was added.
    auto [slot, added] = preparedPrograms_.try_emplace({vertexGlsl, fragmentGlsl});
    if (added) {
        slot->second = ShaderProgram::start(vertexGlsl, fragmentGlsl);
    }
}

// Abandons programs that were started and never claimed. The destructor calls it too, and with
// nothing prepared it does nothing.
void Device::dropPreparedPrograms()
{
    const Context::Operation operation(*context_, "Device::dropPreparedPrograms");
    for (const auto& [sources, started] : preparedPrograms_) {
        ShaderProgram::abandon(started);
    }
    preparedPrograms_.clear();
}

Created<ConstantBuffer> Device::createConstantBuffer(std::uint32_t size)
{
    const Context::Operation operation(*context_, "Device::createConstantBuffer");
    if (std::string refusal = bufferRefusal(size); !refusal.empty()) {
        return Created<ConstantBuffer>::refused(std::move(refusal));
    }
    return watched<ConstantBuffer>([&] { return std::make_shared<ConstantBuffer>(context_, size); });
}

void Device::setVertexDeclaration(VertexDeclarationPtr declaration)
{
    declaration_ = std::move(declaration);
}

void Device::setStreamSource(std::uint32_t stream, VertexBufferPtr buffer, std::uint32_t offset, std::uint32_t stride)
{
    // A stream number out of range is ignored. Offset and stride are in bytes and are checked
    // against the buffer at the draw, not here.
    if (stream < streams_.size()) {
        streams_[stream] = {std::move(buffer), offset, stride};
    }
}

void Device::setIndices(IndexBufferPtr buffer)
{
    indices_ = std::move(buffer);
}

void Device::setShaderProgram(ShaderProgramPtr program)
{
    program_ = std::move(program);
}

void Device::setConstantBuffer(ConstantBufferPtr buffer)
{
    constants_ = std::move(buffer);
}

// Applies the recorded state to GL for one draw. It returns false if the program, the declaration
// or target 0 is missing, or if a stream would start before its buffer.
bool Device::prepareDraw(std::int32_t baseVertex)
{
    if (!program_ || !declaration_ || !renderTargets_[0] || !applyFramebuffer()) {
        return false;
    }
    // ES 3.0 has no base vertex: the streams start that many vertices further instead.
    for (const Stream& stream : streams_) {
        // Computed in 64 bits so that a negative base vertex works: with a stride of 32, a base of
        // -2 is fine at offset 64, which gives 0, and refused at offset 32, which gives -32.
        if (static_cast<std::int64_t>(stream.offset) + static_cast<std::int64_t>(baseVertex) * stream.stride < 0) {
            return false;
        }
    }
    applyViewport();
    applyRenderStates();
    applySamplers();
    StateCache& cache = context_->state();
    cache.useProgram(program_->glName());
    cache.bindUniformBuffer(constants_ ? constants_->glName() : 0);
    // The vertex array has to be bound before the streams and indices, because GL records
    // attribute setup and the index buffer in the one currently bound.
    cache.bindVertexArray(declaration_->glName());
    for (std::size_t i = 0; i < streams_.size(); ++i) {
        const Stream& stream = streams_[i];
        // Folds the base vertex into the start of the stream: offset 64, stride 32 and base 10
        // give 384. It depends on the draw, so the streams are bound again each time.
        const auto offset = static_cast<std::uint32_t>(stream.offset + static_cast<std::int64_t>(baseVertex) * stream.stride);
        declaration_->bindStream(static_cast<std::uint32_t>(i), stream.buffer.get(), offset, stream.stride);
    }
    return true;
}

// Tells whether the streams the declaration uses hold the given run of vertices. The count must be
// at least 1, which the draw checks before calling.
bool Device::verticesInside(std::int64_t first, std::uint32_t count) const
{
    if (!declaration_ || first < 0) {
        return false;
    }
    for (std::uint32_t stream = 0; stream < streams_.size(); ++stream) {
        const std::uint32_t used = declaration_->streamBytes(stream);
        // A stream the declaration does not read may be empty or too short.
        if (used == 0) {
            continue;
        }
        const Stream& s = streams_[stream];
        // The last vertex needs just the bytes that are read, not a full stride. For first 10,
        // count 4, stride 32, offset 0 and 24 bytes used, the end is 13 * 32 + 24 = 440, so a
        // 440-byte buffer is enough.
        const std::uint64_t end =
            s.offset + static_cast<std::uint64_t>(first + count - 1) * s.stride + static_cast<std::uint64_t>(used);
        if (!s.buffer || end > s.buffer->size()) {
            return false;
        }
    }
    return true;
}

bool Device::drawIndexedPrimitive(PrimitiveType type, std::int32_t baseVertexIndex, std::uint32_t minIndex,
                                  std::uint32_t numVertices, std::uint32_t startIndex, std::uint32_t primitiveCount)
{
    const Context::Operation operation(*context_, "Device::drawIndexedPrimitive");
    // GL reads whatever an index points at: refuse ranges the bound buffers do not hold.
    const std::uint32_t count = vertexCount(type, primitiveCount);
    // The checks run from left to right, with prepareDraw last because it alone changes GL state.
    // A 600-byte buffer of 16-bit indices holds 300, so two listed triangles may start at index
    // 294 at the latest. The vertex check trusts minIndex and numVertices, so they must cover the
    // values in the index buffer.
    if (primitiveCount == 0 || numVertices == 0 || !indices_ ||
        static_cast<std::uint64_t>(startIndex) + count > indices_->size() / indices_->indexSize() ||
        !verticesInside(static_cast<std::int64_t>(baseVertexIndex) + minIndex, numVertices) ||
        !prepareDraw(baseVertexIndex)) {
        return false;
    }
    // Comes after prepareDraw, which binds this declaration's vertex array; the index binding is
    // stored there.
    declaration_->bindIndices(indices_.get());
    const bool wide = indices_->format() == IndexFormat::Index32;
    // GL takes the start as a byte offset passed as a pointer: index 6 is at byte 12 with 16-bit
    // indices and at 24 with 32-bit ones.
    const auto offset = static_cast<std::uintptr_t>(startIndex) * indices_->indexSize();
    // The base vertex is not passed, as the stream offsets already contain it.
    glDrawElements(primitiveMode(type), static_cast<GLsizei>(count), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(offset));
    return true;
}

}  // namespace vorna::gfx
