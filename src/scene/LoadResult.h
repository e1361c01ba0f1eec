#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace vorna {

// What could not be loaded and why, in words a person can act on: the kind of resource, its name
// (a pack member, a render target) and the detail (the compiler's first line, a size). `code`
// keeps the number callers used to get for it.
struct LoadError {
    enum class Kind { Effect, Texture, Mesh, RenderTarget, Buffer, Particles };

    // The codes a scene's load has always returned: an effect did not compile, or a resource (a
    // target, a buffer, a particle system) could not be created (the COM failure code).
    static constexpr int effectFailed = 1;
    static constexpr int resourceFailed = static_cast<int>(0x80004005U);

    Kind kind;
    std::string name;
    std::string detail;  // what went wrong, as the rest of a sentence: "failed to compile: line 42: ..."
    int code;

    // One phrase, e.g. `effect "box_fx.cpp" failed to compile: line 42: unknown identifier`.
    std::string describe() const;

    // `render target "mirror" of 512x512 could not be created`: a target's size is most of what
    // there is to know about why a driver refused it.
    static LoadError renderTarget(std::string name, std::uint32_t width, std::uint32_t height,
                                  const std::string& problem, int code = resourceFailed);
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

// For a part the show goes on without: says on stderr what failed, if anything, and nothing more.
void reportAndGoOn(const LoadResult& result);

}  // namespace vorna
