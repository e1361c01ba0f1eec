#pragma once

// The window-system events the show reacts to, taken from SDL's queue without waiting. SDL's
// video subsystem must be initialised; every other event is consumed and dropped.

namespace vorna::os {

enum class Key { Escape, Left, Right, Up, Down, Space, PageUp, PageDown, Home, Other };

struct Event {
    enum class Type { Quit, KeyDown };
    Type type = Type::Quit;
    Key key = Key::Other;  // for KeyDown
};

// Returns false at once when no event of interest is waiting. Closing the last window arrives
// as Quit; held keys repeat as further KeyDown events.
bool pollEvent(Event& event);

}  // namespace vorna::os
