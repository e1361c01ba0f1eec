/*
 * Turns the text of a .X file into a flat list of tokens and walks it by recursive descent to fill
 * an XMeshData. Whitespace, semicolons and commas are dropped while splitting, so the counts
 * written in the file decide how many values are read, and braces alone mark where a block ends.
 * The top level hands frames to readBlock, which calls itself for nested frames, and hands meshes
 * to readMesh. All of them share one Tokens cursor that only moves forward, so each reader must
 * consume exactly its own block, closing brace included.
 */
#include "XMeshReader.h"

#include <cctype>
#include <cstdlib>

namespace vorna::content::test {
namespace {

class Tokens {
public:
    explicit Tokens(const std::string& text) {
        // i is left on the newline itself; the loop's pre-increment then starts at the first
        // character of the second line.
        std::size_t i = text.find('\n');  // skip the "xof ..." header line
        if (text.rfind("xof 0303txt", 0) != 0 || i == std::string::npos) throw std::runtime_error("not a text .X file");
        while (++i < text.size()) {
            const char c = text[i];
            if (std::isspace(static_cast<unsigned char>(c)) || c == ';' || c == ',') continue;
            if (c == '{' || c == '}') {
                items_.emplace_back(1, c);
            } else if (c == '"') {
                const std::size_t end = text.find('"', i + 1);
                // The quotes stay in the token, so a string holding separators or braces remains
                // one token and never equals a bare brace.
                items_.push_back(text.substr(i, end - i + 1));
                i = end;
            } else {
                std::size_t end = i;
                while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != ';' &&
                       text[end] != ',' && text[end] != '{' && text[end] != '}')
                    ++end;
                items_.push_back(text.substr(i, end - i));
                // end stands on the delimiter. Stepping back one lets the loop's increment land on
                // it, so "Mesh{" gives "Mesh" and then "{".
                i = end - 1;
            }
        }
    }
    bool done() const { return pos_ >= items_.size(); }
    // Looking past the last token throws std::out_of_range from at(), which also ends the loops
    // that wait for a closing brace in a truncated file.
    const std::string& peek() const { return items_.at(pos_); }
    std::string next() {
        if (done()) throw std::runtime_error("unexpected end of .X file");
        return items_[pos_++];
    }
    float number() { return std::strtof(next().c_str(), nullptr); }
    std::uint32_t count() { return static_cast<std::uint32_t>(std::strtoul(next().c_str(), nullptr, 10)); }
    void expect(const std::string& s) {
        if (next() != s) throw std::runtime_error("expected '" + s + "' in .X file");
    }
    // Skips an optional name and the opening brace.
    void open() {
        // "Frame Root {" and "MeshNormals {" are both accepted. At most one name is skipped; a
        // second one makes expect throw.
        if (peek() != "{") next();
        expect("{");
    }

private:
    std::vector<std::string> items_;
    std::size_t pos_ = 0;
};

std::vector<std::array<std::uint32_t, 3>> readFaces(Tokens& t) {
    std::vector<std::array<std::uint32_t, 3>> faces(t.count());
    for (auto& f : faces) {
        // Each face starts with its own corner count, so a file holding "3;0,1,2;" arrives here as
        // 3, 0, 1, 2.
        if (t.count() != 3) throw std::runtime_error("face with other than three corners");
        // Braced initialisers are evaluated left to right, so the corners keep their file order;
        // function arguments would not promise that.
        f = {t.count(), t.count(), t.count()};
    }
    return faces;
}

// Expects the mesh's opening brace to be consumed already and eats the closing one itself.
// Positions and faces come first in fixed order; the blocks after them may come in any order, and
// one that is absent leaves its fields as they were.
void readMesh(Tokens& t, XMeshData& d) {
    d.positions.resize(t.count());
    for (auto& p : d.positions) p = {t.number(), t.number(), t.number()};
    d.faces = readFaces(t);
    while (t.peek() != "}") {
        const std::string block = t.next();
        t.open();
        if (block == "MeshNormals") {
            d.normals.resize(t.count());
            for (auto& n : d.normals) n = {t.number(), t.number(), t.number()};
            d.normalFaces = readFaces(t);
            t.expect("}");
        } else if (block == "MeshTextureCoords") {
            d.uvs.resize(t.count());
            for (auto& uv : d.uvs) uv = {t.number(), t.number()};
            t.expect("}");
        } else if (block == "MeshMaterialList") {
            d.materialCount = t.count();
            // The list gives the number of materials, then the number of face entries, then one
            // material index for each entry.
            d.faceMaterials.resize(t.count());
            for (auto& m : d.faceMaterials) m = t.count();
            while (t.peek() != "}") {
                t.expect("Material");
                t.open();
                // A Material template holds 4 face colour values, 1 power, 3 specular and 3
                // emissive, 11 in all. They are read only to move past them.
                for (int i = 0; i < 11; ++i) t.number();
                while (t.peek() != "}") {
                    t.expect("TextureFilename");
                    t.open();
                    const std::string name = t.next();
                    // Cuts off the quotes the tokenizer kept: a 12-character token with quotes
                    // leaves the 10 characters of luolo2.jpg.
                    d.textures.push_back(name.substr(1, name.size() - 2));
                    t.expect("}");
                }
                t.expect("}");
            }
            t.expect("}");
        } else {
            throw std::runtime_error("unexpected block '" + block + "' in mesh");
        }
    }
    t.expect("}");
}

// Reads the inside of a frame whose opening brace is consumed, up to and including its closing
// brace. depth is that frame's own level, so a mesh directly inside a top-level frame records 1
// and one a frame deeper records 2.
void readBlock(Tokens& t, XMeshData& d, int depth) {
    while (t.peek() != "}") {
        const std::string block = t.next();
        t.open();
        if (block == "Mesh") {
            ++d.meshCount;
            // A later mesh is counted but not read; it falls through to the skipping loop below.
            if (d.meshCount == 1) {
                d.meshDepth = depth;
                readMesh(t, d);
                continue;
            }
        }
        if (block == "Frame") {
            readBlock(t, d, depth + 1);
            continue;
        }
        // Anything else (FrameTransformMatrix, further meshes): skip to the matching brace.
        for (int level = 1; level > 0;) {
            // open() has already taken the first brace, so level starts at 1. A file that ends too
            // early makes next() throw instead of looping on.
            const std::string s = t.next();
            level += s == "{" ? 1 : s == "}" ? -1 : 0;
        }
    }
    t.expect("}");
}

}  // namespace

XMeshData readXMesh(const std::string& text) {
    Tokens t(text);
    XMeshData d;
    while (!t.done()) {
        const std::string block = t.next();
        if (d.firstTopLevel.empty()) d.firstTopLevel = block;
        t.open();
        if (block == "Frame") {
            readBlock(t, d, 1);
        } else if (block == "Mesh") {
            ++d.meshCount;
            d.meshDepth = 0;
            readMesh(t, d);
        } else {
            throw std::runtime_error("unexpected top-level block '" + block + "'");
        }
    }
    return d;
}

}  // namespace vorna::content::test
