// Every scene sets its effects' parameters, textures and techniques by name, and a name the
// effect does not declare is dropped without a word: a misspelt one draws a wrong picture and no
// image test need notice. In the GL debug mode the program reports each such name on standard
// error, so playing every scene in that mode has to leave those reports out.

#include "scene/Timeline.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of `text` that report an effect name.
std::string nameReports(const std::string& text)
{
    std::string reports;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("vorna: effect \"") && line.find("\" has no ") != std::string::npos) {
            reports += line + "\n";
        }
    }
    return reports;
}

}  // namespace

TEST(SceneEffectNames, EverySceneSetsOnlyNamesItsEffectsDeclare)
{
    using namespace vorna::timeline;
    // Five beats spread over each scene's window: scenes change what they draw as they go.
    std::string screenshots;
    for (const Window& window : runningOrder) {
        const float start = window.start + scheduleOffset;
        const float end = std::min(window.end + scheduleOffset, endOfShow);
        for (const float at : {0.05f, 0.25f, 0.5f, 0.75f, 0.95f}) {
            const int beat = static_cast<int>(start + (end - start) * at);
            screenshots += " --screenshot " + std::to_string(beat) + "=" + std::to_string(beat) + ".png";
        }
    }
    const auto dir = std::filesystem::path(testing::TempDir()) / ("vorna-effect-names-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string command =
        "cd '" + dir.string() +
        "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen VORNA_GL_DEBUG=1 '" VORNA_PROGRAM
        "' --size 160x90 --no-music" +
        screenshots + " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    const std::string err = readFile(dir / "stderr.txt");
    std::filesystem::remove_all(dir);

    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << err;
    EXPECT_EQ(nameReports(err), "");
}
