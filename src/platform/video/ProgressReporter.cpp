/*
 * Formats progress lines and decides when to write them. update() stores the count, then throttles
 * by clock time on a terminal or by completed tenths elsewhere; finish() skips the throttle and
 * draws the last stored count. Both go through draw(), which measures time from the clock reading
 * taken at construction.
 */
#include "platform/video/ProgressReporter.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace vorna::video {

std::string formatDuration(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0.0)
        return "--:--";
    // Rounding comes before splitting into fields, so 59.6 s gives 1:00 and not 0:60.
    const auto whole = static_cast<long long>(std::llround(seconds));
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

std::string formatProgress(std::int64_t done, std::int64_t total, double elapsedSeconds, int barWidth)
{
    // A total of zero or less counts as complete, which also avoids dividing by zero.
    const double fraction = total > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0) : 1.0;
    // Truncated, so the bar fills only at the end: 999 of 1000 at width 30 gives 29 marks, and
    // 99%.
    const int filled = static_cast<int>(fraction * barWidth);
    std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(barWidth - filled), '.') + "]";

    const double fps = elapsedSeconds > 0.0 ? static_cast<double>(done) / elapsedSeconds : 0.0;
    // 450 of 1000 frames in 15 s is 30 fps, so 550 / 30 = 18.3 s remain. Without a speed yet, -1
    // makes formatDuration print --:--.
    const double remaining = fps > 0.0 ? static_cast<double>(std::max<std::int64_t>(total - done, 0)) / fps : -1.0;
    char text[128];
    std::snprintf(text, sizeof text, " %3d%%  %lld/%lld frames  %.1f fps  ETA %s",
                  static_cast<int>(fraction * 100.0), static_cast<long long>(done), static_cast<long long>(total), fps,
                  formatDuration(remaining).c_str());
    return line + text;
}

ProgressReporter::ProgressReporter(std::FILE* out, std::int64_t totalFrames, const os::Clock& clock)
    : out_(out), total_(totalFrames), clock_(clock), startCount_(clock.counter()), terminal_(isatty(fileno(out)) != 0)
{
}

double ProgressReporter::elapsedSeconds() const
{
    return static_cast<double>(clock_.counter() - startCount_) / static_cast<double>(clock_.frequency());
}

void ProgressReporter::update(std::int64_t framesDone)
{
    // Stored before any early return, so that finish() reports frames whose redraw was skipped.
    lastDone_ = framesDone;
    if (terminal_) {
        // Whole clock counts, so that the pace does not depend on rounding.
        const std::int64_t now = clock_.counter();
        // At nanosecond counts the gap is 200,000,000; drawn_ lets the first call through.
        if (drawn_ && now - lastDrawCount_ < clock_.frequency() / 5)
            return;
        drawn_ = true;
        lastDrawCount_ = now;
        draw(framesDone, false);
    } else {
        // With 1000 frames, 99 gives tenth 0 and 100 gives 1. lastTenth_ starts at -1, so the
        // first call always writes a line.
        const int tenth = total_ > 0 ? static_cast<int>(framesDone * 10 / total_) : 10;
        if (tenth == lastTenth_)
            return;
        lastTenth_ = tenth;
        draw(framesDone, false);
    }
}

void ProgressReporter::finish() { draw(lastDone_, true); }

void ProgressReporter::draw(std::int64_t framesDone, bool final)
{
    const double elapsed = elapsedSeconds();
    std::string line = formatProgress(framesDone, total_, elapsed);
    if (final)
        line = line.substr(0, line.rfind("  ETA")) + "  done in " + formatDuration(elapsed);
    // \x1b[K clears what a longer previous line left behind.
    if (terminal_)
        std::fprintf(out_, "\r%s\x1b[K%s", line.c_str(), final ? "\n" : "");
    else
        std::fprintf(out_, "%s\n", line.c_str());
    // A line redrawn in place has no newline, so a buffered stream could hold it back.
    std::fflush(out_);
}

}  // namespace vorna::video
