/*
 * Forms a span over the bytes between two linked symbols, in place; equal addresses give an empty
 * span.
 */
#include "platform/os/EmbeddedResource.h"

extern "C" const std::uint8_t vorna_embedded_resource_begin[];
extern "C" const std::uint8_t vorna_embedded_resource_end[];

namespace vorna::os {

std::span<const std::uint8_t> embeddedResource()
{
    return {vorna_embedded_resource_begin, vorna_embedded_resource_end};
}

}  // namespace vorna::os
