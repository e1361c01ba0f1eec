#pragma once

#include "platform/gfx/StateCache.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

struct SDL_Window;

// The window and its OpenGL 4.5 core context (OpenGL ES 3.0 with VORNA_GLES, a WebGL 2 context
// on the page's canvas in the browser). Every GL object of the graphics layer holds a
// shared reference to the context it was made in, so the context outlives the last object and
// deleting an object always happens with its context alive.

namespace vorna::gfx {

struct ContextOptions {
    std::string title = "Vorna";
    std::uint32_t width = 640;
    std::uint32_t height = 480;
    bool fullscreen = false;
    bool visible = true;
    bool vsync = true;
    int refreshRate = 0;      // full screen: the display mode's refresh rate (0 lets SDL choose)
    bool hideCursor = false;  // hides the mouse pointer (over every window of the process)
    // GL debug output: every distinct error and high-severity message is printed once, naming
    // the device call that was running; errors are counted. VORNA_GL_DEBUG=1 in the
    // environment turns it on for every context.
    bool debug = false;
};

class Context {
public:
    // A context made current on a new window, or null with `error` saying why.
    static std::shared_ptr<Context> create(const ContextOptions& options, std::string& error);
    ~Context();

    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Names the device call running while it lives, for the debug output's reports.
    class Operation {
    public:
        Operation(Context& context, const char* name) : context_(context), previous_(context.operation_)
        {
            context.operation_ = name;
        }
        ~Operation() { context_.operation_ = previous_; }
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;

    private:
        Context& context_;
        const char* previous_;
    };

    // GL errors the debug output of every context of the process has reported so far.
    static std::uint32_t errorsReportedInProcess();

    SDL_Window* window() const { return window_; }
    StateCache& state() { return state_; }
    bool debugOutput() const { return debug_; }
    std::uint32_t glErrorCount() const { return errorCount_; }
    bool hasS3tc() const { return hasS3tc_; }
    bool hasAnisotropy() const { return hasAnisotropy_; }
    bool hasFloatTargets() const { return hasFloatTargets_; }

    // A vertex array bound only while index buffers are edited (an element array binding is
    // state of the bound vertex array), and a framebuffer for reading textures back.
    std::uint32_t editVertexArray();
    std::uint32_t scratchFramebuffer();

    // The first GL error raised since the last call (GL_NO_ERROR: none), clearing them all.
    // This is how ES and WebGL, which have no debug output, find errors.
    std::uint32_t takeGlError();
    // A factory watches its own GL calls for the error that makes it fail (out of memory): errors
    // raised before are set aside for takeGlError, so only the factory's calls are blamed. Not in
    // a page: there every error query waits for the GPU process to finish all work sent so far,
    // the shader builds started at load included, and a browser reports running out of memory by
    // losing the context instead.
    void watchErrors();
    // The first GL error raised since watchErrors (GL_NO_ERROR: none), clearing them.
    std::uint32_t watchedError();

    void swapBuffers();
    void drawableSize(int& width, int& height) const;

private:
    Context() = default;
    // Direct3D's conventions and the pixel packing every upload assumes.
    void setConventions();
    void releaseObjects();
    static void debugCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                              const GLchar* message, const void* user);
    void report(GLenum type, GLenum severity, std::string_view message);
    // The first GL error raised since the flags were last cleared, clearing them all.
    static GLenum drainGlErrors();
    bool useDisplayMode(const ContextOptions& options, std::string& error);

    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    bool ownsVideo_ = false;
    std::intptr_t webglContext_ = 0;
    bool hasS3tc_ = false;
    bool hasAnisotropy_ = false;
    bool hasFloatTargets_ = false;
    std::uint32_t editVertexArray_ = 0;
    std::uint32_t scratchFramebuffer_ = 0;
    bool debug_ = false;
    const char* operation_ = nullptr;
    std::uint32_t errorCount_ = 0;
    std::uint32_t setAsideError_ = 0;  // raised before a factory watched its calls
    std::set<std::string, std::less<>> reported_;
    StateCache state_;
};

}  // namespace vorna::gfx
