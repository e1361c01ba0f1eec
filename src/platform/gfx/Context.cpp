#include "platform/gfx/Context.h"

#include <SDL.h>

#include <cstdio>

namespace vorna::gfx {

std::shared_ptr<Context> Context::create(const ContextOptions& options, std::string& error)
{
    std::shared_ptr<Context> context(new Context());
    // SDL counts subsystem starts, so every context starts and stops video for itself.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video subsystem: ") + SDL_GetError();
        return nullptr;
    }
    context->ownsVideo_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, options.debug ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
    // The window only receives finished frames by a blit: it needs neither depth nor samples.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN;
    }
    context->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        static_cast<int>(options.width), static_cast<int>(options.height), flags);
    if (context->window_ == nullptr) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        return nullptr;
    }
    context->glContext_ = SDL_GL_CreateContext(context->window_);
    if (context->glContext_ == nullptr) {
        error = std::string("cannot create an OpenGL 4.5 core context: ") + SDL_GetError();
        return nullptr;
    }
    if (epoxy_gl_version() < 45) {
        error = "the OpenGL driver offers version " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10) + ", 4.5 is needed";
        return nullptr;
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);

    if (options.debug) {
        glEnable(GL_DEBUG_OUTPUT);
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(&Context::debugCallback, context.get());
    }
    context->hasS3tc_ = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");

    // Direct3D's conventions: window origin at the top, clip depth 0..1, clockwise front faces.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glFrontFace(GL_CW);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    return context;
}

Context::~Context()
{
    if (glContext_ != nullptr) {
        SDL_GL_DeleteContext(glContext_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    if (ownsVideo_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void Context::swapBuffers()
{
    SDL_GL_SwapWindow(window_);
}

void Context::drawableSize(int& width, int& height) const
{
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void Context::debugCallback(GLenum, GLenum type, GLuint id, GLenum severity, GLsizei, const GLchar* message,
                            const void* user)
{
    if (type == GL_DEBUG_TYPE_ERROR) {
        ++static_cast<Context*>(const_cast<void*>(user))->errorCount_;
        std::fprintf(stderr, "GL error %u: %s\n", id, message);
    } else if (severity == GL_DEBUG_SEVERITY_HIGH && type != GL_DEBUG_TYPE_PERFORMANCE) {
        std::fprintf(stderr, "GL warning %u: %s\n", id, message);
    }
}

}  // namespace vorna::gfx
