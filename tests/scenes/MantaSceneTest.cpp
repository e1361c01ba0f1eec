/*
 * Tests the manta scene in two ways. The first test starts the engine inside the test process,
 * finds the scene and reads its cloud data before and after a frame. The second runs the built
 * program as a child process and judges the screenshots it writes by their brightness.
 */
#include "Pixels.h"
#include "ShowPack.h"
#include "TestFiles.h"
#include "engine/DemoSystem.h"
#include "platform/image/ImageDecoder.h"
#include "scenes/MantaScene.h"
#include "scenes/SceneFactory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace vorna;

namespace {
class MantaSceneTest : public ::testing::Test {
protected:
    // The final 0 keeps a driver already set in the environment. The child process inherits the
    // setting.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
};

}  // namespace

TEST_F(MantaSceneTest, CloudsFillTheirBoxAndBreatheWithinTheirSizeRange)
{
    os::ManualClock clock;
    DemoSystem system(clock, 10.0f);
    system.setSceneFactory(createScene);
    ASSERT_EQ(system.startEngine(test::hiddenEngineSettings(160, 120), test::showPackBytes()), 0) << system.lastError();

    MantaScene* manta = nullptr;
    for (std::size_t i = 0; i < system.sceneManager()->size(); ++i) {
        // Keeps the first match; dynamic_cast gives null for scenes of another type.
        manta = manta != nullptr ? manta : dynamic_cast<MantaScene*>(&system.sceneManager()->scene(i));
    }
    ASSERT_NE(manta, nullptr);

    const std::vector<float>& centres = manta->cloudCentres();
    ASSERT_EQ(centres.size(), 4u * MantaScene::particleCount);
    for (std::size_t i = 0; i < centres.size(); i += 4) {
        EXPECT_GT(centres[i], -8000.0f);
        EXPECT_LT(centres[i], 8000.0f);
        EXPECT_GE(centres[i + 1], 4000.0f);
        EXPECT_LT(centres[i + 1], 8000.0f);
        EXPECT_GT(centres[i + 2], 1300.0f);
        EXPECT_LT(centres[i + 2], 5300.0f);
    }
    // Positions are checked straight after loading, but sizes and fades are read once a frame has
    // run.
    system.frame();
    for (float size : manta->cloudSizes()) {
        EXPECT_GE(size, 400.0f);
        EXPECT_LE(size, 1200.0f);
    }
    for (float fade : manta->cloudFades()) {
        EXPECT_GE(fade, 0.0f);
        EXPECT_LE(fade, 1.0f);
    }
}

TEST_F(MantaSceneTest, ScreenshotsShowTheSceneAndTheGrowingLogo)
{
    // The process id keeps test runs going on at the same time out of each other's files.
    const auto dir = std::filesystem::path(testing::TempDir()) / ("vorna-manta-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Changing directory first makes the relative picture and log names land there, and && turns a
    // failed cd into a failed command.
    const std::string command = "cd '" + dir.string() + "' && '" VORNA_PROGRAM
                                "' --no-music --size 320x240 --screenshot 6=b6.png --screenshot 20=b20.png "
                                "--screenshot 36=b36.png > log.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << (dir / "log.txt");

    std::vector<image::Image> shots;
    for (const char* name : {"b6.png", "b20.png", "b36.png"}) {
        std::string error;
        auto decoded = image::decodeImage(test::readBytes(dir / name), error);
        ASSERT_TRUE(decoded.has_value()) << name << ": " << error;
        shots.push_back(std::move(*decoded));
    }
    for (const image::Image& shot : shots) {
        // The band between the letterbox bars holds a lit picture.
        EXPECT_GT(test::meanBrightness(shot, 0.0, 0.2, 1.0, 0.8), 20.0);
    }
    // The logo sits low on the right from beat 4 + 8 pi on.
    const double logoAt20 = test::meanBrightness(shots[1], 0.62, 0.62, 0.9, 0.74);
    // 4 + 8 pi is about 29.1, so the shot at 20 comes before the logo and the one at 36 after it.
    const double logoAt36 = test::meanBrightness(shots[2], 0.62, 0.62, 0.9, 0.74);
    EXPECT_GT(logoAt36, logoAt20 + 10.0);
    // Not reached after a fatal failure, so the log and pictures then stay for inspection.
    std::filesystem::remove_all(dir);
}
