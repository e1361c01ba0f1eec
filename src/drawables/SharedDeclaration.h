#pragma once

#include "platform/gfx/Device.h"

#include <cstdint>
#include <memory>

namespace vorna {

// One vertex declaration shared by every drawable of a kind: the first one creates it, each
// holds a reference, and it goes away with the last of them. A new device gets its own.
class SharedDeclaration {
public:
    explicit SharedDeclaration(gfx::VertexLayout layout) : layout_(std::move(layout)) {}

    // Null when the device cannot create it.
    gfx::VertexDeclarationPtr acquire(gfx::Device& device);

private:
    gfx::VertexLayout layout_;
    std::weak_ptr<gfx::VertexDeclaration> declaration_;
    std::uint64_t deviceSerial_ = 0;
};

}  // namespace vorna
