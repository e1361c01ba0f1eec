/*
 * Runs every family's registration function over one list on the first call, then hands out that
 * same list.
 */
#include "AssetTable.h"

namespace vorna::content {

const AssetList& assetTable() {
    // A function-local static is initialised once even if several threads call first, and the
    // reference stays valid afterwards.
    static const AssetList table = [] {
        AssetList list;
        addMantaMesh(list);
        addSkyTextures(list);
        addSpriteTextures(list);
        addGradientTextures(list);
        addLogoTextures(list);
        addTextMeshes(list);
        addLandscapeMeshes(list);
        addTreeMeshes(list);
        addShapeMeshes(list);
        addFrameTextures(list);
        addSurfaceTextures(list);
        addCaveMeshes(list);
        addCanyonMesh(list);
        addCausticTextures(list);
        addMushroomMesh(list);
        return list;
    }();
    return table;
}

}  // namespace vorna::content
