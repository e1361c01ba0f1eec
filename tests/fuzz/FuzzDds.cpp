// libFuzzer entry: the input is a DirectDraw Surface file.
#include "platform/image/DdsReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    const auto image = vorna::image::readDds({data, size}, error);
    if (!image && error.empty())
        __builtin_trap();  // a refusal always says why
    return 0;
}
