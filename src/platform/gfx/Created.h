#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

namespace vorna::gfx {

// What a device factory hands back: the new resource, or why there is none, in words that end a
// sentence ("RGBA16F is not renderable on this device"). It converts to the resource's pointer,
// so code with no use for the reason takes it as before; code that reports failures keeps it:
//
//     gfx::Created<gfx::Texture> made = device.createTexture(...);
//     if (!made) return LoadError::renderTarget("mirror", 512, 512, "could not be created: " + made.reason());
template <typename T>
class Created {
public:
    Created(std::shared_ptr<T> object) : object_(std::move(object)) {}  // implicit: `return std::make_shared<...>`
    static Created refused(std::string reason)
    {
        Created result(nullptr);
        result.reason_ = std::move(reason);
        return result;
    }

    explicit operator bool() const { return object_ != nullptr; }
    T* operator->() const { return object_.get(); }
    T& operator*() const { return *object_; }
    T* get() const { return object_.get(); }
    friend bool operator==(const Created& created, std::nullptr_t) { return created.object_ == nullptr; }

    // Empty when the resource was made.
    const std::string& reason() const { return reason_; }

    template <typename U>
    requires std::convertible_to<std::shared_ptr<T>, std::shared_ptr<U>>
    operator std::shared_ptr<U>() const& { return object_; }
    template <typename U>
    requires std::convertible_to<std::shared_ptr<T>, std::shared_ptr<U>>
    operator std::shared_ptr<U>() && { return std::move(object_); }

private:
    std::shared_ptr<T> object_;
    std::string reason_;
};

}  // namespace vorna::gfx
