#include "platform/gfx/Context.h"

#include <emscripten/html5.h>

// The browser's side of the context: a WebGL 2 context on the page's canvas. The page shows
// what was drawn when the frame callback returns, so there is no swap.

namespace vorna::gfx {

namespace {

constexpr const char* canvas = "#canvas";

}  // namespace

std::shared_ptr<Context> Context::create(const ContextOptions& options, std::string& error)
{
    std::shared_ptr<Context> context(new Context());
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // The canvas only receives finished frames by a blit: it needs neither depth nor samples.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    // A preserved drawing buffer breaks the present: Chromium (ANGLE) then refuses every blit to
    // the canvas after the first as a feedback loop. The page screenshots what is shown instead.
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.enableExtensionsByDefault = EM_FALSE;
    if (emscripten_set_canvas_element_size(canvas, static_cast<int>(options.width), static_cast<int>(options.height)) !=
        EMSCRIPTEN_RESULT_SUCCESS) {
        error = "the page has no canvas with id 'canvas'";
        return nullptr;
    }
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = emscripten_webgl_create_context(canvas, &attributes);
    if (handle <= 0) {
        error = "cannot create a WebGL 2 context (the browser offers no WebGL 2)";
        return nullptr;
    }
    context->webglContext_ = static_cast<std::intptr_t>(handle);
    if (emscripten_webgl_make_context_current(handle) != EMSCRIPTEN_RESULT_SUCCESS) {
        error = "cannot make the WebGL 2 context current";
        return nullptr;
    }
    context->hasS3tc_ = emscripten_webgl_enable_extension(handle, "WEBGL_compressed_texture_s3tc") == EM_TRUE;
    // Either extension makes RGBA16F, the only float format the device renders to, a target.
    const bool floatBuffers = emscripten_webgl_enable_extension(handle, "EXT_color_buffer_float") == EM_TRUE;
    const bool halfFloatBuffers = emscripten_webgl_enable_extension(handle, "EXT_color_buffer_half_float") == EM_TRUE;
    context->hasFloatTargets_ = floatBuffers || halfFloatBuffers;
    context->hasAnisotropy_ = emscripten_webgl_enable_extension(handle, "EXT_texture_filter_anisotropic") == EM_TRUE;
    context->setConventions();
    return context;
}

Context::~Context()
{
    if (webglContext_ != 0) {
        releaseObjects();
        emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(webglContext_));
    }
}

bool Context::useDisplayMode(const ContextOptions&, std::string&)
{
    return true;  // the page goes full screen on its own request
}

// Nothing is watched in a page (see Context.h): a factory's failure there is the reason checked
// before its GL calls, or a lost context.
void Context::watchErrors() {}

std::uint32_t Context::watchedError() { return GL_NO_ERROR; }

// The browser shows the canvas once the page returns to it. WebKit then changes its own
// framebuffer bindings (the read one, and which buffer the canvas's draw binding means) while
// WebGL still reports the old ones, so after every frame the next binds are issued anew.
void Context::swapBuffers() { state_.forgetFramebufferBindings(); }

void Context::drawableSize(int& width, int& height) const
{
    emscripten_webgl_get_drawing_buffer_size(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(webglContext_), &width,
                                             &height);
}

}  // namespace vorna::gfx
