#include "scene/LoadResult.h"

namespace vorna {

namespace {

const char* kindWord(LoadError::Kind kind)
{
    switch (kind) {
    case LoadError::Kind::effect:
        return "effect";
    case LoadError::Kind::texture:
        return "texture";
    case LoadError::Kind::mesh:
        return "mesh";
    case LoadError::Kind::renderTarget:
        return "render target";
    case LoadError::Kind::buffer:
        return "buffer";
    case LoadError::Kind::particles:
        return "particle system";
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
