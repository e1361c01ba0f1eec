#include "platform/gfx/Buffer.h"

#include "platform/gfx/Context.h"

#include <algorithm>

namespace vorna::gfx {

namespace {
std::uint64_t lastSerial = 0;
}

Buffer::Buffer(std::shared_ptr<Context> context, std::uint32_t size, std::uint32_t usage)
    : context_(std::move(context)), serial_(++lastSerial), usage_(usage), data_(size)
{
    glCreateBuffers(1, &name_);
    glNamedBufferStorage(name_, size, data_.data(), GL_DYNAMIC_STORAGE_BIT);
}

Buffer::~Buffer()
{
    const Context::Operation operation(*context_, "releasing a buffer");
    context_->state().forgetBuffer(name_);
    glDeleteBuffers(1, &name_);
}

void* Buffer::lock(std::uint32_t offset, std::uint32_t size)
{
    if (size == 0 && offset <= data_.size()) {
        size = static_cast<std::uint32_t>(data_.size()) - offset;
    }
    if (offset > data_.size() || size > data_.size() - offset) {
        return nullptr;
    }
    // Nested locks widen the range that the final unlock uploads.
    if (locked_) {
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
    if (lockSize_ != 0) {
        glNamedBufferSubData(name_, lockOffset_, lockSize_, data_.data() + lockOffset_);
    }
}

}  // namespace vorna::gfx
