/*
 * Builds the sentence for a failed load from its kind, name and detail, and prints it for parts
 * the show can do without.
 */
#include "scene/LoadResult.h"

#include <cstdio>

namespace vorna {

namespace {

const char* kindWord(LoadError::Kind kind)
{
    switch (kind) {
    case LoadError::Kind::Effect: return "effect";
    case LoadError::Kind::Texture: return "texture";
    case LoadError::Kind::Mesh: return "mesh";
    case LoadError::Kind::RenderTarget: return "render target";
    case LoadError::Kind::Buffer: return "buffer";
    case LoadError::Kind::Particles: return "particle system";
    }
    // Reached only by a value outside the enumerators.
    return "resource";
}

}  // namespace

std::string LoadError::describe() const
{
    std::string text = kindWord(kind);
    // An empty part is dropped together with its leading space, so a nameless mesh with detail "is
    // missing" reads "mesh is missing".
    if (!name.empty()) {
        text += " \"" + name + "\"";
    }
    if (!detail.empty()) {
        text += " " + detail;
    }
    return text;
}

LoadError LoadError::renderTarget(std::string name, std::uint32_t width, std::uint32_t height,
                                  const std::string& problem, int code)
{
    // The detail starts with "of" because describe puts it straight after the quoted name.
    return {Kind::RenderTarget, std::move(name),
            "of " + std::to_string(width) + "x" + std::to_string(height) + " " + problem, code};
}

void reportAndGoOn(const LoadResult& result)
{
    // error() dereferences the optional, so ok() has to be tested first.
    if (!result.ok()) {
        std::fprintf(stderr, "vorna: %s; the show goes on without it\n", result.error().describe().c_str());
    }
}

}  // namespace vorna
