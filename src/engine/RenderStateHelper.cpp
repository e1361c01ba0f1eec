/*
 * Sets a device's lighting state and keeps the shared pointer to the first helper.
 */
#include "engine/RenderStateHelper.h"

namespace vorna {

namespace {
RenderStateHelper* sharedHelper = nullptr;
}

RenderStateHelper::RenderStateHelper(gfx::Device& device) : device_(device)
{
    if (sharedHelper == nullptr) {
        sharedHelper = this;
    }
}

RenderStateHelper::~RenderStateHelper()
{
    // Another living helper does not move up; instance() stays null until a new one is
    // constructed.
    if (sharedHelper == this) {
        sharedHelper = nullptr;
    }
}

RenderStateHelper* RenderStateHelper::instance() { return sharedHelper; }

void RenderStateHelper::setLighting(bool enabled) { device_.setRenderState(gfx::RenderState::Lighting, enabled ? 1U : 0U); }

}  // namespace vorna
