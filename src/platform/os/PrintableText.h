#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorna::os {

// Text from outside (names inside an archive, values in a settings file) as it may be shown on
// a terminal: control characters, backslashes and bytes that are not UTF-8 become escapes
// (`\x1b`, `\r`, `\0`, `\\`), so the text can neither move the cursor, retitle the window nor
// forge a line, and text over maxBytes is cut at a character and ends with how long it was,
// e.g. `aaaa... (4096 bytes)`. Well-formed UTF-8 letters are kept.
std::string printableText(std::string_view text, std::size_t maxBytes = 200);

}  // namespace vorna::os
