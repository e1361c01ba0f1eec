#pragma once

#include "platform/gfx/Device.h"

namespace vorna {

// Switches fixed-function lighting for code that has no device at hand. The first helper made
// becomes the process-wide one until it is destroyed.
class RenderStateHelper {
public:
    explicit RenderStateHelper(gfx::Device& device);
    ~RenderStateHelper();
    RenderStateHelper(const RenderStateHelper&) = delete;
    RenderStateHelper& operator=(const RenderStateHelper&) = delete;

    static RenderStateHelper* instance();
    void setLighting(bool enabled);

private:
    gfx::Device& device_;
};

}  // namespace vorna
