#pragma once

// Small text .X files shared by the loader tests and the cross-check against Assimp.

namespace vorna::mesh::test {

// A frame tree with a transform on every level, a quad and a triangle with per-corner normals,
// texture coordinates and two materials (one referenced by name, with a backslash in its
// texture path).
inline constexpr char hierarchyX[] = R"(xof 0303txt 0032
template Vector {
 <3d82ab5e-62da-11cf-ab39-0020af71e433>
 FLOAT x;
 FLOAT y;
 FLOAT z;
}

# materials can be declared once and referenced
Material Shared {
 1.0;0.0;0.0;1.0;;
 10.0;
 0.5;0.5;0.5;;
 0.0;0.0;0.0;;
 TextureFilename { "textures\\brick.png"; }
}

Frame Root {
  FrameTransformMatrix {
    1.0,0.0,0.0,0.0,
    0.0,1.0,0.0,0.0,
    0.0,0.0,1.0,0.0,
    10.0,20.0,30.0,1.0;;
  }
  Mesh Quad {
    5;
    0.0;0.0;0.0;,
    1.0;0.0;0.0;,
    1.0;1.0;0.0;,
    0.0;1.0;0.0;,
    2.0;0.0;0.0;;
    2;
    4;0,3,2,1;,
    3;1,2,4;;
    MeshNormals {
      2;
      0.0;0.0;-1.0;,
      0.0;0.0;-1.0;;
      2;
      4;0,0,0,0;,
      3;1,1,1;;
    }
    MeshTextureCoords {
      5;
      0.0;1.0;,
      1.0;1.0;,
      1.0;0.0;,
      0.0;0.0;,
      2.0;1.0;;
    }
    MeshMaterialList {
      2;
      2;
      1,
      0;;
      { Shared }
      Material Green {
        0.0;1.0;0.0;0.5;;
        0.0;
        0.0;0.0;0.0;;
        0.1;0.2;0.3;;
      }
    }
  }
  Frame Child {
    FrameTransformMatrix { 0.0,1.0,0.0,0.0, -1.0,0.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,5.0,1.0;; }
    Frame GrandChild {
      FrameTransformMatrix { 2.0,0.0,0.0,0.0, 0.0,2.0,0.0,0.0, 0.0,0.0,2.0,0.0, 0.0,0.0,0.0,1.0;; }
      Mesh Tri {
        3;
        0.0;0.0;0.0;,
        0.0;1.0;0.0;,
        1.0;0.0;0.0;;
        1;
        3;0,1,2;;
        MeshTextureCoords { 3; 0.0;0.0;, 0.0;1.0;, 1.0;0.0;; }
      }
    }
  }
}
)";

// Two faces folded along a shared edge, each with its own flat normal: the shared vertices 0
// and 1 need a second copy for the second normal.
inline constexpr char foldX[] = R"(xof 0303txt 0032
Frame Fold {
  Mesh {
    4;
    0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;, 0.0;0.0;1.0;;
    2;
    3;0,2,1;,
    3;0,1,3;;
    MeshNormals {
      2;
      0.0;0.0;-1.0;, 0.0;-1.0;0.0;;
      2;
      3;0,0,0;,
      3;1,1,1;;
    }
  }
}
)";

}  // namespace vorna::mesh::test
