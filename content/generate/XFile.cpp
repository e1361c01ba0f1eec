/*
 * Turns a mesh and a material into the bytes of a DirectX .X text file. encodeX checks the whole
 * mesh before it writes anything, then emits the sections from top to bottom into a Text buffer
 * and hands that buffer's bytes to the caller. Positions, normals and texture coordinates go out
 * in the same vertex order, so one set of face indices fits them all.
 */
#include "XFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace vorna::content {
namespace {

class Text {
public:
    void line(const char* format, auto... args) {
        // Without arguments the text is taken as it is: formatting it would read '%' as a
        // conversion (and Debian's hardening flags refuse a non-literal format without arguments).
        if constexpr (sizeof...(args) == 0) {
            out.insert(out.end(), format, format + std::strlen(format));
        } else {
            char buffer[256];
            const int n = std::snprintf(buffer, sizeof buffer, format, args...);
            // snprintf returns the length the text needed without its terminator, so 255
            // characters still fit and 256 mean it was cut. Throwing keeps a long name or texture
            // from leaving a truncated line in the file.
            if (n < 0 || n >= static_cast<int>(sizeof buffer))
                throw std::runtime_error(std::string("an .X line does not fit its buffer: ") + format);
            out.insert(out.end(), buffer, buffer + n);
        }
        out.push_back('\n');
    }
    Bytes out;
};

// Fixed precision keeps the files identical across runs and readable.
double f(float x) { return x == 0.0f ? 0.0 : static_cast<double>(x); }

// Entries are parted by commas and the list ends in a semicolon: with n = 3, entries 0 and 1 get
// ',' and entry 2 gets ';'.
const char* separator(std::size_t i, std::size_t n) { return i + 1 < n ? "," : ";"; }

}  // namespace

XMaterial material(Rgba diffuse, float power, Rgba specular, std::string texture) {
    return {diffuse, power, specular, {0, 0, 0, 1}, std::move(texture)};
}

Bytes encodeX(const MeshBuilder& mesh, const XMaterial& material, const std::string& name) {
    const auto& vs = mesh.vertices();
    const auto& fs = mesh.faces();
    if (vs.empty() || fs.empty()) throw std::runtime_error("mesh '" + name + "' is empty");
    for (const auto& face : fs) {
        for (auto i : face) {
            if (i >= vs.size()) throw std::runtime_error("mesh '" + name + "' has a face index out of range");
        }
    }
    for (const auto& v : vs) {
        const float values[] = {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z, v.u, v.v};
        for (float x : values) {
            // printf would write such values as words like nan or inf, which a reader of the file
            // cannot take as numbers.
            if (!std::isfinite(x))
                throw std::runtime_error("mesh '" + name + "' has a vertex that is not a finite number");
        }
    }
    Text t;
    t.line("xof 0303txt 0032");
    t.line("Frame %s {", name.c_str());
    t.line(" FrameTransformMatrix {");
    t.line(
        "  1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,"
        "0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,1.000000;;");
    t.line(" }");
    t.line(" Mesh %sMesh {", name.c_str());
    t.line("  %zu;", vs.size());
    for (std::size_t i = 0; i < vs.size(); ++i) {
        const auto& p = vs[i].position;
        // The third ';' closes the last coordinate and the separator closes the vertex, so a line
        // ends in ';,' or, for the last vertex, ';;'.
        t.line("  %.5f;%.5f;%.5f;%s", f(p.x), f(p.y), f(p.z), separator(i, vs.size()));
    }
    t.line("  %zu;", fs.size());
    for (std::size_t i = 0; i < fs.size(); ++i) {
        // The leading 3 is the number of corners in the face.
        t.line("  3;%u,%u,%u;%s", fs[i][0], fs[i][1], fs[i][2], separator(i, fs.size()));
    }
    t.line("  MeshNormals {");
    t.line("   %zu;", vs.size());
    for (std::size_t i = 0; i < vs.size(); ++i) {
        const auto& n = vs[i].normal;
        t.line("   %.5f;%.5f;%.5f;%s", f(n.x), f(n.y), f(n.z), separator(i, vs.size()));
    }
    t.line("   %zu;", fs.size());
    // Normals are stored per vertex, so their faces repeat the index triples of the mesh.
    for (std::size_t i = 0; i < fs.size(); ++i) {
        t.line("   3;%u,%u,%u;%s", fs[i][0], fs[i][1], fs[i][2], separator(i, fs.size()));
    }
    t.line("  }");
    t.line("  MeshTextureCoords {");
    t.line("   %zu;", vs.size());
    for (std::size_t i = 0; i < vs.size(); ++i) {
        t.line("   %.5f;%.5f;%s", f(vs[i].u), f(vs[i].v), separator(i, vs.size()));
    }
    t.line("  }");
    t.line("  MeshMaterialList {");
    t.line("   1;");
    t.line("   %zu;", fs.size());
    // Each face refers to material 0, the only one in the list.
    for (std::size_t i = 0; i < fs.size(); ++i) t.line("   0%s", separator(i, fs.size()));
    t.line("   Material {");
    const Rgba& d = material.diffuse;
    t.line("    %.6f;%.6f;%.6f;%.6f;;", f(d.r), f(d.g), f(d.b), f(d.a));
    t.line("    %.6f;", f(material.power));
    t.line("    %.6f;%.6f;%.6f;;", f(material.specular.r), f(material.specular.g), f(material.specular.b));
    t.line("    %.6f;%.6f;%.6f;;", f(material.emissive.r), f(material.emissive.g), f(material.emissive.b));
    if (!material.texture.empty()) t.line("    TextureFilename { \"%s\"; }", material.texture.c_str());
    t.line("   }");
    t.line("  }");
    t.line(" }");
    t.line("}");
    // t.out is a member, not a local variable, so without the move the return would copy all the
    // bytes.
    return std::move(t.out);
}

}  // namespace vorna::content
