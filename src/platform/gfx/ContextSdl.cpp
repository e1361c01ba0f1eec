/*
 * Opens an SDL window with an OpenGL context on it and tears both down again. Creation runs in a
 * fixed order: video subsystem, GL attributes, window, optional display mode, GL context, version
 * check, then the queries for optional features. A step that fails fills the error text and
 * returns null, and the half-built object's destructor undoes what was made so far. The rest
 * serves a running context: error watching around a group of GL calls, the swap, the drawable size
 * and the driver's debug messages.
 */
#include "platform/gfx/Context.h"
#include "platform/gfx/DebugMode.h"

#include <SDL.h>

#include <string_view>

namespace vorna::gfx {

std::shared_ptr<Context> Context::create(const ContextOptions& options, std::string& error)
{
    std::shared_ptr<Context> context(new Context());
    // SDL counts subsystem starts, so every context starts and stops video for itself.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video subsystem: ") + SDL_GetError();
        return nullptr;
    }
    // Set only once the start has succeeded, so the destructor of a context that failed earlier
    // does not stop a subsystem it never started.
    context->ownsVideo_ = true;
    // SDL reads these attributes when it makes the window and the context, so they have to be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, glEs ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, glEs ? 3 : 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, glEs ? 0 : 5);
    context->debug_ = options.debug || debugRequestedByEnvironment();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, context->debug_ ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
    // The window only receives finished frames by a blit: it needs neither depth nor samples.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    if (options.hideCursor) {
        SDL_ShowCursor(SDL_DISABLE);
    }
    // A full-screen window is made hidden and windowed, so it can switch to the chosen display
    // mode before anything is seen.
    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= options.visible && !options.fullscreen ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    context->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        static_cast<int>(options.width), static_cast<int>(options.height), flags);
    if (context->window_ == nullptr) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        return nullptr;
    }
    if (options.fullscreen && !context->useDisplayMode(options, error)) {
        return nullptr;
    }
    context->glContext_ = SDL_GL_CreateContext(context->window_);
    const char* api = glEs ? "OpenGL ES 3.0" : "OpenGL 4.5 core";
    if (context->glContext_ == nullptr) {
        error = std::string("cannot create an ") + api + " context: " + SDL_GetError();
        return nullptr;
    }
    const int needed = glEs ? 30 : 45;
    // The first test catches the wrong API family, the second a version that is too old. Epoxy
    // gives versions as major times ten plus minor, so 4.5 is 45 and a 4.3 driver fails with 43.
    if (epoxy_is_desktop_gl() == glEs || epoxy_gl_version() < needed) {
        error = std::string("the driver offers ") + (epoxy_is_desktop_gl() ? "OpenGL " : "OpenGL ES ") +
                std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10) + ", " +
                api + " is needed";
        return nullptr;
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);

    context->hasS3tc_ = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    context->hasAnisotropy_ = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                              epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
#if VORNA_GL_ES
    // Debug output is not part of ES 3.0 (nor of WebGL): errors are polled with takeGlError.
    context->debug_ = false;
    context->hasFloatTargets_ = epoxy_has_gl_extension("GL_EXT_color_buffer_float");
#else
    if (context->debug_) {
        glEnable(GL_DEBUG_OUTPUT);
        // Synchronous output runs the callback inside the GL call that caused the message, on the
        // calling thread.
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(&Context::debugCallback, context.get());
        glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    }
    GLint renderable = 0;
    glGetInternalformativ(GL_TEXTURE_2D, GL_RGBA16F, GL_FRAMEBUFFER_RENDERABLE, 1, &renderable);
    // Support with caveats counts as none here.
    context->hasFloatTargets_ = renderable == GL_FULL_SUPPORT;
#endif
    context->setConventions();
    return context;
}

// Empties GL's error queue before a watched group of calls, so that watchedError reports just what
// the group raised. An error found here is set aside rather than lost, and one already set aside
// is kept in preference to a later one.
void Context::watchErrors()
{
    const GLenum earlier = drainGlErrors();
    if (setAsideError_ == GL_NO_ERROR) {
        setAsideError_ = earlier;
    }
}

std::uint32_t Context::watchedError() { return drainGlErrors(); }

// The order matters: GL objects can be deleted only while their context exists, and the window and
// video subsystem must outlast the context.
Context::~Context()
{
    if (glContext_ != nullptr) {
        releaseObjects();
        SDL_GL_DeleteContext(glContext_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    if (ownsVideo_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool Context::useDisplayMode(const ContextOptions& options, std::string& error)
{
    SDL_DisplayMode mode{};
    mode.w = static_cast<int>(options.width);
    mode.h = static_cast<int>(options.height);
    mode.refresh_rate = options.refreshRate;
    // The mode is chosen first and the switch is tried only if that worked; either failure gives
    // the same message with SDL's reason.
    if (SDL_SetWindowDisplayMode(window_, &mode) != 0 || SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) {
        error = "cannot switch to " + std::to_string(mode.w) + "x" + std::to_string(mode.h) + " at " +
                std::to_string(mode.refresh_rate) + " Hz: " + SDL_GetError();
        return false;
    }
    if (options.visible) {
        // create made the window hidden, so it is shown here, after the switch.
        SDL_ShowWindow(window_);
    }
    return true;
}

void Context::swapBuffers()
{
    SDL_GL_SwapWindow(window_);
}

void Context::drawableSize(int& width, int& height) const
{
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void Context::debugCallback(GLenum source, GLenum type, GLuint, GLenum severity, GLsizei length,
                            const GLchar* message, const void* user)
{
    if (source == GL_DEBUG_SOURCE_SHADER_COMPILER) {
        return;  // a shader that does not build is the caller's to report: its log says why
    }
    // A negative length means that the message ends at its null character.
    const std::string_view text = length >= 0 ? std::string_view(message, static_cast<std::size_t>(length))
                                              : std::string_view(message);
    static_cast<Context*>(const_cast<void*>(user))->report(type, severity, text);
}

}  // namespace vorna::gfx
