/*
 * Keeps a CPU copy beside each GL buffer. lock hands out a pointer into the copy and records the
 * range, and unlock sends that range to GL through the target bindForEdit binds.
 */
#include "platform/gfx/Buffer.h"

#include "platform/gfx/Context.h"

#include <algorithm>

namespace vorna::gfx {

namespace {
std::uint64_t lastSerial = 0;
}

Buffer::Buffer(std::shared_ptr<Context> context, std::uint32_t size, std::uint32_t usage, bool indices)
    : context_(std::move(context)), indices_(indices), serial_(++lastSerial), usage_(usage), data_(size)
{
    glGenBuffers(1, &name_);
    bindForEdit();
    // data_ is zero-filled at construction, so the GL buffer starts out equal to the copy.
    glBufferData(indices_ ? GL_ELEMENT_ARRAY_BUFFER : GL_COPY_WRITE_BUFFER, size, data_.data(), GL_DYNAMIC_DRAW);
}

void Buffer::bindForEdit()
{
    // An element array binding belongs to the bound vertex array: index buffers are edited on
    // the context's spare one so no declaration loses its indices.
    if (indices_) {
        context_->state().bindVertexArray(context_->editVertexArray());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name_);
    } else {
        glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
    }
}

Buffer::~Buffer()
{
    const Context::Operation operation(*context_, "releasing a buffer");
    // GL can reuse a deleted name, so the cache must not go on taking it for this buffer.
    context_->state().forgetBuffer(name_);
    glDeleteBuffers(1, &name_);
}

void* Buffer::lock(std::uint32_t offset, std::uint32_t size)
{
    if (size == 0 && offset <= data_.size()) {
        size = static_cast<std::uint32_t>(data_.size()) - offset;
    }
    // The offset is tested first so the subtraction cannot wrap, and offset + size is never formed
    // for a range that does not fit.
    if (offset > data_.size() || size > data_.size() - offset) {
        return nullptr;
    }
    // Nested locks widen the range that the final unlock uploads.
    if (locked_) {
        // lock(0, 16) followed by lock(32, 8) gives 40 bytes from 0, the gap included.
        const std::uint32_t end = std::max(lockOffset_ + lockSize_, offset + size);
        lockOffset_ = std::min(lockOffset_, offset);
        lockSize_ = end - lockOffset_;
    } else {
        lockOffset_ = offset;
        lockSize_ = size;
        locked_ = true;
    }
    return data_.data() + offset;
}

void Buffer::unlock()
{
    const Context::Operation operation(*context_, "Buffer::unlock");
    if (!locked_) {
        return;
    }
    locked_ = false;
    // Locking at the very end gives an empty range, with nothing to upload.
    if (lockSize_ != 0) {
        bindForEdit();
        glBufferSubData(indices_ ? GL_ELEMENT_ARRAY_BUFFER : GL_COPY_WRITE_BUFFER, lockOffset_, lockSize_,
                        data_.data() + lockOffset_);
    }
}

}  // namespace vorna::gfx
