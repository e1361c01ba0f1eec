#include "app/LivePlayback.h"

#include <gtest/gtest.h>

// The title bar of a paused show names the scene as its audience knows it, at the edges of the
// windows as inside them.
TEST(PausedTitle, NamesTheBeatAndTheSceneAsTheAudienceKnowsIt)
{
    const struct {
        float beat;
        const char* title;
    } cases[] = {
        {0.0f, "Vorna - paused at beat 0.00, before the first scene"},
        {4.0f, "Vorna - paused at beat 4.00, the manta"},
        {39.99f, "Vorna - paused at beat 39.99, the manta"},
        {40.0f, "Vorna - paused at beat 40.00, the credits"},
        {150.0f, "Vorna - paused at beat 150.00, the tube"},
        {533.5f, "Vorna - paused at beat 533.50, the finale"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vorna::pausedTitle(c.beat), c.title);
    }
}
