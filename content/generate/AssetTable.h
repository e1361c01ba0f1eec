#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ImageEncoding.h"

// Every texture and mesh member the show asks the pack for, with the function that makes its
// bytes. The table is the single list of generated members: the build's manifest and the
// tests are derived from it.

namespace vorna::content {

struct AssetEntry {
    std::string name;  // pack member name, spelled exactly as the scenes ask for it
    std::function<Bytes()> make;
};

using AssetList = std::vector<AssetEntry>;

// In the order the scenes run: engine and manta first, the finale last.
const AssetList& assetTable();

// One registration function per asset family (each defined in its own source file).
void addSkyTextures(AssetList& list);
void addSpriteTextures(AssetList& list);
void addGradientTextures(AssetList& list);
void addLogoTextures(AssetList& list);
void addFrameTextures(AssetList& list);
void addSurfaceTextures(AssetList& list);
void addCausticTextures(AssetList& list);
void addMantaMesh(AssetList& list);
void addTextMeshes(AssetList& list);
void addLandscapeMeshes(AssetList& list);
void addTreeMeshes(AssetList& list);
void addShapeMeshes(AssetList& list);
void addCaveMeshes(AssetList& list);
void addCanyonMesh(AssetList& list);
void addMushroomMesh(AssetList& list);

}  // namespace vorna::content
