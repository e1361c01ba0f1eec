#include "platform/gfx/Capabilities.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/FormatInfo.h"

#include <algorithm>
#include <array>

namespace vorna::gfx {

namespace {

// The sample counts the driver offers for renderbuffers of a format, highest first. Read into a
// buffer of fixed length: WebGL 2 has no GL_NUM_SAMPLE_COUNTS query (it raises INVALID_ENUM), and
// GL fills only as many entries as there are counts.
std::vector<std::uint32_t> renderbufferSampleCounts(GLenum internalFormat)
{
    std::array<GLint, 16> samples{};
    glGetInternalformativ(GL_RENDERBUFFER, internalFormat, GL_SAMPLES, static_cast<GLsizei>(samples.size()),
                          samples.data());
    std::vector<std::uint32_t> counts;
    for (const GLint value : samples) {
        if (value >= 2) {
            counts.push_back(static_cast<std::uint32_t>(value));
        }
    }
    std::sort(counts.rbegin(), counts.rend());
    return counts;
}

std::uint32_t integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return static_cast<std::uint32_t>(std::max(value, 0));
}

}  // namespace

Capabilities measureCapabilities(const Context& context)
{
    Capabilities caps;
    // The back buffer's colour and depth buffers share one sample count.
    const std::vector<std::uint32_t> colour = renderbufferSampleCounts(formatInfo(Format::X8R8G8B8).internalFormat);
    const std::vector<std::uint32_t> depth = renderbufferSampleCounts(formatInfo(Format::D24S8).internalFormat);
    for (const std::uint32_t samples : colour) {
        if (std::find(depth.begin(), depth.end(), samples) != depth.end()) {
            caps.sampleCounts.push_back(samples);
        }
    }
    caps.maxMultisample = caps.sampleCounts.empty() ? 0 : caps.sampleCounts.front();
    caps.floatRenderTargets = context.hasFloatTargets();
    caps.s3tc = context.hasS3tc();
    caps.maxTextureSize = integer(GL_MAX_TEXTURE_SIZE);
    caps.maxVolumeTextureSize = integer(GL_MAX_3D_TEXTURE_SIZE);
    caps.maxRenderTargetSize = integer(GL_MAX_RENDERBUFFER_SIZE);
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    caps.maxViewportSize = static_cast<std::uint32_t>(std::max(std::min(viewport[0], viewport[1]), 0));
    return caps;
}

}  // namespace vorna::gfx
