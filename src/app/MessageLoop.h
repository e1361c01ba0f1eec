#pragma once

#include "platform/os/EventPump.h"

#include <functional>

namespace vorna {

struct MessageLoop {
    std::function<bool(os::Event&)> poll;  // os::pollEvent in the program
    std::function<void(os::Key)> keyDown;
    std::function<void()> frame;
    std::function<bool()> quitRequested;
};

// Runs the show: every waiting event is handled before anything is drawn, and one frame is
// drawn whenever none is waiting. Ends when quitRequested turns true (checked after every
// event and every frame) or a Quit event arrives.
void runMessageLoop(const MessageLoop& loop);

}  // namespace vorna
