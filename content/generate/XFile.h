#pragma once

#include <string>

#include "ImageEncoding.h"
#include "MeshBuilder.h"

// DirectX .X text files: one root frame with an identity transform that holds the mesh
// directly, so the mesh is the first (and only) container of the root frame and everything is
// authored in the one space the show draws it in.

namespace vorna::content {

struct XMaterial {
    Rgba diffuse{0.8f, 0.8f, 0.8f, 1.0f};
    float power = 20;
    Rgba specular{0.5f, 0.5f, 0.5f, 1.0f};
    Rgba emissive{0, 0, 0, 1};
    std::string texture;  // pack member name, empty for none
};

// A material without glow; `texture` names a pack member or is empty.
XMaterial material(Rgba diffuse, float power, Rgba specular, std::string texture = {});

Bytes encodeX(const MeshBuilder& mesh, const XMaterial& material, const std::string& name);

}  // namespace vorna::content
