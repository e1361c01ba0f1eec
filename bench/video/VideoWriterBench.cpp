// How fast frames go into an MP4 at the sizes offline rendering uses, so the encoder's share of
// a render can be told apart from the renderer's. Usage: video_writer_bench [frames] [WxH]

#include "platform/os/Clock.h"
#include "platform/video/VideoWriter.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 120;
    int width = 1280;
    int height = 720;
    // Both numbers must be read: "1920x1080" gives 2 and goes on, while "1920" gives 1 and ends
    // with exit code 2.
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "video_writer_bench: size must be WxH, got '%s'\n", argv[2]);
        return 2;
    }
    // The process id keeps runs at the same time from writing to one file.
    const auto file = std::filesystem::temp_directory_path() / ("video-writer-bench-" + std::to_string(getpid()) + ".mp4");
    constexpr int fps = 60;
    constexpr int sampleRate = 44100;

    // A moving gradient with some detail: flat colour would flatter the encoder.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Sound for one picture: 44100 / 60 = 735 sample frames, times two channels, makes 1470
    // floats.
    std::vector<float> audio(static_cast<std::size_t>(sampleRate / fps) * 2);
    vorna::os::SteadyClock clock;
    // Started before the writer exists, so opening the encoder counts, as does filling the picture
    // and sound buffers for each frame.
    const std::int64_t start = clock.counter();
    try {
        vorna::video::VideoWriter writer(file, {width, height, fps, true, sampleRate});
        for (int f = 0; f < frames; ++f) {
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
                    // The casts wrap at 256, so column 300 of frame 0 holds 44. Adding f * 4 moves
                    // the red ramp four pixels left per frame.
                    p[0] = static_cast<std::uint8_t>(x + f * 4);
                    p[1] = static_cast<std::uint8_t>(y + f * 2);
                    p[2] = static_cast<std::uint8_t>((x ^ y) + f);
                    p[3] = 255;
                }
            }
            for (std::size_t i = 0; i < audio.size(); ++i)
                audio[i] = 0.3f * std::sin(static_cast<float>(f * static_cast<int>(audio.size()) + static_cast<int>(i)) * 0.01f);
            writer.writeFrame(rgba);
            writer.writeAudio(audio);
        }
        // Finishing comes before the clock is read and the file size is taken, so the closing work
        // is in the time and its bytes are in the size.
        writer.finish();
        const double seconds = static_cast<double>(clock.counter() - start) / static_cast<double>(clock.frequency());
        std::printf("%s %dx%d: %d frames in %.2f s, %.1f ms per frame (%.1f fps), %.0f KiB\n",
                    writer.videoEncoderName(), width, height, frames, seconds, 1000.0 * seconds / frames, frames / seconds,
                    static_cast<double>(std::filesystem::file_size(file)) / 1024.0);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "video_writer_bench: %s\n", error.what());
        return 1;
    }
    std::filesystem::remove(file);
    return 0;
}
