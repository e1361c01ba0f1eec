#pragma once

#include "platform/mesh/MeshHierarchy.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

// Loads a DirectX .X model in the text format from memory into a frame tree, creating every
// frame and mesh container through the allocator.
//
// Read: Frame, FrameTransformMatrix, Mesh, MeshNormals, MeshTextureCoords, MeshMaterialList,
// Material, TextureFilename, and references to named materials ({ Name }). Skipped: template
// declarations, every other data object (animations, skin weights, vertex colours, ...) and
// other references. Meshes are built as buildMesh (XMeshData.h) describes.
//
// The root is the file's only top-level frame; a mesh outside any frame gets an unnamed frame
// of its own; when the file has several top-level frames or meshes, an unnamed root frame holds
// them as children in file order. Containers and child frames keep the file order too.
//
// The whole file is parsed and checked before the allocator is called, so a malformed file
// creates nothing. Errors read "<sourceName>:<line>: <what is wrong>".

namespace vorna::mesh {

// A .X file read and checked, its meshes built, but no frame or container created yet: the
// part of loading that needs no allocator, so it can run on another thread.
class ParsedXFile {
public:
    ParsedXFile();
    ~ParsedXFile();
    ParsedXFile(ParsedXFile&&) noexcept;
    ParsedXFile& operator=(ParsedXFile&&) noexcept;

private:
    friend bool parseXFile(std::span<const std::uint8_t>, std::string_view, ParsedXFile&, std::string&);
    friend bool instantiateXFile(ParsedXFile&, HierarchyAllocator&, Frame*&, std::string&);
    struct Content;
    std::unique_ptr<Content> content_;
};

// The first half of loadHierarchyFromX: false with the reason in `error` for a malformed file.
bool parseXFile(std::span<const std::uint8_t> bytes, std::string_view sourceName, ParsedXFile& parsed,
                std::string& error);

// The second half: creates the parsed tree through the allocator, moving the meshes out of
// `parsed`, and sets `root` as loadHierarchyFromX does.
bool instantiateXFile(ParsedXFile& parsed, HierarchyAllocator& allocator, Frame*& root, std::string& error);

// On success sets `root` (release it with destroyHierarchy and the same allocator) and returns
// true. On failure returns false with the reason in `error`; anything the allocator created is
// destroyed again and `root` is left null.
bool loadHierarchyFromX(std::span<const std::uint8_t> bytes, std::string_view sourceName, HierarchyAllocator& allocator,
                        Frame*& root, std::string& error);

}  // namespace vorna::mesh
