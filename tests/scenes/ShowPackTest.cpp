/*
 * Loads the show's pack and checks that each listed member can be extracted and holds data.
 */
#include "ShowPack.h"
#include "pack/ResourcePack.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ShowPack, HoldsEveryMemberTheEngineAndTheOpeningSceneLoad)
{
    const std::vector<std::uint8_t> bytes = vorna::test::showPackBytes();
    // Stops here on an empty pack, so the cause is reported instead of a missing member.
    ASSERT_FALSE(bytes.empty()) << "the build did not write the show's pack";
    vorna::pack::ResourcePack pack;
    pack.load(bytes);
    const char* const members[] = {
        "BrightPass_fx.cpp", "gradientrandom.png", "planarsky_fx.cpp", "manta_fx.cpp",     "group_fx.cpp",
        "particle_fx.cpp",   "manta01.X",          "moonsky.png",      "moonshine.png",    "mobi3.png",
        "transparency.png",
    };
    for (const char* name : members) {
        const auto member = pack.extract(name);
        // Has to stop the test, since the next check dereferences the optional.
        ASSERT_TRUE(member.has_value()) << name;
        EXPECT_FALSE(member->empty()) << name;
    }
}
