#pragma once

#include "platform/gfx/StateCache.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

// The window and its OpenGL 4.5 core context. Every GL object of the graphics layer holds a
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
    bool debug = false;  // GL debug output: errors are printed and counted
};

class Context {
public:
    // A context made current on a new window, or null with `error` saying why.
    static std::shared_ptr<Context> create(const ContextOptions& options, std::string& error);
    ~Context();

    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    SDL_Window* window() const { return window_; }
    StateCache& state() { return state_; }
    std::uint32_t glErrorCount() const { return errorCount_; }
    bool hasS3tc() const { return hasS3tc_; }

    void swapBuffers();
    void drawableSize(int& width, int& height) const;

private:
    Context() = default;
    static void debugCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                              const GLchar* message, const void* user);

    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    bool ownsVideo_ = false;
    bool hasS3tc_ = false;
    std::uint32_t errorCount_ = 0;
    StateCache state_;
};

}  // namespace vorna::gfx
