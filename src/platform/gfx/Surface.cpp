/*
 * Gives a draw target its size, format and GL storage. A texture level takes all three from its
 * texture and has no renderbuffer, while a standalone surface owns a list of renderbuffers, one
 * per sample count asked for, and deletes them with itself.
 */
#include "platform/gfx/Surface.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/FormatInfo.h"
#include "platform/gfx/Texture.h"

namespace vorna::gfx {

Surface::Surface(std::shared_ptr<Texture> texture, std::uint32_t level)
    : texture_(std::move(texture)), level_(level), width_(texture_->width(level)), height_(texture_->height(level)),
      format_(texture_->format())
{
}

Surface::Surface(std::shared_ptr<Context> context, std::uint32_t width, std::uint32_t height, Format format,
                 std::uint32_t samples)
    : context_(std::move(context)), width_(width), height_(height), format_(format), samples_(samples > 1 ? samples : 0)
{
    renderbuffer(samples_);
}

Surface::~Surface()
{
    // Texture levels leave here: their context_ is null and must not be dereferenced below.
    if (renderbuffers_.empty()) {
        return;
    }
    const Context::Operation operation(*context_, "releasing a surface");
    for (const auto& [samples, name] : renderbuffers_) {
        glDeleteRenderbuffers(1, &name);
    }
}

std::uint32_t Surface::renderbuffer(std::uint32_t samples)
{
    if (!context_) {
        return 0;
    }
    // Counts 0 and 1 both mean no multisampling, so a request for 1 finds the buffer stored under
    // 0 instead of making a twin.
    samples = samples > 1 ? samples : 0;
    for (const auto& [count, name] : renderbuffers_) {
        if (count == samples) {
            return name;
        }
    }
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(samples), formatInfo(format_).internalFormat,
                                     static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
    renderbuffers_.emplace_back(samples, name);
    return name;
}

}  // namespace vorna::gfx
