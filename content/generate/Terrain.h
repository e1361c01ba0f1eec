#pragma once

// The night landscape of the credits and the finale, shared by its mesh and its colour map.
// Heights are file y (the scenes turn file +y into world up); the tree bases of both scenes
// lie on this surface.

namespace vorna::content {

struct TerrainExtent {
    static constexpr float minX = -10000, maxX = 6000;
    static constexpr float minZ = -9000, maxZ = 7000;
};

// Height of the ground at file (x, z).
float terrainHeight(float x, float z);

}  // namespace vorna::content
