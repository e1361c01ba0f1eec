#include "scene/LoadResult.h"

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
    return "resource";
}

}  // namespace

std::string LoadError::describe() const
{
    std::string text = kindWord(kind);
    if (!name.empty()) {
        text += " \"" + name + "\"";
    }
    if (!detail.empty()) {
        text += " " + detail;
    }
    return text;
}

}  // namespace vorna
