#include "engine/DemoSystem.h"
#include "pack/ResourcePack.h"
#include "platform/os/MessageBox.h"
#include "scenes/MantaScene.h"
#include "scenes/MushroomScene.h"

#include "HiddenDevice.h"
#include "SceneWorld.h"
#include "ShowPack.h"
#include "TestPack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace vorna;

// A failed load says what failed: a scene loaded from a pack of its own members with one of them
// broken or left out.

namespace {

using Members = std::vector<std::pair<std::string, std::string>>;

// Everything the manta scene loads before and including its clouds' sprite.
const std::initializer_list<const char*> mantaMembers = {"planarsky_fx.cpp", "manta_fx.cpp", "group_fx.cpp",
                                                         "particle_fx.cpp",  "manta01.X",    "moonsky.png",
                                                         "moonshine.png",    "mobi3.png",    "transparency.png"};
// Everything the mushroom scene loads.
const std::initializer_list<const char*> mushroomMembers = {"genericsky_fx.cpp", "thinline_fx.cpp", "mushy_fx.cpp",
                                                            "particle_fx.cpp",   "mushroom3.X",     "cylinder2.x",
                                                            "cloudnormal.dds",   "stars-1.jpg",     "partistar.png"};

// A pass the effect compiler refuses.
constexpr const char* brokenSky = "technique Sky { pass P0 { VertexShader = compile vs_3_0 NoSuchShader(); } }";

// The scene's members as the show's pack holds them, with `replaced` swapped for the given text or,
// when the text is empty, left out.
Members packWith(std::initializer_list<const char*> sceneMembers, const std::string& replaced, const std::string& text)
{
    pack::ResourcePack show;
    show.load(test::showPackBytes());
    Members members;
    for (const std::string name : sceneMembers) {
        if (name == replaced) {
            if (!text.empty()) {
                members.emplace_back(name, text);
            }
            continue;
        }
        const std::optional<std::vector<std::uint8_t>> member = show.extract(name);
        EXPECT_TRUE(member.has_value()) << name << " is not in the show's pack";
        if (member) {
            members.emplace_back(name, std::string(member->begin(), member->end()));
        }
    }
    return members;
}

// What a person reads: the effect named once, then the compiler's first line.
const std::string brokenSkyError =
    "effect \"planarsky_fx.cpp\" failed to compile: line 1: technique 'Sky' pass 'P0' "
    "needs both a vertex and a pixel shader";

class SceneLoadErrorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        os::setMessageBoxMode(os::MessageBoxMode::Console);
    }
};

}  // namespace

TEST_F(SceneLoadErrorsTest, TheSceneNamesWhatItCouldNotLoad)
{
    std::string error;
    const std::unique_ptr<gfx::Device> device = test::createHiddenDevice(64, 48, error);
    ASSERT_NE(device, nullptr) << error;

    struct Case {
        std::string member;
        std::string text;  // empty: the member is missing
        int code;
        std::string message;
    };
    const Case cases[] = {
        {"planarsky_fx.cpp", brokenSky, LoadError::effectFailed, brokenSkyError},
        {"transparency.png", "", Scene::loadFailed,
         "particle system \"transparency.png\" has no sprite: the texture is missing from the data pack or cannot "
         "be read"},
    };
    for (const Case& c : cases) {
        const Members members = packWith(mantaMembers, c.member, c.text);
        pack::ResourcePack pack;
        pack.load(makeTestPack(members));
        const test::SceneWorld world(*device, pack, 64, 48);
        MantaScene scene;
        const LoadResult loaded = scene.load(world.context());
        ASSERT_FALSE(loaded.ok()) << c.member;
        EXPECT_EQ(loaded.code(), c.code) << c.member;
        EXPECT_EQ(loaded.error().describe(), c.message);
    }
}

// A scene reads the pack of the context it is handed and no other, whichever pack was made first.
TEST_F(SceneLoadErrorsTest, ASceneReadsOnlyThePackOfItsContext)
{
    std::string error;
    const std::unique_ptr<gfx::Device> device = test::createHiddenDevice(64, 48, error);
    ASSERT_NE(device, nullptr) << error;
    pack::ResourcePack whole;
    whole.load(test::showPackBytes());
    pack::ResourcePack broken;
    broken.load(makeTestPack(packWith(mantaMembers, "planarsky_fx.cpp", brokenSky)));
    const test::SceneWorld world(*device, broken, 64, 48);
    MantaScene scene;
    const LoadResult loaded = scene.load(world.context());
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().describe(), brokenSkyError);
}

TEST_F(SceneLoadErrorsTest, TheEngineStartSaysWhichSceneFailedAndWhy)
{
    os::ManualClock clock;
    DemoSystem system(clock, 0.0f);
    system.setSceneFactory([](timeline::SceneId id) -> std::unique_ptr<Scene> {
        return id == timeline::SceneId::Manta ? std::make_unique<MantaScene>() : nullptr;
    });
    EXPECT_EQ(system.startEngine(test::hiddenEngineSettings(160, 120),
                                 makeTestPack(packWith(mantaMembers, "planarsky_fx.cpp", brokenSky))),
              6);
    ASSERT_NE(system.device(), nullptr) << system.lastError();
    EXPECT_EQ(system.lastError(), "the manta could not load: " + brokenSkyError);
}

TEST_F(SceneLoadErrorsTest, AMissingSpriteTheSceneCanDoWithoutDoesNotFailItsLoad)
{
    std::string error;
    const std::unique_ptr<gfx::Device> device = test::createHiddenDevice(64, 48, error);
    ASSERT_NE(device, nullptr) << error;
    pack::ResourcePack pack;
    pack.load(makeTestPack(packWith(mushroomMembers, "partistar.png", "")));
    const test::SceneWorld world(*device, pack, 64, 48);
    MushroomScene scene;
    const LoadResult loaded = scene.load(world.context());
    EXPECT_TRUE(loaded.ok()) << loaded.error().describe();
}
