// libFuzzer entry: the input is the source of an effect file.
#include "platform/fx/EffectDescription.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string source(reinterpret_cast<const char*>(data), size);
    vorna::fx::EffectDescription description;
    std::string error;
    if (vorna::fx::parseEffect(source, description, error)) {
        // The shader compiler gets the source with the effect syntax blanked out, lines in place.
        if (std::count(description.hlsl.begin(), description.hlsl.end(), '\n') !=
            std::count(source.begin(), source.end(), '\n'))
            __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
