/*
 * Creates a context on a hidden 16 by 16 window, measures it and drops its reference on return;
 * create fills in the error on failure.
 */
#include "platform/gfx/CapabilityProbe.h"

#include "platform/gfx/Context.h"

namespace vorna::gfx {

std::optional<Capabilities> probeCapabilities(std::string& error)
{
    ContextOptions options;
    options.width = 16;
    options.height = 16;
    options.visible = false;
    const std::shared_ptr<Context> context = Context::create(options, error);
    if (!context) {
        return std::nullopt;
    }
    return measureCapabilities(*context);
}

}  // namespace vorna::gfx
