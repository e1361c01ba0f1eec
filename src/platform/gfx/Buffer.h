#pragma once

#include "platform/gfx/States.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vorna::gfx {

class Context;

// A GL buffer with a CPU copy, so a lock hands out the current contents (meshes read their
// vertices back) and an unlock uploads only the locked range.
class Buffer {
public:
    virtual ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    std::uint32_t size() const { return static_cast<std::uint32_t>(data_.size()); }
    std::uint32_t usage() const { return usage_; }

    // A writable pointer to `size` bytes from `offset`; size 0 locks to the end. Null when the
    // range does not fit.
    void* lock(std::uint32_t offset = 0, std::uint32_t size = 0);
    void unlock();

    std::uint32_t glName() const { return name_; }
    // Unique for the life of the process, unlike GL names.
    std::uint64_t serial() const { return serial_; }

protected:
    // `indices`: the buffer is only ever bound as an element array (WebGL fixes a buffer's kind
    // at its first binding).
    Buffer(std::shared_ptr<Context> context, std::uint32_t size, std::uint32_t usage, bool indices);

private:
    void bindForEdit();

    std::shared_ptr<Context> context_;
    bool indices_;
    std::uint32_t name_ = 0;
    std::uint64_t serial_;
    std::uint32_t usage_;
    std::vector<std::uint8_t> data_;
    std::uint32_t lockOffset_ = 0, lockSize_ = 0;
    bool locked_ = false;
};

class VertexBuffer : public Buffer {
public:
    VertexBuffer(std::shared_ptr<Context> context, std::uint32_t size, std::uint32_t usage)
        : Buffer(std::move(context), size, usage, false) {}
};

class IndexBuffer : public Buffer {
public:
    IndexBuffer(std::shared_ptr<Context> context, std::uint32_t size, std::uint32_t usage, IndexFormat format)
        : Buffer(std::move(context), size, usage, true), format_(format) {}
    IndexFormat format() const { return format_; }
    std::uint32_t indexSize() const { return format_ == IndexFormat::Index16 ? 2 : 4; }

private:
    IndexFormat format_;
};

// Shader constants: effect parameters in their uniform-block layout.
class ConstantBuffer : public Buffer {
public:
    ConstantBuffer(std::shared_ptr<Context> context, std::uint32_t size) : Buffer(std::move(context), size, Usage::Dynamic, false) {}
};

using VertexBufferPtr = std::shared_ptr<VertexBuffer>;
using IndexBufferPtr = std::shared_ptr<IndexBuffer>;
using ConstantBufferPtr = std::shared_ptr<ConstantBuffer>;

}  // namespace vorna::gfx
