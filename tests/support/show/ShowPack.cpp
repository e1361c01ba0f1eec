/*
 * Supplies the pack's bytes from the path compiled in as VORNA_PACK_FILE, and settings for silent
 * engine runs without a window.
 */
#include "ShowPack.h"

#include "TestFiles.h"

namespace vorna::test {

std::vector<std::uint8_t> showPackBytes() { return readBytes(VORNA_PACK_FILE); }

EngineSettings hiddenEngineSettings(std::uint32_t width, std::uint32_t height)
{
    EngineSettings settings;
    settings.width = width;
    settings.height = height;
    settings.music = false;
    settings.visible = false;
    return settings;
}

}  // namespace vorna::test
