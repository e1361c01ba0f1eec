// libFuzzer entry: the input is the text of a settings file.
#include "app/SavedSettings.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vorna::ParsedSavedSettings parsed = vorna::parseSavedSettings(text);
    // Whatever a file gives must survive being saved and read again unchanged: a save never
    // writes something the next start refuses.
    const vorna::ParsedSavedSettings again = vorna::parseSavedSettings(vorna::formatSavedSettings(parsed.settings));
    if (!again.usable || !again.problems.empty() || !(again.settings == parsed.settings))
        __builtin_trap();
    return 0;
}
