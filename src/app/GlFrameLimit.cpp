/*
 * Makes a throwaway hidden window and GL context, asks the driver for its size limits and returns
 * the smallest. Failing to get the window, the context or the query function gives 0 instead of an
 * exception.
 */
#include "app/GlFrameLimit.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

namespace vorna {

namespace {

// The few GL names needed here, so that this probe does not pull in a GL loader.
using GLenum = unsigned int;
using GLint = int;
constexpr GLenum glMaxTextureSize = 0x0D33;
constexpr GLenum glMaxViewportDims = 0x0D3A;
constexpr GLenum glMaxRenderbufferSize = 0x84E8;
using GetIntegerv = void (*)(GLenum, GLint*);

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct ContextDeleter {
    void operator()(void* context) const { SDL_GL_DeleteContext(context); }
};

}  // namespace

int queryGlFrameLimit()
{
    SDL_GL_ResetAttributes();
    std::unique_ptr<SDL_Window, WindowDeleter> window(
        SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN));
    if (!window)
        return 0;
    // Declared after the window so that it is destroyed first, while the window it was made for
    // still exists.
    std::unique_ptr<void, ContextDeleter> context(SDL_GL_CreateContext(window.get()));
    if (!context)
        return 0;
    const auto getIntegerv = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"));
    if (!getIntegerv)
        return 0;
    GLint texture = 0;
    GLint renderbuffer = 0;
    GLint viewport[2] = {0, 0};
    getIntegerv(glMaxTextureSize, &texture);
    getIntegerv(glMaxRenderbufferSize, &renderbuffer);
    // This query writes two values, width and height, hence the array.
    getIntegerv(glMaxViewportDims, viewport);
    // Limits of 16384, 16384, 32768 and 32768 give 16384. A query that writes nothing leaves its
    // 0, which makes the whole result 0.
    const int limit = std::min({texture, renderbuffer, viewport[0], viewport[1]});
    return std::max(limit, 0);
}

}  // namespace vorna
