#include "platform/video/ProgressReporter.h"

#include "platform/os/Clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using vorna::video::formatDuration;
using vorna::video::formatProgress;

TEST(ProgressReporter, LineShowsBarPercentFramesSpeedAndEta)
{
    EXPECT_EQ(formatProgress(450, 1000, 15.0, 20), "[#########...........]  45%  450/1000 frames  30.0 fps  ETA 0:18");
    EXPECT_EQ(formatProgress(0, 1000, 0.0, 10), "[..........]   0%  0/1000 frames  0.0 fps  ETA --:--");
    EXPECT_EQ(formatProgress(1000, 1000, 50.0, 10), "[##########] 100%  1000/1000 frames  20.0 fps  ETA 0:00");
    // More frames than announced must not overflow the bar.
    EXPECT_EQ(formatProgress(1200, 1000, 60.0, 4), "[####] 100%  1200/1000 frames  20.0 fps  ETA 0:00");
}

TEST(ProgressReporter, Durations)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0.0, "0:00"}, {7.4, "0:07"}, {754.0, "12:34"}, {3723.0, "1:02:03"}, {-1.0, "--:--"}, {1.0 / 0.0, "--:--"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatDuration(c.seconds), c.text) << c.seconds;
}

TEST(ProgressReporter, LogFilesGetALineAtEveryTenth)
{
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    vorna::os::ManualClock clock;
    vorna::video::ProgressReporter reporter(log, 100, clock);
    for (int done = 1; done <= 100; ++done) {
        clock.advanceSeconds(0.1);
        reporter.update(done);
    }
    reporter.finish();

    std::rewind(log);
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, log))
        text += buffer;
    std::fclose(log);

    int lines = 0;
    for (const char c : text)
        lines += c == '\n';
    EXPECT_EQ(lines, 12) << text;  // the first frame, each further tenth, and the final line
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_NE(text.find(" 50%  50/100 frames  10.0 fps  ETA 0:05\n"), std::string::npos) << text;
    EXPECT_NE(text.find("100%  100/100 frames  10.0 fps  done in 0:10\n"), std::string::npos) << text;
}
