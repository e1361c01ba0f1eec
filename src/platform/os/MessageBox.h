#pragma once

#include <string_view>

// A message the user must see: a modal box with an OK button when a display is available, and
// always a line "caption: text" on standard error, so that logs keep it too.

namespace vorna::os {

enum class MessageBoxMode {
    Automatic,  // a box when a display answers, else standard error only
    Console,    // standard error only: for offline work, which must never wait for a click
};

void setMessageBoxMode(MessageBoxMode mode);
MessageBoxMode messageBoxMode();

// Returns after the user has closed the box.
void showMessageBox(std::string_view text, std::string_view caption);

}  // namespace vorna::os
