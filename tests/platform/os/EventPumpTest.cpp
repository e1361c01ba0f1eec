/*
 * Feeds hand-made SDL events into the real queue and checks that pollEvent returns a KeyDown for
 * each key press in order, then one Quit, while mouse motion never comes out.
 */
#include "platform/os/EventPump.h"

#include <SDL.h>
#include <gtest/gtest.h>

using vorna::os::Event;
using vorna::os::Key;

TEST(EventPump, KeysAndQuitComeThroughOtherEventsAreDropped)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "SDL video is not available here: " << SDL_GetError();
    Event event;
    // Starting the video subsystem can queue events of its own, which would shift the expected
    // sequence.
    while (vorna::os::pollEvent(event)) {
    }

    const SDL_Keycode codes[] = {SDLK_ESCAPE, SDLK_LEFT,     SDLK_RIGHT,  SDLK_UP, SDLK_DOWN,
                                 SDLK_SPACE,  SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_HOME, SDLK_a};
    for (const SDL_Keycode code : codes) {
        // Motion goes in before each key, so pollEvent has to step over it rather than report an
        // empty queue.
        SDL_Event sdl{};
        sdl.type = SDL_MOUSEMOTION;
        SDL_PushEvent(&sdl);
        sdl = SDL_Event{};
        sdl.type = SDL_KEYDOWN;
        sdl.key.keysym.sym = code;
        SDL_PushEvent(&sdl);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);

    for (const Key expected : {Key::Escape, Key::Left, Key::Right, Key::Up, Key::Down, Key::Space, Key::PageUp,
                               Key::PageDown, Key::Home, Key::Other}) {
        ASSERT_TRUE(vorna::os::pollEvent(event));
        EXPECT_EQ(event.type, Event::Type::KeyDown);
        EXPECT_EQ(event.key, expected);
    }
    ASSERT_TRUE(vorna::os::pollEvent(event));
    EXPECT_EQ(event.type, Event::Type::Quit);
    EXPECT_FALSE(vorna::os::pollEvent(event));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
