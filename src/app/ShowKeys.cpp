/*
 * Turns key presses into state the caller polls: a quit flag that stays set, a queue of playback
 * commands and two printed numbers. Presses change nothing until startRunning has been called.
 * takeCommands empties the queue, so a press is handed over once.
 */
#include "app/ShowKeys.h"

#include <thread>
#include <utility>

namespace vorna {

ShowKeys::ShowKeys(std::ostream& out, std::function<void()> releaseMusic, Wait wait)
    : out_(out), releaseMusic_(std::move(releaseMusic)), wait_(std::move(wait))
{
}

void ShowKeys::sleepFor(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

void ShowKeys::startRunning()
{
    slop_ = 0.5f;
    bias_ = 0.5f;
    running_ = true;
}

void ShowKeys::adjust(const char* label, float& value, float delta)
{
    value += delta;
    // Flushed so the line shows at once, even when the stream is buffered.
    out_ << label << value << '\n' << std::flush;
}

void ShowKeys::handle(os::Key key)
{
    if (!running_)
        return;
    switch (key) {
    case os::Key::Escape:
        // The sound device gets a moment to fall silent before the teardown.
        if (releaseMusic_) {
            // Both calls run inside handle, so with the default wait Escape blocks its caller for
            // 300 ms before quit_ is set.
            releaseMusic_();
            wait_(musicReleasePause);
        }
        quit_ = true;
        break;
    case os::Key::Left:
        // Left raises and Right lowers: from 0.5, one Left prints 0.53.
        adjust("slop: ", slop_, step);
        break;
    case os::Key::Right:
        adjust("slop: ", slop_, -step);
        break;
    case os::Key::Up:
        adjust("bias: ", bias_, step);
        break;
    case os::Key::Down:
        adjust("bias: ", bias_, -step);
        break;
    case os::Key::Space:
        commands_.push_back(ShowCommand::TogglePause);
        break;
    case os::Key::PageDown:
        commands_.push_back(ShowCommand::SkipForward);
        break;
    case os::Key::PageUp:
        commands_.push_back(ShowCommand::SkipBack);
        break;
    case os::Key::Home:
        commands_.push_back(ShowCommand::Restart);
        break;
    case os::Key::Other:
        break;
    }
}

}  // namespace vorna
