/*
 * Opens a hidden window and a GL context just long enough to ask the driver for its multisample
 * counts. The driver's exact list for RGBA8 render buffers is preferred; a range built from the
 * general limit stands in for it. A missing window, context or glGetIntegerv throws, while a
 * missing per-format query does not.
 */
#include "app/GlSampleCounts.h"

#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace vorna {

namespace {

// The few GL names needed here, so that this probe does not pull in a GL loader.
using GLenum = unsigned int;
using GLint = int;
using GLsizei = int;
constexpr GLenum glMaxSamples = 0x8D57;
constexpr GLenum glRenderbuffer = 0x8D41;
constexpr GLenum glRgba8 = 0x8058;
constexpr GLenum glSamples = 0x80A9;
constexpr GLenum glNumSampleCounts = 0x9380;
using GetIntegerv = void (*)(GLenum, GLint*);
using GetInternalformativ = void (*)(GLenum, GLenum, GLenum, GLsizei, GLint*);

[[noreturn]] void fail(const char* step) { throw std::runtime_error(std::string(step) + ": " + SDL_GetError()); }

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct ContextDeleter {
    void operator()(void* context) const { SDL_GL_DeleteContext(context); }
};

}  // namespace

std::vector<int> queryGlSampleCounts()
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    std::unique_ptr<SDL_Window, WindowDeleter> window(
        SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN));
    SDL_GL_ResetAttributes();
    if (!window)
        fail("cannot create a hidden GL window to read the multisample limits (SDL_CreateWindow)");
    // Declared after the window, so the context is destroyed first, on a normal return and on a
    // throw alike.
    std::unique_ptr<void, ContextDeleter> context(SDL_GL_CreateContext(window.get()));
    if (!context)
        fail("cannot create a GL 4.5 core context to read the multisample limits (SDL_GL_CreateContext)");

    const auto getIntegerv = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"));
    const auto getInternalformativ =
        reinterpret_cast<GetInternalformativ>(SDL_GL_GetProcAddress("glGetInternalformativ"));
    // Required even when the per-format query could answer, because the fallback has no other
    // source.
    if (!getIntegerv)
        fail("glGetIntegerv is missing from the GL driver");

    std::vector<int> counts;
    if (getInternalformativ) {
        GLint count = 0;
        // The first call gets how many counts there are, the second fills a vector of exactly that
        // size: a driver reporting 3 writes three values.
        getInternalformativ(glRenderbuffer, glRgba8, glNumSampleCounts, 1, &count);
        if (count > 0) {
            counts.resize(static_cast<std::size_t>(count));
            getInternalformativ(glRenderbuffer, glRgba8, glSamples, count, counts.data());
        }
    }
    // Reached both when the per-format function is missing and when it reports no counts.
    if (counts.empty()) {
        // Without the per-format query every count up to the limit is accepted (the driver
        // rounds up to one it has).
        GLint maxSamples = 0;
        getIntegerv(glMaxSamples, &maxSamples);
        // Starts at 2 because a single sample is no multisampling. A limit of 4 gives 2, 3, 4; a
        // limit below 2 leaves the list empty.
        for (int samples = 2; samples <= maxSamples; ++samples)
            counts.push_back(samples);
    }
    return counts;
}

}  // namespace vorna
