/*
 * Opens a real SDL window and checks its title, size, flags and hidden cursor, then that the
 * cursor is visible again once the window is destroyed.
 */
#include "platform/os/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

TEST(Window, OpensWithTitleAndSizeReadyForGl)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "SDL video is not available here: " << SDL_GetError();
    {
        // The inner scope destroys the window before the last cursor check and before SDL's video
        // subsystem is shut down.
        const vorna::os::Window window({"The Vorna", 320, 240, false, 0});
        ASSERT_NE(window.sdlWindow(), nullptr);
        EXPECT_EQ(std::string(SDL_GetWindowTitle(window.sdlWindow())), "The Vorna");
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window.sdlWindow(), &width, &height);
        EXPECT_EQ(width, 320);
        EXPECT_EQ(height, 240);
        EXPECT_TRUE(SDL_GetWindowFlags(window.sdlWindow()) & SDL_WINDOW_OPENGL);
        EXPECT_FALSE(SDL_GetWindowFlags(window.sdlWindow()) & SDL_WINDOW_HIDDEN);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    }
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
