/*
 * Creates the SDL window hidden, sets the full-screen mode if one is asked for, and only then
 * shows and raises it. The object owns the SDL window from construction to destruction and hides
 * the pointer for that time; the size getters ask SDL afresh on each call.
 */
#include "platform/os/Window.h"

#include <SDL.h>

namespace vorna::os {

Window::Window(const WindowSettings& settings)
{
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN;
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                               settings.height, flags | SDL_WINDOW_HIDDEN);
    if (!window_)
        throw WindowError(std::string("cannot create the window: ") + SDL_GetError());
    if (settings.fullscreen) {
        // The mode must be set while the window is still hidden, or it would first appear in
        // the desktop's mode.
        SDL_DisplayMode mode{};
        mode.w = settings.width;
        mode.h = settings.height;
        mode.refresh_rate = settings.refreshRate;
        if (SDL_SetWindowDisplayMode(window_, &mode) != 0) {
            // Copied first, because destroying the window may replace SDL's error text. The window
            // must be destroyed by hand: a constructor that throws never runs the destructor.
            const std::string reason = SDL_GetError();
            SDL_DestroyWindow(window_);
            throw WindowError("cannot switch the display to " + std::to_string(settings.width) + "x" +
                              std::to_string(settings.height) + ": " + reason);
        }
    }
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    SDL_ShowCursor(SDL_DISABLE);
}

Window::~Window()
{
    // The pointer's visibility is SDL-wide state, not the window's, so it has to be restored
    // explicitly.
    SDL_ShowCursor(SDL_ENABLE);
    SDL_DestroyWindow(window_);
}

int Window::drawableWidth() const
{
    int width = 0;
    SDL_GL_GetDrawableSize(window_, &width, nullptr);
    return width;
}

int Window::drawableHeight() const
{
    int height = 0;
    SDL_GL_GetDrawableSize(window_, nullptr, &height);
    return height;
}

void setWindowTitle(SDL_Window* window, const std::string& title)
{
    if (window != nullptr) {
        SDL_SetWindowTitle(window, title.c_str());
    }
}

}  // namespace vorna::os
