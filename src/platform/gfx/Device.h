#pragma once

#include "platform/gfx/Buffer.h"
#include "platform/gfx/Capabilities.h"
#include "platform/gfx/Created.h"
#include "platform/gfx/ShaderProgram.h"
#include "platform/gfx/States.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexDeclaration.h"
#include "platform/math/Matrix.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

struct SDL_Window;

namespace vorna::image {
struct Image;
}

// A Direct3D-9-shaped device over OpenGL 4.5 core or OpenGL ES 3.0 / WebGL 2: resources are reference counted (shared
// pointers), render targets and depth surfaces can be fetched, swapped and restored inside a
// frame, render and sampler states keep Direct3D's values and defaults, and draws take
// Direct3D's arguments. The back buffer is an off-screen target; present shows it in the window
// and readBackBuffer hands its pixels to the caller.

namespace vorna::gfx {

class Context;

struct DeviceOptions {
    std::string title = "Vorna";
    std::uint32_t width = 640;  // back buffer (and window) size
    std::uint32_t height = 480;
    bool fullscreen = false;
    bool visible = true;
    bool vsync = true;
    std::uint32_t multisample = 0;  // samples of the back buffer; 0 or 1 for none
    int refreshRate = 0;            // full screen only; 0 lets the display choose
    bool hideCursor = false;
    // GL debug output: each distinct error and high-severity message is printed once with the
    // device call that raised it, and errors are counted. VORNA_GL_DEBUG=1 in the environment
    // turns it on for every device.
    bool debug = false;
};

// Measured from the top-left corner of the render target, like Direct3D's.
struct Viewport {
    std::uint32_t x = 0, y = 0;
    std::uint32_t width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
    friend bool operator==(const Viewport&, const Viewport&) = default;
};

class Device {
public:
    // A device with a window (hidden or not). Headless use: set SDL_VIDEODRIVER=offscreen
    // before creating it; no display server is needed then. Null with `error` on failure.
    static std::unique_ptr<Device> create(const DeviceOptions& options, std::string& error);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const Capabilities& capabilities() const { return capabilities_; }
    // Unique for the life of the process: tells devices apart in caches of GL objects.
    std::uint64_t serial() const { return serial_; }
    SDL_Window* window() const;
    // GL errors reported so far (counted only with debug output).
    std::uint32_t glErrorCount() const;
    // GL errors the debug output of every device of the process has reported so far.
    static std::uint32_t glErrorsReportedInProcess();
    bool debugOutput() const;
    // The first GL error raised since the last call, 0 for none; clears the error flags. ES and
    // WebGL have no debug output, so a test run polls this after every frame.
    std::uint32_t takeGlError();

    // Frame.
    bool clear(std::uint32_t flags, std::uint32_t argb, float z, std::uint32_t stencil);
    void present();
    // Waits until the GPU has finished every command given so far (for timing what they cost).
    void finish();
    // The back buffer as RGBA bytes, top row first.
    bool readBackBuffer(std::vector<std::uint8_t>& rgba);
    // Any surface as RGBA bytes, top row first (multisampled ones resolved).
    bool readSurface(Surface& surface, std::vector<std::uint8_t>& rgba);
    // Copies a colour surface into a single-sampled one of the same size and format, averaging
    // each pixel's samples: a multisampled target becomes a texture later draws can read. False
    // when the sizes or formats differ, the target is multisampled or either holds depth.
    bool resolveSurface(Surface& source, Surface& target);

    // Targets. Setting render target 0 resets the viewport and scissor rectangle to the whole
    // target.
    bool setRenderTarget(std::uint32_t index, SurfacePtr surface);
    SurfacePtr getRenderTarget(std::uint32_t index) const;
    void setDepthStencilSurface(SurfacePtr surface);
    SurfacePtr getDepthStencilSurface() const { return depthStencil_; }
    SurfacePtr backBuffer() const { return backBuffer_; }
    void setViewport(const Viewport& viewport) { viewport_ = viewport; }
    const Viewport& getViewport() const { return viewport_; }

    // States.
    void setRenderState(RenderState state, std::uint32_t value);
    template <typename E>
        requires std::is_enum_v<E>
    void setRenderState(RenderState state, E value) { setRenderState(state, stateValue(value)); }
    std::uint32_t getRenderState(RenderState state) const;
    void setSamplerState(std::uint32_t stage, SamplerState state, std::uint32_t value);
    template <typename E>
        requires std::is_enum_v<E>
    void setSamplerState(std::uint32_t stage, SamplerState state, E value)
    {
        setSamplerState(stage, state, stateValue(value));
    }
    std::uint32_t getSamplerState(std::uint32_t stage, SamplerState state) const;
    void setTexture(std::uint32_t stage, BaseTexturePtr texture);
    BaseTexturePtr getTexture(std::uint32_t stage) const;

    // Resources, or the reason there is none (a format or size this device cannot have, the
    // driver out of memory). A float render target the device cannot draw into is made as
    // A8R8G8B8 instead (said once on standard error): coarser, but drawn.
    Created<Texture> createTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                                   Format format);
    // A texture holding the image's levels; a single uncompressed level gets a generated chain.
    Created<Texture> createTexture(const image::Image& image);
    Created<VolumeTexture> createVolumeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                               std::uint32_t levels, std::uint32_t usage, Format format);
    Created<Surface> createDepthStencilSurface(std::uint32_t width, std::uint32_t height, Format format,
                                               std::uint32_t multisample = 0);
    Created<Surface> createRenderTarget(std::uint32_t width, std::uint32_t height, Format format,
                                        std::uint32_t multisample = 0);
    Created<VertexBuffer> createVertexBuffer(std::uint32_t size, std::uint32_t usage);
    Created<IndexBuffer> createIndexBuffer(std::uint32_t size, std::uint32_t usage, IndexFormat format);
    VertexDeclarationPtr createVertexDeclaration(const VertexLayout& layout);
    ShaderProgramPtr createShaderProgram(const std::string& vertexGlsl, const std::string& fragmentGlsl,
                                         std::string& log, const ProgramBindings& bindings = {});
    // Asks the driver to start building a program that createShaderProgram will soon be asked
    // for with the same sources, so that it builds while the caller does other work (a browser
    // builds shaders in another process). Until createShaderProgram takes it, it is held here;
    // dropPreparedPrograms releases those no one took.
    void prepareShaderProgram(const std::string& vertexGlsl, const std::string& fragmentGlsl);
    void dropPreparedPrograms();
    Created<ConstantBuffer> createConstantBuffer(std::uint32_t size);

    // Drawing.
    void setVertexDeclaration(VertexDeclarationPtr declaration);
    VertexDeclarationPtr getVertexDeclaration() const { return declaration_; }
    void setStreamSource(std::uint32_t stream, VertexBufferPtr buffer, std::uint32_t offset, std::uint32_t stride);
    void setIndices(IndexBufferPtr buffer);
    void setShaderProgram(ShaderProgramPtr program);
    void setConstantBuffer(ConstantBufferPtr buffer);
    // Direct3D's arguments: indices from startIndex, each plus baseVertexIndex; minIndex and
    // numVertices bound the vertices used. False when nothing could be drawn.
    bool drawIndexedPrimitive(PrimitiveType type, std::int32_t baseVertexIndex, std::uint32_t minIndex,
                              std::uint32_t numVertices, std::uint32_t startIndex, std::uint32_t primitiveCount);

private:
    explicit Device(std::shared_ptr<Context> context);

    // What `make` made, or the GL error its calls raised.
    template <typename T, typename Make>
    Created<T> watched(const Make& make);

    struct Stream {
        VertexBufferPtr buffer;
        std::uint32_t offset = 0, stride = 0;
    };

    // Binds everything a draw reads; indexed draws pass their base vertex.
    bool prepareDraw(std::int32_t baseVertex);
    // Whether vertices first .. first + count - 1 lie inside every stream the declaration reads.
    bool verticesInside(std::int64_t first, std::uint32_t count) const;
    bool applyFramebuffer();
    void applyViewport();
    void applyRenderStates();
    void applySamplers();
    std::uint32_t state(RenderState state) const { return renderStates_[static_cast<std::size_t>(state)]; }
    // A single-sampled framebuffer holding the surface's pixels, for reading or blitting.
    std::uint32_t readableFramebuffer(Surface& surface);
    // Makes the surface colour attachment 0 of the framebuffer bound to `binding`.
    static void attachColour(std::uint32_t binding, Surface& surface);

    std::shared_ptr<Context> context_;
    std::uint64_t serial_;
    // Started programs by their vertex and fragment sources.
    std::map<std::pair<std::string, std::string>, ShaderProgram::Started> preparedPrograms_;
    Capabilities capabilities_;
    SurfacePtr backBuffer_;
    SurfacePtr autoDepthStencil_;

    std::array<SurfacePtr, 4> renderTargets_;
    SurfacePtr depthStencil_;
    std::array<SurfacePtr, 4> attachedTargets_;
    SurfacePtr attachedDepth_;
    std::uint32_t attachedDepthName_ = 0;
    Viewport viewport_;
    Viewport scissorRect_;
    Viewport appliedDepthRange_{0, 0, 0, 0, -1.0f, -1.0f};

    std::array<std::uint32_t, renderStateSlots> renderStates_{};
    std::array<std::array<std::uint32_t, samplerStateSlots>, samplerStages> samplerStates_{};
    std::array<bool, samplerStages> samplerDirty_{};
    std::array<std::uint32_t, samplerStages> samplers_{};
    std::array<BaseTexturePtr, samplerStages> textures_;

    VertexDeclarationPtr declaration_;
    std::array<Stream, VertexDeclaration::maxStreams> streams_;
    IndexBufferPtr indices_;
    ShaderProgramPtr program_;
    ConstantBufferPtr constants_;

    std::uint32_t framebuffer_ = 0;       // the render targets
    std::uint32_t readFramebuffer_ = 0;   // surfaces being read or presented
    std::uint32_t resolveFramebuffer_ = 0;
    std::uint32_t resolveTargetFramebuffer_ = 0;  // the target of resolveSurface
    std::uint32_t resolveRenderbuffer_ = 0;
    std::uint32_t resolveWidth_ = 0, resolveHeight_ = 0, resolveFormat_ = 0;
    bool anisotropy_ = false;
    bool toldEightBitTargets_ = false;
};

}  // namespace vorna::gfx
