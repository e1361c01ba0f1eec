#pragma once

#include "platform/mesh/Mesh.h"

#include <string>

// Per-vertex normals and tangents computed from the faces, as the graphics helper library's
// normal and tangent generators do when given no adjacency: every vertex index is its own
// vertex, so vertices that merely share a position (at a seam or a hard edge) are not merged.
//
// Each face contributes its unit normal (or tangent) to its three corners weighted by the
// corner's angle, so how a surface happens to be split into triangles does not tilt the result.
// Faces are clockwise when seen from the front (left-handed), so a face normal is
// normalize((p1 - p0) x (p2 - p0)).

namespace vorna::mesh {

// Writes unit normals into the mesh's NORMAL 0 element (x, y, z; a fourth component is left as
// it was). A vertex no face uses, or only degenerate ones, gets the zero vector. Fails when the
// mesh has no float POSITION 0 or NORMAL 0 element of at least three components.
bool computeNormals(Mesh& mesh, std::string& error);

// Writes unit tangents, the direction of increasing u of TEXCOORD 0 on the surface, into
// TANGENT 0 (x, y, z; a fourth component is left as it was). Binormals are not written.
// With `wrap`, texture coordinates are taken as wrapping in u and v: a difference across a face
// is reduced to the nearest one in -0.5..0.5, which keeps faces straddling a 1 -> 0 seam intact
// (but misreads a face whose coordinates really span more than half the texture). Tangents
// are made perpendicular to NORMAL 0 when the mesh has one. A vertex whose faces all have
// degenerate texture coordinates gets some unit vector perpendicular to its normal, never zero.
// Fails when POSITION 0, TEXCOORD 0 (two floats or more) or TANGENT 0 is missing.
bool computeTangents(Mesh& mesh, bool wrap, std::string& error);

}  // namespace vorna::mesh
