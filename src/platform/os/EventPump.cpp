/*
 * Takes events off SDL's queue until one is a quit or a key press, translates that one and leaves
 * later events queued for the next call. When the queue runs dry, the caller's event stays
 * untouched.
 */
#include "platform/os/EventPump.h"

#include <SDL.h>

namespace vorna::os {

namespace {

Key keyOf(SDL_Keycode code)
{
    switch (code) {
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_PAGEUP:
        return Key::PageUp;
    case SDLK_PAGEDOWN:
        return Key::PageDown;
    case SDLK_HOME:
        return Key::Home;
    default:
        // Unmapped keys still arrive as KeyDown, carrying Key::Other.
        return Key::Other;
    }
}

}  // namespace

bool pollEvent(Event& event)
{
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl)) {
        if (sdl.type == SDL_QUIT) {
            event = Event{Event::Type::Quit, Key::Other};
            return true;
        }
        if (sdl.type == SDL_KEYDOWN) {
            event = Event{Event::Type::KeyDown, keyOf(sdl.key.keysym.sym)};
            return true;
        }
    }
    return false;
}

}  // namespace vorna::os
