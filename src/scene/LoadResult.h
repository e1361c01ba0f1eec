#pragma once

#include <optional>
#include <string>
#include <utility>

namespace vorna {

// What could not be loaded and why, in words a person can act on: the kind of resource, its name
// (a pack member, a render target) and the detail (the compiler's first line, a size). `code`
// keeps the number callers used to get for it.
struct LoadError {
    enum class Kind { Effect, Texture, Mesh, RenderTarget, Buffer, Particles };

    Kind kind;
    std::string name;
    std::string detail;  // what went wrong, as the rest of a sentence: "failed to compile: line 42: ..."
    int code;

    // One phrase, e.g. `effect "box_fx.cpp" failed to compile: line 42: unknown identifier`.
    std::string describe() const;
};

// The outcome of a load: success, or the first error met.
class [[nodiscard]] LoadResult {
public:
    LoadResult() = default;
    LoadResult(LoadError error) : error_(std::move(error)) {}  // implicit: `return LoadError{...};`

    bool ok() const { return !error_.has_value(); }
    // 0 on success, else the error's code.
    int code() const { return error_ ? error_->code : 0; }
    // Only valid when !ok().
    const LoadError& error() const { return *error_; }

private:
    std::optional<LoadError> error_;
};

}  // namespace vorna
