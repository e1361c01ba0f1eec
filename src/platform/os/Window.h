#pragma once

#include <stdexcept>
#include <string>

// The show's one window, ready for an OpenGL context: centred when windowed, or covering the
// first display in a given mode. The mouse pointer is hidden over it. SDL's video subsystem must
// be initialised.

struct SDL_Window;

namespace vorna::os {

class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowSettings {
    std::string title;
    int width = 800;
    int height = 600;
    bool fullscreen = false;
    int refreshRate = 0;  // full screen only; 0 lets the driver choose
};

class Window {
public:
    // Throws WindowError with SDL's reason when the window cannot be made.
    explicit Window(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdlWindow() const { return window_; }
    // The drawable size in pixels (it differs from the requested size on high-density screens).
    int drawableWidth() const;
    int drawableHeight() const;

private:
    SDL_Window* window_ = nullptr;
};

// Sets the title bar's text of an SDL window (the show's, or a device's hidden one).
void setWindowTitle(SDL_Window* window, const std::string& title);

}  // namespace vorna::os
