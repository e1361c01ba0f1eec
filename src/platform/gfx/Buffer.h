#pragma once

#include "platform/gfx/States.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vorna::gfx {

class Context;

// A GL buffer whose lock hands out CPU memory and whose unlock uploads only the locked range.
// A dynamic buffer keeps that copy, so a lock hands out the current contents (particles rewrite
// part of each vertex). Other buffers are filled once: their copy goes with the upload, since it
// would double the memory of every model, and a later lock hands out zeros to write over.
class Buffer {
public:
    virtual ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    std::uint32_t size() const { return size_; }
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
    bool keepsCopy() const { return (usage_ & Usage::Dynamic) != 0; }

    std::shared_ptr<Context> context_;
    bool indices_;
    std::uint32_t name_ = 0;
    std::uint64_t serial_;
    std::uint32_t usage_;
    std::uint32_t size_;
    std::vector<std::uint8_t> data_;  // between locks only for dynamic buffers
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
