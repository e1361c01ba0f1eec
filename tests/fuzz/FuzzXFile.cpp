// libFuzzer entry: the input is a text .X mesh file, parsed as the loading thread does.
#include "platform/mesh/XFileLoader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vorna::mesh::ParsedXFile parsed;
    std::string error;
    if (!vorna::mesh::parseXFile({data, size}, "fuzz.x", parsed, error) && error.empty())
        __builtin_trap();  // a refusal always says why
    return 0;
}
