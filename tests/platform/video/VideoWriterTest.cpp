/*
 * Writes short videos with VideoWriter and reads them back with the external tools ffprobe and
 * ffmpeg, so the result is judged by an independent reader. writeTwoSeconds produces the file,
 * probe turns its stream data into a map, and the first test also decodes a frame to compare
 * colours and orientation. Tests that need the tools use the VideoWriterFile fixture, which skips
 * them when either is absent; the error test runs without them.
 */
#include "platform/video/VideoWriter.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <vector>

using vorna::video::VideoError;
using vorna::video::VideoFormat;
using vorna::video::VideoWriter;

namespace {

bool haveTool(const char* name) { return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0; }

// Runs a shell command and returns its standard output. The exit status is not looked at, and a
// pipe that cannot be opened gives an empty string, so a failure shows up in the caller's checks
// on the content.
std::string capture(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    std::size_t got = 0;
    // Appending by count keeps zero bytes, which raw pixel data may contain.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    pclose(pipe);
    return output;
}

std::filesystem::path tempFile(const std::string& name)
{
    // The process id keeps test programs running at the same time from writing to the same file.
    return std::filesystem::path(testing::TempDir()) / (std::to_string(::getpid()) + "-" + name);
}

// Top half red, bottom half blue: a frame whose orientation survives the round trip.
std::vector<std::uint8_t> twoColourFrame(int width, int height)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
            // For 120 rows, rows 0 to 59 are red and 60 to 119 blue, so a flipped picture would
            // swap the two colours.
            p[0] = y < height / 2 ? 220 : 20;
            p[1] = 30;
            p[2] = y < height / 2 ? 20 : 200;
            p[3] = 255;
        }
    }
    return rgba;
}

// Two seconds of frames and a 440 Hz tone, the audio written a frame's worth at a time in
// blocks that do not match the encoder's frame size.
void writeTwoSeconds(const std::filesystem::path& file, const VideoFormat& format)
{
    VideoWriter writer(file, format);
    const auto frame = twoColourFrame(format.width, format.height);
    // This is an integer division, so the sample rate should be a multiple of the frame rate:
    // 44100 / 30 gives 1470, and 60 frames then carry 88200 samples, exactly two seconds.
    const int samplesPerFrame = format.sampleRate / format.fps;
    // Counts on across frames, so the tone has no jump in phase where one block ends and the next
    // begins.
    std::int64_t sample = 0;
    for (int i = 0; i < 2 * format.fps; ++i) {
        writer.writeFrame(frame);
        if (!format.audio)
            continue;
        std::vector<float> stereo;
        for (int s = 0; s < samplesPerFrame; ++s, ++sample) {
            const auto value = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(sample) / format.sampleRate));
            // The same value goes in twice, once for each interleaved stereo channel.
            stereo.push_back(value);
            stereo.push_back(value);
        }
        writer.writeAudio(stereo);
    }
    EXPECT_EQ(writer.framesWritten(), 2 * format.fps);
    writer.finish();
}

// ffprobe's "key=value" lines for each stream and the container, keyed by stream index.
std::map<std::string, std::string> probe(const std::filesystem::path& file)
{
    const std::string text = capture("ffprobe -v error -show_entries stream=index,codec_type,codec_name,width,height,"
                                     "sample_rate,channels:format=duration -of compact=p=0:nk=0 '" + file.string() + "'");
    std::map<std::string, std::string> fields;
    std::string line;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // A last line without a line feed moves the start to the end of the text, which ends the
        // loop.
        start = end == std::string::npos ? text.size() : end + 1;
        std::string prefix;
        std::size_t field = 0;
        while (field < line.size()) {
            const std::size_t bar = line.find('|', field);
            const std::string pair = line.substr(field, bar == std::string::npos ? std::string::npos : bar - field);
            field = bar == std::string::npos ? line.size() : bar + 1;
            const std::size_t equals = pair.find('=');
            if (equals == std::string::npos)
                continue;
            const std::string key = pair.substr(0, equals);
            const std::string value = pair.substr(equals + 1);
            // The index has to come before the other fields of its line, as it sets their prefix:
            // "index=0|codec_type=video" is stored as "stream0.index" and "stream0.codec_type".
            // The container's line has no index, so its prefix stays empty.
            if (key == "index")
                prefix = "stream" + value + ".";
            fields[(key == "duration" ? "" : prefix) + key] = value;
        }
    }
    return fields;
}

// Skipping in SetUp keeps the test body from running, so the tests below can count on both tools.
class VideoWriterFile : public testing::Test {
protected:
    void SetUp() override
    {
        if (!haveTool("ffprobe") || !haveTool("ffmpeg"))
            GTEST_SKIP() << "ffprobe/ffmpeg are not installed (Debian package ffmpeg); cannot check the written file";
    }
};

}  // namespace

TEST_F(VideoWriterFile, TwoSecondsOfVideoAndSoundReadBack)
{
    const auto file = tempFile("two-seconds.mp4");
    const VideoFormat format{160, 120, 30, true, 44100};
    writeTwoSeconds(file, format);

    const auto fields = probe(file);
    // at() throws for a missing key, so an empty probe result fails the test instead of comparing
    // blanks.
    EXPECT_EQ(fields.at("stream0.codec_type"), "video");
    EXPECT_EQ(fields.at("stream0.codec_name"), "h264");
    EXPECT_EQ(fields.at("stream0.width"), "160");
    EXPECT_EQ(fields.at("stream0.height"), "120");
    EXPECT_EQ(fields.at("stream1.codec_type"), "audio");
    EXPECT_EQ(fields.at("stream1.codec_name"), "aac");
    EXPECT_EQ(fields.at("stream1.sample_rate"), "44100");
    EXPECT_EQ(fields.at("stream1.channels"), "2");
    EXPECT_FALSE(fields.contains("stream2.codec_type"));
    // Encoded sound comes in whole blocks, so the length need not be exactly two seconds.
    EXPECT_NEAR(std::stod(fields.at("duration")), 2.0, 0.1);

    // The decoded first frame keeps its colours and its top row on top.
    const std::string pixels = capture("ffmpeg -v error -i '" + file.string() +
                                       "' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
    // This has to be an assertion that stops the test, because the lookups below index into the
    // pixels unchecked.
    ASSERT_EQ(pixels.size(), 160u * 120u * 3u);
    const auto at = [&](int x, int y, int channel) {
        // Going through unsigned char keeps values above 127, such as 220, from turning negative
        // where char is signed.
        return static_cast<int>(static_cast<unsigned char>(pixels[static_cast<std::size_t>((y * 160 + x) * 3 + channel)]));
    };
    const int expected[2][3] = {{220, 30, 20}, {20, 30, 200}};
    for (int half = 0; half < 2; ++half) {
        // Rows 20 and 100 lie well away from the colour edge at row 60, where lossy coding may
        // blend the halves.
        const int y = half == 0 ? 20 : 100;
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(at(80, y, channel), expected[half][channel], 8) << "row " << y << " channel " << channel;
    }
    std::filesystem::remove(file);
}

TEST_F(VideoWriterFile, SilentVideoHasOnlyAVideoStream)
{
    const auto file = tempFile("silent.mp4");
    writeTwoSeconds(file, VideoFormat{64, 64, 25, false, 44100});
    const auto fields = probe(file);
    EXPECT_EQ(fields.at("stream0.codec_type"), "video");
    EXPECT_FALSE(fields.contains("stream1.codec_type"));
    EXPECT_NEAR(std::stod(fields.at("duration")), 2.0, 0.1);
    std::filesystem::remove(file);
}

TEST(VideoWriter, ErrorsNameTheFileAndTheProblem)
{
    // Passes only when the action throws a VideoError whose message contains the given part; an
    // exception of another type leaves the lambda and fails the test.
    const auto expectError = [](auto&& action, const std::string& part) {
        try {
            action();
            ADD_FAILURE() << "no error; expected one mentioning " << part;
        } catch (const VideoError& error) {
            EXPECT_NE(std::string(error.what()).find(part), std::string::npos) << error.what();
        }
    };
    expectError([] { VideoWriter("/nonexistent-folder/out.mp4", VideoFormat{64, 64, 30, true, 44100}); },
                "cannot write video '/nonexistent-folder/out.mp4': cannot create the file");
    expectError([] { VideoWriter(tempFile("odd.mp4"), VideoFormat{65, 64, 30, true, 44100}); },
                "the frame size must be even and positive, got 65x64");

    const auto file = tempFile("misuse.mp4");
    VideoWriter writer(file, VideoFormat{64, 64, 30, true, 44100});
    // One row is missing: 64 * 63 * 4 is 16128 bytes, while a full frame needs 64 * 64 * 4, or
    // 16384. The same writer is used again afterwards, so a refused call must leave it usable.
    expectError([&] { writer.writeFrame(std::vector<std::uint8_t>(64 * 63 * 4)); },
                "a frame has 16128 bytes, expected 16384 for 64x64 RGBA");
    expectError([&] { writer.writeAudio(std::vector<float>(3)); }, "an even number of samples, got 3");
    writer.finish();
    // This frame has the right size, so the finished state is the one thing left to object to.
    expectError([&] { writer.writeFrame(twoColourFrame(64, 64)); }, "already finished");
    std::filesystem::remove(file);
}
