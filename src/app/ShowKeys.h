#pragma once

#include "platform/os/EventPump.h"

#include <chrono>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

// The keyboard during the show: Escape ends it, Space pauses and resumes, Page Down and Page Up
// skip forward and back, Home starts over, the arrow keys move two debug values that are only
// printed. Keys count once the show is running; those pressed while it loads are ignored.

namespace vorna {

// What the keys ask of the show's playback, in the order they were pressed.
enum class ShowCommand { TogglePause, SkipForward, SkipBack, Restart };

class ShowKeys {
public:
    using Wait = std::function<void(std::chrono::milliseconds)>;

    // out receives the "slop: " and "bias: " lines. releaseMusic is empty when music is off.
    // wait pauses the thread; tests pass one that only records.
    ShowKeys(std::ostream& out, std::function<void()> releaseMusic, Wait wait = sleepFor);

    // End of engine start: both debug values start at 0.5 and keys begin to count.
    void startRunning();
    void handle(os::Key key);

    // The frame step also ends the show (end beat reached, a failed clear).
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    // The playback commands since the last call.
    std::vector<ShowCommand> takeCommands() { return std::exchange(commands_, {}); }
    bool running() const { return running_; }
    float slop() const { return slop_; }
    float bias() const { return bias_; }

    static constexpr std::chrono::milliseconds musicReleasePause{300};
    static constexpr float step = 0.03f;

private:
    static void sleepFor(std::chrono::milliseconds duration);
    // Moves a debug value and prints its new value.
    void adjust(const char* label, float& value, float delta);

    std::ostream& out_;
    std::function<void()> releaseMusic_;
    Wait wait_;
    bool running_ = false;
    bool quit_ = false;
    std::vector<ShowCommand> commands_;
    float slop_ = 0.0f;
    float bias_ = 0.0f;
};

}  // namespace vorna
