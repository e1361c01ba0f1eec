/*
 * Handles one event or draws one frame per turn, with the quit check ahead of both, so a key that
 * requests quitting prevents another frame.
 */
#include "app/MessageLoop.h"

namespace vorna {

void runMessageLoop(const MessageLoop& loop)
{
    while (!loop.quitRequested()) {
        os::Event event;
        if (!loop.poll(event)) {
            loop.frame();
            continue;
        }
        if (event.type == os::Event::Type::Quit)
            return;
        loop.keyDown(event.key);
    }
}

}  // namespace vorna
