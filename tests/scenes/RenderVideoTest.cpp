/*
 * Runs the program through the shell to render a two-beat clip, then has ffprobe, which must be on
 * the path, report the clip's streams and length.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Captures standard output only; the exit status is dropped, so a command that fails without
// printing gives an empty string.
std::string run(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) {
            output += buffer;
        }
        pclose(pipe);
    }
    return output;
}

}  // namespace

TEST(RenderVideo, WritesAPlayableVideoWithTheSoundtrack)
{
    const auto dir = std::filesystem::path(testing::TempDir()) / ("vorna-render-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string render = "cd '" + dir.string() + "' && '" VORNA_PROGRAM
                               "' --render clip.mp4 --start 4 --end 6 --fps 10 --size 320x240 > log.txt 2>&1";
    // A failure returns here, before the directory is removed, so log.txt stays readable.
    ASSERT_EQ(std::system(render.c_str()), 0) << "see " << (dir / "log.txt");

    const std::string streams = run("ffprobe -v error -show_entries stream=codec_type,codec_name,width,height "
                                    "-of csv=p=0 '" + (dir / "clip.mp4").string() + "'");
    EXPECT_NE(streams.find("h264,video,320,240"), std::string::npos) << streams;
    EXPECT_NE(streams.find("aac,audio"), std::string::npos) << streams;
    // Beats 4 to 6 last 2 * 60 / 125 = 0.96 seconds; empty output is read as 0 because stod would
    // throw on it.
    const std::string duration =
        run("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + (dir / "clip.mp4").string() + "'");
    // Two beats at 125 per minute.
    EXPECT_NEAR(std::stod(duration.empty() ? "0" : duration), 0.96, 0.1) << duration;
    std::filesystem::remove_all(dir);
}
