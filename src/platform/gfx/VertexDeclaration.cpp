/*
 * Turns a vertex layout into a GL vertex array and keeps its stream and index bindings up to date.
 * The constructor resolves each element to an attribute location and enables it, but sets no
 * pointers, since no buffer is known yet. bindStream and bindIndices supply the buffers later,
 * comparing each request with what this object last recorded. Those records mirror state stored
 * inside the vertex array, so other code must not change its bindings directly.
 */
#include "platform/gfx/VertexDeclaration.h"

#include "platform/gfx/Buffer.h"
#include "platform/gfx/Context.h"

#include <algorithm>
#include <cstdint>

namespace vorna::gfx {

// The locations fill 0 to 15 without overlap, within the 16 attributes GL guarantees: TexCoord 3
// lands on 4 and Color 1 on 13. An index beyond its usage's range gets no location.
std::optional<std::uint32_t> attributeLocation(VertexUsage usage, std::uint32_t usageIndex)
{
    switch (usage) {
    case VertexUsage::Position:
        return usageIndex == 0 ? std::optional<std::uint32_t>(0) : std::nullopt;
    case VertexUsage::TexCoord:
        return usageIndex < 8 ? std::optional<std::uint32_t>(1 + usageIndex) : std::nullopt;
    case VertexUsage::Normal:
        return usageIndex == 0 ? std::optional<std::uint32_t>(9) : std::nullopt;
    case VertexUsage::Tangent:
        return usageIndex == 0 ? std::optional<std::uint32_t>(10) : std::nullopt;
    case VertexUsage::Binormal:
        return usageIndex == 0 ? std::optional<std::uint32_t>(11) : std::nullopt;
    case VertexUsage::Color:
        return usageIndex < 2 ? std::optional<std::uint32_t>(12 + usageIndex) : std::nullopt;
    case VertexUsage::BlendWeight:
        return usageIndex == 0 ? std::optional<std::uint32_t>(14) : std::nullopt;
    case VertexUsage::BlendIndices:
        return usageIndex == 0 ? std::optional<std::uint32_t>(15) : std::nullopt;
    case VertexUsage::PointSize:
        break;
    }
    return std::nullopt;
}

namespace {

struct AttributeFormat {
    GLint size;
    GLenum type;
    GLboolean normalized;
};

// Color bytes are scaled, so 255 arrives as 1.0. UByte4 and the short types are converted
// unscaled, so a byte of 255 arrives as 255.0, which keeps blend indices usable as whole numbers.
AttributeFormat attributeFormat(VertexType type)
{
    switch (type) {
    case VertexType::Float1: return {1, GL_FLOAT, GL_FALSE};
    case VertexType::Float2: return {2, GL_FLOAT, GL_FALSE};
    case VertexType::Float3: return {3, GL_FLOAT, GL_FALSE};
    case VertexType::Float4: return {4, GL_FLOAT, GL_FALSE};
#if VORNA_GL_ES
    // ES cannot swizzle attributes: the translated shaders read COLOR inputs as .bgra instead.
    case VertexType::Color: return {4, GL_UNSIGNED_BYTE, GL_TRUE};
#else
    // GL_BGRA as the size swizzles B, G, R, A bytes into (r, g, b, a), like D3DCOLOR.
    case VertexType::Color: return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
#endif
    case VertexType::UByte4: return {4, GL_UNSIGNED_BYTE, GL_FALSE};
    case VertexType::Short2: return {2, GL_SHORT, GL_FALSE};
    case VertexType::Short4: return {4, GL_SHORT, GL_FALSE};
    }
    return {4, GL_FLOAT, GL_FALSE};
}

}  // namespace

VertexDeclaration::VertexDeclaration(std::shared_ptr<Context> context, VertexLayout layout)
    : context_(std::move(context)), layout_(std::move(layout))
{
    glGenVertexArrays(1, &vao_);
    context_->state().bindVertexArray(vao_);
    for (const VertexElement& element : layout_) {
        const std::optional<std::uint32_t> location = attributeLocation(element.usage, element.usageIndex);
        // Skipped elements add nothing to streamBytes_ either, so a stream with no usable element
        // counts as unused.
        if (!location || element.stream >= maxStreams) {
            continue;
        }
        // The furthest end of any element counts, whatever their order: a Float3 at offset 12
        // makes the stream need at least 24 bytes.
        streamBytes_[element.stream] =
            std::max(streamBytes_[element.stream], static_cast<std::uint32_t>(element.offset + vertexTypeSize(element.type)));
        attributes_.push_back({*location, element.stream, element.offset, element.type});
        // The enable is stored in the vertex array bound above, so it is done once here and not at
        // each draw.
        glEnableVertexAttribArray(*location);
    }
}

VertexDeclaration::~VertexDeclaration()
{
    const Context::Operation operation(*context_, "releasing a vertex declaration");
    context_->state().forgetVertexArray(vao_);
    glDeleteVertexArrays(1, &vao_);
}

void VertexDeclaration::bindStream(std::uint32_t stream, const Buffer* buffer, std::uint32_t offset,
                                   std::uint32_t stride)
{
    const StreamBinding wanted{buffer != nullptr ? buffer->serial() : 0, offset, stride};
    // The range check comes first because it guards both array lookups after it.
    if (stream >= maxStreams || streams_[stream] == wanted || streamBytes_[stream] == 0) {
        return;
    }
    // A null buffer is recorded too, as serial 0, so binding the earlier buffer again counts as a
    // change and sets the pointers anew.
    streams_[stream] = wanted;
    if (buffer == nullptr) {
        return;  // a draw refuses a layout whose stream has no buffer
    }
    context_->state().bindVertexArray(vao_);
    // glVertexAttribPointer captures whichever buffer is bound here, so this has to come before
    // the loop.
    glBindBuffer(GL_ARRAY_BUFFER, buffer->glName());
    for (const Attribute& attribute : attributes_) {
        if (attribute.stream == stream) {
            const AttributeFormat format = attributeFormat(attribute.type);
            // With a buffer bound, GL takes the pointer argument as a byte offset: a stream offset
            // of 64 and an element at 12 give 76.
            const std::uintptr_t start = std::uintptr_t{offset} + attribute.offset;
            glVertexAttribPointer(attribute.location, format.size, format.type, format.normalized,
                                  static_cast<GLsizei>(stride), reinterpret_cast<const void*>(start));
        }
    }
}

void VertexDeclaration::bindIndices(const Buffer* buffer)
{
    const std::uint64_t serial = buffer != nullptr ? buffer->serial() : 0;
    if (indices_ != serial) {
        // The index buffer binding belongs to the bound vertex array, so this one must be current
        // first, or another declaration's indices would be replaced.
        context_->state().bindVertexArray(vao_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer != nullptr ? buffer->glName() : 0);
        indices_ = serial;
    }
}

}  // namespace vorna::gfx
