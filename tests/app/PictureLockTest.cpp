// The show's pictures are locked: small frames of the program at beats over every scene window
// are committed beside this test, and the program must draw them again to within one level per
// channel. A change meant to alter the art rewrites them with scripts/update-picture-lock.sh in
// the same commit; any other change of a locked pixel fails here.

#include "TestFiles.h"
#include "platform/image/ImageDecoder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Beats over all nine windows (and the empty frame before the first), each window at its start,
// inside and near its end, so the crossfades, flickers and drifting parts are all in the lock.
constexpr int lockedBeats[] = {2,   6,   15,  27,  38,  46,  60,  77,  95,  112, 120, 140, 160,
                               176, 184, 192, 200, 210, 230, 250, 270, 280, 295, 310, 318, 324,
                               340, 356, 372, 380, 392, 404, 412, 440, 469, 490, 510, 530};

// The soundtrack brightens the grain with its level; the lock leaves it out, so a new soundtrack
// does not move the pictures. Float targets are named so a changed default cannot either.
constexpr const char* lockOptions = "--size 160x90 --aspect 16:9 --no-music --float-targets --msaa 0";

std::string frameName(int beat)
{
    char name[32];
    std::snprintf(name, sizeof name, "beat-%03d.png", beat);
    return name;
}

// The program's frames at every locked beat in one run, written into `dir`.
void renderLockedFrames(const fs::path& dir)
{
    fs::create_directories(dir);
    std::string command = "cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen '" +
                          std::string(VORNA_PROGRAM) + "' " + lockOptions;
    for (int beat : lockedBeats) {
        command += " --screenshot " + std::to_string(beat) + "=" + frameName(beat);
    }
    command += " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the program failed to draw the locked frames: " << vorna::test::readText(dir / "stderr.txt");
}

vorna::image::Image decodeFrame(const fs::path& path)
{
    std::string error;
    std::optional<vorna::image::Image> picture = vorna::image::decodeImage(vorna::test::readBytes(path), error);
    if (!picture) {
        ADD_FAILURE() << path << ": " << error;
        return {};
    }
    return *picture;
}

struct Difference {
    std::size_t pixels = 0;  // pixels with a channel more than one level off
    std::uint32_t firstX = 0;
    std::uint32_t firstY = 0;
    int largest = 0;  // the largest difference of any channel, in levels
};

Difference compareFrames(const vorna::image::Image& drawn, const vorna::image::Image& locked)
{
    Difference difference;
    const std::vector<std::uint8_t>& a = drawn.levels.front().data;
    const std::vector<std::uint8_t>& b = locked.levels.front().data;
    for (std::size_t pixel = 0; pixel * 4 < a.size(); ++pixel) {
        int worst = 0;
        for (std::size_t channel = 0; channel < 3; ++channel) {
            worst = std::max(worst, std::abs(int(a[pixel * 4 + channel]) - int(b[pixel * 4 + channel])));
        }
        if (worst > 1 && difference.pixels++ == 0) {
            difference.firstX = static_cast<std::uint32_t>(pixel % drawn.width());
            difference.firstY = static_cast<std::uint32_t>(pixel / drawn.width());
        }
        difference.largest = std::max(difference.largest, worst);
    }
    return difference;
}

}  // namespace

TEST(PictureLock, EveryLockedFrameIsDrawnAgain)
{
    const fs::path lockDir = VORNA_PICTURE_LOCK_DIR;
    const char* update = std::getenv("VORNA_UPDATE_PICTURE_LOCK");
    if (update != nullptr && std::string(update) == "1") {
        for (const fs::directory_entry& entry : fs::directory_iterator(lockDir)) {
            if (entry.path().extension() == ".png")
                fs::remove(entry.path());
        }
        renderLockedFrames(lockDir);
        fs::remove(lockDir / "stdout.txt");
        fs::remove(lockDir / "stderr.txt");
        GTEST_SKIP() << "the locked frames were drawn anew into " << lockDir;
    }

    // Kept after a failure, so the frames that moved can be looked at beside the locked ones.
    const fs::path drawnDir = fs::path(testing::TempDir()) / ("vorna-picture-lock-" + std::to_string(::getpid()));
    renderLockedFrames(drawnDir);
    bool allMatch = true;
    for (int beat : lockedBeats) {
        SCOPED_TRACE("beat " + std::to_string(beat));
        const fs::path lockedPath = lockDir / frameName(beat);
        ASSERT_TRUE(fs::exists(lockedPath)) << lockedPath << " is missing: run scripts/update-picture-lock.sh";
        const vorna::image::Image locked = decodeFrame(lockedPath);
        const vorna::image::Image drawn = decodeFrame(drawnDir / frameName(beat));
        ASSERT_FALSE(locked.levels.empty() || drawn.levels.empty());
        ASSERT_EQ(drawn.width(), locked.width());
        ASSERT_EQ(drawn.height(), locked.height());
        const Difference difference = compareFrames(drawn, locked);
        EXPECT_EQ(difference.pixels, 0u) << "first at (" << difference.firstX << ", " << difference.firstY
                                         << "), up to " << difference.largest << " levels; drawn frame in "
                                         << drawnDir / frameName(beat);
        allMatch = allMatch && difference.pixels == 0;
    }
    if (allMatch)
        fs::remove_all(drawnDir);
}
