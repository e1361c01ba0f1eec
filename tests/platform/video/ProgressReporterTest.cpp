/*
 * Checks the progress text first as pure formatting, then as written by a ProgressReporter to a
 * plain file and to a pseudo-terminal. A ManualClock is advanced before each update, so speeds,
 * remaining times and the number of redraws are exact. Both reporter tests call finish before they
 * read the output back and count its line breaks.
 */
#include "platform/video/ProgressReporter.h"

#include "platform/os/Clock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>

using vorna::video::formatDuration;
using vorna::video::formatProgress;

TEST(ProgressReporter, LineShowsBarPercentFramesSpeedAndEta)
{
    // 450 frames in 15 s are 30 a second, so the remaining 550 take about 18 s; 45% of a 20-cell
    // bar is 9 cells.
    EXPECT_EQ(formatProgress(450, 1000, 15.0, 20), "[#########...........]  45%  450/1000 frames  30.0 fps  ETA 0:18");
    // With no frame done there is no speed to divide by, so the remaining time is shown as dashes.
    EXPECT_EQ(formatProgress(0, 1000, 0.0, 10), "[..........]   0%  0/1000 frames  0.0 fps  ETA --:--");
    EXPECT_EQ(formatProgress(1000, 1000, 50.0, 10), "[##########] 100%  1000/1000 frames  20.0 fps  ETA 0:00");
    // More frames than announced must not overflow the bar.
    EXPECT_EQ(formatProgress(1200, 1000, 60.0, 4), "[####] 100%  1200/1000 frames  20.0 fps  ETA 0:00");
}

TEST(ProgressReporter, Durations)
{
    // 3723 s is 1 hour, 2 minutes and 3 seconds; the hours field appears only when needed.
    // Negative and infinite values have no duration to show and give dashes.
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
        // At 0.1 s a frame, frame 50 comes at 5 s with 5 s left, which is the line looked for
        // below.
        clock.advanceSeconds(0.1);
        reporter.update(done);
    }
    reporter.finish();

    // A stream that was written to must be repositioned before it is read; this also goes back to
    // the first line.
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

TEST(ProgressReporter, TerminalsGetOneLineRedrawnAtMostFiveTimesASecond)
{
    int controller = -1;
    int terminal = -1;
    if (openpty(&controller, &terminal, nullptr, nullptr, nullptr) != 0)
        GTEST_SKIP() << "no pseudo-terminal available";
    // The stream takes over the terminal descriptor, so fclose closes both and only the controller
    // is closed by hand.
    std::FILE* out = fdopen(terminal, "w");
    ASSERT_NE(out, nullptr);
    {
        // The reporter is gone before its stream is closed.
        vorna::os::ManualClock clock;
        vorna::video::ProgressReporter reporter(out, 100, clock);
        for (int done = 1; done <= 100; ++done) {
            clock.advanceSeconds(0.05);  // 20 frames a second: every fourth frame is drawn
            reporter.update(done);
        }
        reporter.finish();
    }
    std::fclose(out);
    // Everything is written already: reading must never wait for more.
    fcntl(controller, F_SETFL, fcntl(controller, F_GETFL) | O_NONBLOCK);

    std::string text;
    char buffer[4096];
    // The loop ends on zero or on an error, since a drained pseudo-terminal whose other end is
    // closed may report either.
    for (ssize_t got; (got = read(controller, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    close(controller);

    int redraws = 0;
    int newlines = 0;
    for (const char c : text) {
        redraws += c == '\r' ? 1 : 0;
        newlines += c == '\n' ? 1 : 0;
    }
    // Frames 1, 5, 9, ... 97 (0.2 s apart), then the final line. The terminal turns the single
    // line feed into "\r\n", so one more carriage return shows up.
    EXPECT_EQ(redraws, 25 + 1 + 1) << text;
    EXPECT_EQ(newlines, 1) << text;
    EXPECT_NE(text.find("100%  100/100 frames  20.0 fps  done in 0:05"), std::string::npos) << text;
}
