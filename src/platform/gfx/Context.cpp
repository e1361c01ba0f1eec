#include "platform/gfx/Context.h"
#include "platform/gfx/DebugMode.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vorna::gfx {

namespace {

std::atomic<std::uint32_t> errorsInProcess{0};

}  // namespace

bool debugRequestedByEnvironment()
{
    const char* value = std::getenv("VORNA_GL_DEBUG");
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

std::uint32_t Context::errorsReportedInProcess() { return errorsInProcess.load(); }

void Context::setConventions()
{
#if VORNA_GL_ES
    // No clip control: the translated vertex shaders flip y and map depth 0..1 to -1..1, which
    // lands every pixel where the upper-left convention puts it but mirrors the winding.
    glFrontFace(GL_CCW);
#else
    // Direct3D's conventions: window origin at the top, clip depth 0..1, clockwise front faces.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glFrontFace(GL_CW);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
#endif
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

std::uint32_t Context::editVertexArray()
{
    if (editVertexArray_ == 0) {
        glGenVertexArrays(1, &editVertexArray_);
    }
    return editVertexArray_;
}

std::uint32_t Context::scratchFramebuffer()
{
    if (scratchFramebuffer_ == 0) {
        glGenFramebuffers(1, &scratchFramebuffer_);
    }
    return scratchFramebuffer_;
}

void Context::releaseObjects()
{
    if (editVertexArray_ != 0) {
        state_.forgetVertexArray(editVertexArray_);
        glDeleteVertexArrays(1, &editVertexArray_);
    }
    if (scratchFramebuffer_ != 0) {
        state_.forgetFramebuffer(scratchFramebuffer_);
        glDeleteFramebuffers(1, &scratchFramebuffer_);
    }
}

GLenum Context::drainGlErrors()
{
    const GLenum first = glGetError();
    // GL keeps one flag per kind of error: clear them all so the next call sees only new ones.
    for (int i = 0; i < 8 && first != GL_NO_ERROR && glGetError() != GL_NO_ERROR; ++i) {
    }
    return first;
}

std::uint32_t Context::takeGlError()
{
    const GLenum raised = drainGlErrors();
    const GLenum first = setAsideError_ != GL_NO_ERROR ? setAsideError_ : raised;
    setAsideError_ = GL_NO_ERROR;
    if (first != GL_NO_ERROR) {
        ++errorCount_;
        ++errorsInProcess;
    }
    return first;
}

void Context::report(GLenum type, GLenum severity, std::string_view message)
{
#if VORNA_GL_ES
    (void)type;
    (void)severity;
    (void)message;
#else
    const bool error = type == GL_DEBUG_TYPE_ERROR;
    if (!error && severity != GL_DEBUG_SEVERITY_HIGH) {
        return;
    }
    if (error) {
        ++errorCount_;
        ++errorsInProcess;
    }
    const std::string where = operation_ != nullptr ? operation_ : "no device call";
    std::string key = where + '\n';
    key += message;
    if (!reported_.insert(std::move(key)).second) {
        return;  // every distinct message once; the count still grows
    }
    const char* kind = "message";
    switch (type) {
    case GL_DEBUG_TYPE_ERROR: kind = "error"; break;
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR: kind = "deprecated behaviour"; break;
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR: kind = "undefined behaviour"; break;
    case GL_DEBUG_TYPE_PORTABILITY: kind = "portability"; break;
    case GL_DEBUG_TYPE_PERFORMANCE: kind = "performance"; break;
    default: break;
    }
    std::fprintf(stderr, "GL %s in %s: %.*s\n", kind, where.c_str(), static_cast<int>(message.size()), message.data());
#endif
}

}  // namespace vorna::gfx
