/*
 * Hands out one vertex declaration while some holder keeps it alive, creating another once it has
 * expired or the device serial differs.
 */
#include "drawables/SharedDeclaration.h"

namespace vorna {

gfx::VertexDeclarationPtr SharedDeclaration::acquire(gfx::Device& device)
{
    gfx::VertexDeclarationPtr declaration = declaration_.lock();
    if (declaration && deviceSerial_ == device.serial()) {
        return declaration;
    }
    declaration = device.createVertexDeclaration(layout_);
    declaration_ = declaration;
    deviceSerial_ = device.serial();
    return declaration;
}

}  // namespace vorna
