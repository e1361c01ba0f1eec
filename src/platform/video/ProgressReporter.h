#pragma once

#include "platform/os/Clock.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Progress of long frame-by-frame work on a terminal: a bar with percentage, frames done, speed
// and estimated time left, redrawn in place. When the stream is not a terminal (a log file),
// it writes a plain line at every tenth instead, so logs stay readable.

namespace vorna::video {

// "[#########...........]  45%  450/1000 frames  29.8 fps  ETA 0:18"
std::string formatProgress(std::int64_t done, std::int64_t total, double elapsedSeconds, int barWidth = 30);

// "0:07", "12:34", "1:02:03"; "--:--" for a negative or non-finite time.
std::string formatDuration(double seconds);

class ProgressReporter {
public:
    ProgressReporter(std::FILE* out, std::int64_t totalFrames, const os::Clock& clock);
    // Call after each frame; redraws at most five times a second.
    void update(std::int64_t framesDone);
    // Draws the final state and ends the line with the total time.
    void finish();

private:
    double elapsedSeconds() const;
    void draw(std::int64_t framesDone, bool final);

    std::FILE* out_;
    std::int64_t total_;
    const os::Clock& clock_;
    std::int64_t startCount_;
    bool terminal_;
    bool drawn_ = false;
    std::int64_t lastDrawCount_ = 0;
    int lastTenth_ = -1;
    std::int64_t lastDone_ = 0;
};

}  // namespace vorna::video
