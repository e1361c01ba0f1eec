// What the build generated: identical to a fresh run, decodable, and holding the facts the
// scenes rely on.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AssetTable.h"
#include "XMeshReader.h"

namespace vorna::content {
namespace {

using test::XMeshData;

// The size test comes first because the unsigned subtraction would wrap around for a name shorter
// than the tail.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
// Pack members use both spellings of the extension, and the comparison is case-sensitive.
bool isMesh(const std::string& name) { return endsWith(name, ".X") || endsWith(name, ".x"); }

// A file that cannot be opened gives an empty result rather than an error; the byte-for-byte test
// below relies on this to report missing members.
Bytes readBuilt(const std::string& name) {
    std::ifstream file(std::string(VORNA_ASSET_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The other checks read the build's files: the first test shows they are what the generator
// makes.
XMeshData mesh(const std::string& name) {
    const Bytes bytes = readBuilt(name);
    return test::readXMesh(std::string(bytes.begin(), bytes.end()));
}

// Starts inside out, so the first vertex sets both corners. Without any vertices lo stays above
// hi.
struct Box {
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
};
Box bounds(const XMeshData& d) {
    Box b;
    for (const auto& p : d.positions) {
        for (int k = 0; k < 3; ++k) {
            b.lo[k] = std::min(b.lo[k], p[k]);
            b.hi[k] = std::max(b.hi[k], p[k]);
        }
    }
    return b;
}

TEST(GeneratedAssets, FreshRunMatchesTheBuildByteForByte) {
    for (const auto& entry : assetTable()) {
        const Bytes built = readBuilt(entry.name);
        ASSERT_FALSE(built.empty()) << entry.name << " missing from " << VORNA_ASSET_DIR;
        // Compared inside EXPECT_TRUE so that a mismatch prints the name and not the contents of
        // both files.
        EXPECT_TRUE(built == entry.make()) << entry.name << " differs between runs";
    }
}

// Each manifest line has the form name=directory/name, split at the first equals sign. Names go
// into a set, so one listed twice cannot make up for a missing one in the final count.
TEST(GeneratedAssets, ManifestListsEveryMemberWithItsFile) {
    std::ifstream file(std::string(VORNA_ASSET_DIR) + "/assets.txt");
    std::set<std::string> listed;
    for (std::string line; std::getline(file, line);) {
        const auto eq = line.find('=');
        ASSERT_NE(eq, std::string::npos) << line;
        EXPECT_EQ(line.substr(eq + 1), std::string(VORNA_ASSET_DIR) + "/" + line.substr(0, eq));
        listed.insert(line.substr(0, eq));
    }
    EXPECT_EQ(listed.size(), assetTable().size());
}

// Textures that are drawn over something else need a real alpha channel.
const std::set<std::string> needsAlpha = {"transparency.png",  "partistar.png", "cloudcircle.png", "lehti2.png",
                                          "paleee.png",        "mobi3.png",     "moonshine.png",   "vignet3.png",
                                          "metallikehys5.png", "risukko4.png",  "greets1.png",     "greets7.png"};

TEST(GeneratedAssets, TexturesDecode) {
    for (const auto& entry : assetTable()) {
        const std::string& name = entry.name;
        if (isMesh(name)) continue;
        const Bytes bytes = readBuilt(name);
        if (endsWith(name, ".dds")) {
            ASSERT_GE(bytes.size(), 128u) << name;
            // A DDS file opens with a 4-byte magic and a 124-byte header, together 32 words. Word
            // 1 is the header's own size, 3 and 4 are height and width, 22 is the bits per pixel
            // and 26 the alpha mask. Copying the bytes out avoids reading them through a
            // misaligned pointer.
            std::uint32_t header[32];
            std::memcpy(header, bytes.data(), sizeof header);
            EXPECT_EQ(std::memcmp(bytes.data(), "DDS ", 4), 0) << name;
            EXPECT_EQ(header[1], 124u) << name;
            const std::uint32_t height = header[3], width = header[4];
            EXPECT_EQ(header[22], 32u) << name << ": not 32 bits per pixel";
            EXPECT_EQ(header[26], 0xFF000000u) << name << ": no alpha mask";
            // Four bytes per pixel and nothing after them, so there are no mipmaps. A 256x256
            // texture would take 128 + 262144 = 262272 bytes.
            EXPECT_EQ(bytes.size(), 128u + 4u * width * height) << name;
            continue;
        }
        int w = 0, h = 0, channels = 0;
        // The final 0 asks for no conversion, so `channels` is what the file really holds and the
        // alpha check below means something.
        unsigned char* pixels =
            stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 0);
        ASSERT_NE(pixels, nullptr) << name << ": " << stbi_failure_reason();
        EXPECT_GE(w, 16) << name;
        EXPECT_GE(h, 8) << name;
        if (needsAlpha.count(name)) {
            ASSERT_EQ(channels, 4) << name;
            // Start at the opposite ends of the range, so the first pixel sets both. Alpha is the
            // fourth byte of each pixel.
            int lo = 255, hi = 0;
            for (int i = 0; i < w * h; ++i) {
                lo = std::min<int>(lo, pixels[i * 4 + 3]);
                hi = std::max<int>(hi, pixels[i * 4 + 3]);
            }
            EXPECT_EQ(lo, 0) << name << ": nothing is transparent";
            EXPECT_GT(hi, 200) << name << ": nothing is opaque";
        }
        stbi_image_free(pixels);
    }
}

TEST(GeneratedAssets, CausticsLoopSeamlessly) {
    // Decodes to a single grey channel, so each pixel is one number, and copies it into ints
    // before the decoder's buffer is released.
    const auto decode = [](const std::string& name) {
        const Bytes bytes = readBuilt(name);
        int w = 0, h = 0, n = 0;
        unsigned char* p = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 1);
        std::vector<int> grey(p, p + w * h);
        stbi_image_free(p);
        return grey;
    };
    // Mean absolute difference per pixel, in grey levels. Both images must have the same size, as
    // `b` is read at every index of `a`.
    const auto difference = [](const std::vector<int>& a, const std::vector<int>& b) {
        double sum = 0;
        for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
        return sum / static_cast<double>(a.size());
    };
    const auto first = decode("01_001.jpg"), second = decode("01_002.jpg"), last = decode("01_064.jpg"),
               middle = decode("01_033.jpg");
    // The change between neighbouring frames is the yardstick for the rest. If it were 2 grey
    // levels, frames 64 and 1 would have to differ by less than 3, and frames 1 and 33, half a
    // loop apart, by more than 6.
    const double step = difference(first, second);
    EXPECT_GT(step, 0.1) << "the caustics do not move";
    EXPECT_LT(difference(last, first), 1.5 * step) << "frame 64 does not lead back into frame 1";
    EXPECT_GT(difference(first, middle), 3 * step);
}

TEST(GeneratedAssets, MeshesAreWellFormedSingleContainers) {
    std::set<std::string> members;
    // All names are gathered first, since a mesh may refer to a texture that comes later in the
    // table.
    for (const auto& entry : assetTable()) members.insert(entry.name);
    for (const auto& entry : assetTable()) {
        if (!isMesh(entry.name)) continue;
        SCOPED_TRACE(entry.name);
        const XMeshData d = mesh(entry.name);
        EXPECT_EQ(d.firstTopLevel, "Frame");
        EXPECT_EQ(d.meshCount, 1);
        EXPECT_EQ(d.meshDepth, 1) << "the mesh must be the root frame's own container";
        ASSERT_FALSE(d.faces.empty());
        EXPECT_EQ(d.normals.size(), d.positions.size());
        EXPECT_EQ(d.uvs.size(), d.positions.size());
        // Normals use the same indices as positions, so together with the equal counts one index
        // serves position, normal and texture coordinate.
        EXPECT_EQ(d.normalFaces, d.faces);
        EXPECT_EQ(d.faceMaterials.size(), d.faces.size());
        EXPECT_GE(d.materialCount, 1u);
        for (const auto& f : d.faces) {
            // ASSERT, because the checks that follow and the other mesh tests use these indices to
            // read positions.
            for (auto i : f) ASSERT_LT(i, d.positions.size());
        }
        // The comparison is negated on purpose: a NaN length makes it false, so such a normal is
        // counted as bad instead of slipping through.
        const auto notUnit = std::count_if(d.normals.begin(), d.normals.end(), [](const auto& n) {
            return !(std::fabs(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) - 1.0f) < 1e-3f);
        });
        EXPECT_EQ(notUnit, 0) << "normals that are not unit length";
        for (const auto& t : d.textures)
            EXPECT_TRUE(members.count(t)) << "material names a texture not in the pack: " << t;
    }
}

// Mean of a coordinate over the vertices of the first and the last tenth of the faces.
std::pair<float, float> firstAndLastTenth(const XMeshData& d, int axis) {
    // Needs at least ten faces. With fewer, `tenth` is 0, both means become NaN and the callers'
    // comparisons fail.
    const std::size_t tenth = d.faces.size() / 10;
    double a = 0, b = 0;
    // Walks in from both ends at once: with 250 faces, `tenth` is 25 and the first step reads
    // faces 0 and 249. A vertex shared by several faces counts once for each of them, hence 75
    // corners per mean.
    for (std::size_t i = 0; i < tenth; ++i) {
        for (int k = 0; k < 3; ++k) {
            a += d.positions[d.faces[i][k]][axis];
            b += d.positions[d.faces[d.faces.size() - 1 - i][k]][axis];
        }
    }
    const double corners = 3.0 * static_cast<double>(tenth);
    return {static_cast<float>(a / corners), static_cast<float>(b / corners)};
}

TEST(GeneratedAssets, GrowingMeshesGrowInTheirOrder) {
    for (const char* name : {"puu6_.x", "puu7_o.x", "puu8_o.x"}) {
        SCOPED_TRACE(name);
        const XMeshData d = mesh(name);
        // The highest index is then 65534, which leaves 0xFFFF unused.
        EXPECT_LE(d.positions.size(), 65535u) << "trees are read with 16-bit indices";
        // Axis 1 is height, so this compares the mean height of the first faces with that of the
        // last. The credits below use axis 0, the direction of writing.
        const auto [early, late] = firstAndLastTenth(d, 1);
        EXPECT_LT(early, late) << "faces near the ground must come first";
        EXPECT_LT(d.positions[d.faces[0][0]][1], 10.0f) << "the first face is at the foot";
        EXPECT_NEAR(bounds(d).lo[1], 0.0f, 10.0f) << "the tree's foot is its origin";
    }
    for (const char* name : {"credit1_.X", "credit2_.X", "credit3_.X"}) {
        SCOPED_TRACE(name);
        const XMeshData d = mesh(name);
        const auto [early, late] = firstAndLastTenth(d, 0);
        EXPECT_LT(early, late) << "text must be written from its first letter on";
        const Box b = bounds(d);
        EXPECT_GT(b.hi[2] - b.lo[2], 5 * (b.hi[1] - b.lo[1])) << "letters stand up along z";
    }
}

TEST(GeneratedAssets, CreditsAreSolidLettersFacingOutwardWrittenLeftToRight) {
    for (const char* name : {"credit1_.X", "credit2_.X", "credit3_.X"}) {
        SCOPED_TRACE(name);
        const XMeshData d = mesh(name);
        // The loop reads both lists with the same face number, so they must be equally long.
        ASSERT_EQ(d.normalFaces.size(), d.faces.size());
        const Box b = bounds(d);
        int front = 0, back = 0;
        for (std::size_t f = 0; f < d.faces.size(); ++f) {
            const auto& p0 = d.positions[d.faces[f][0]];
            const auto& p1 = d.positions[d.faces[f][1]];
            const auto& p2 = d.positions[d.faces[f][2]];
            const float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
            const float e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
            // Cross product of two edges. Only its direction matters below, so it is not
            // normalised. A face without area gives zero and fails the strict comparison with its
            // normals.
            const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                e1[0] * e2[1] - e1[1] * e2[0]};
            // Every corner's normal lies on the side the face turns to: no face is inside out.
            for (int k = 0; k < 3; ++k) {
                const auto& m = d.normals[d.normalFaces[f][k]];
                ASSERT_GT(n[0] * m[0] + n[1] * m[1] + n[2] * m[2], 0.0f) << "face " << f;
            }
            // The flat faces of both sides of the lettering look out of it.
            if (p0[1] == b.hi[1] && p1[1] == b.hi[1] && p2[1] == b.hi[1]) {
                // The faces tested here have all three corners exactly at the largest y, so they
                // lie flat on that side. Bevels and side walls touch it with two corners at most
                // and are left out.
                EXPECT_GT(n[1], 0.0f) << "face " << f;
                ++front;
            }
            if (p0[1] == b.lo[1] && p1[1] == b.lo[1] && p2[1] == b.lo[1]) {
                EXPECT_LT(n[1], 0.0f) << "face " << f;
                ++back;
            }
        }
        EXPECT_GT(front, 50);
        // Both sides show the same letters, so they must have the same number of flat faces.
        EXPECT_EQ(front, back);
        // The growth value falls with the vertex order, which must follow the writing: the upper
        // line first, then the lower one, each from its first letter to its last.
        const std::size_t count = d.positions.size();
        // lowestBefore[i] is the smallest z among the vertices before i, and highestFrom[i] the
        // largest from i onwards. The extra element gives the empty range at either end a value
        // that cannot win.
        std::vector<float> lowestBefore(count + 1, 1e30f), highestFrom(count + 1, -1e30f);
        for (std::size_t i = 0; i < count; ++i) lowestBefore[i + 1] = std::min(lowestBefore[i], d.positions[i][2]);
        // The condition tests i before lowering it, so index 0 is visited and the unsigned counter
        // stops there.
        for (std::size_t i = count; i-- > 0;) highestFrom[i] = std::max(highestFrom[i + 1], d.positions[i][2]);
        // Looks for the first position where everything after lies strictly below everything
        // before. For z values 7, 9, 8, 3, 1 it passes 1 and 2, because 9 and 8 are not below 7,
        // and stops at 3. If there is no such position, `split` reaches `count` and the assertion
        // fails. It starts at 1 so that the upper line is not empty.
        std::size_t split = 1;
        while (split < count && highestFrom[split] >= lowestBefore[split]) ++split;
        ASSERT_LT(split, count) << "the lines are not written one after the other";
        for (const auto& [first, last] : {std::pair{std::size_t{0}, split}, std::pair{split, count}}) {
            // Vertices go back and forth within a letter, so single ones cannot be compared. The
            // mean x of each quarter of a line has to rise instead.
            constexpr std::size_t runs = 4;
            // Rounds down: a line of 1003 vertices gives runs of 250, and its last three are not
            // looked at.
            const std::size_t run = (last - first) / runs;
            float previous = -1e30f;
            for (std::size_t r = 0; r < runs; ++r) {
                double x = 0;
                for (std::size_t i = first + r * run; i < first + (r + 1) * run; ++i) x += d.positions[i][0];
                const auto mean = static_cast<float>(x / static_cast<double>(run));
                EXPECT_GT(mean, previous) << "vertices " << first << " to " << last << ", run " << r;
                previous = mean;
            }
        }
    }
}

TEST(GeneratedAssets, MeshesFitTheSpacesTheScenesDrawThemIn) {
    // Each check sees only the mesh's bounding box, so it can pin down extent and placement but
    // not the shape inside.
    const std::map<std::string, std::function<void(const Box&)>> checks = {
        {"cylinder2.x", [](const Box& b) { EXPECT_GT(-b.lo[2], b.hi[2]) << "the crown faces -z"; }},
        {"plane.x",
         [](const Box& b) {
             // Exactly zero on both sides, so the plane has no thickness at all.
             EXPECT_EQ(b.lo[2], 0.0f);
             EXPECT_EQ(b.hi[2], 0.0f);
         }},
        {"kanjoni08.X",
         [](const Box& b) {
             EXPECT_FLOAT_EQ(b.lo[0], -5.0f);
             EXPECT_FLOAT_EQ(b.hi[0], 5.0f);
         }},
        {"halo.x", [](const Box& b) { EXPECT_LT(b.hi[1] - b.lo[1], 0.5f * (b.hi[0] - b.lo[0])); }},
        {"transputki.x", [](const Box& b) { EXPECT_GT(b.hi[2] - b.lo[2], 2 * (b.hi[0] - b.lo[0])); }},
        {"mushroom3.X",
         [](const Box& b) {
             // Must reach more than 100 units to both sides of y = 0.
             EXPECT_GT(b.hi[1], 100.0f);
             EXPECT_LT(b.lo[1], -100.0f);
         }},
        {"luolo.X",
         [](const Box& b) {
             // The camera flies within 15 units of the origin; the vault is above (-z) and
             // the floor below the water at z = 0.
             for (int k = 0; k < 2; ++k) EXPECT_GT(std::min(-b.lo[k], b.hi[k]), 15.0f);
             EXPECT_LT(b.lo[2], -15.0f);
             EXPECT_GT(b.hi[2], 0.0f);
         }},
    };
    for (const auto& [name, check] : checks) {
        SCOPED_TRACE(name);
        check(bounds(mesh(name)));
    }
}

TEST(GeneratedAssets, CanyonSegmentEndsHaveOneProfile) {
    // Copies are laid end to end, mirrored or not: every point of one end must have its twin on
    // the other end, or the canyon shows a seam every segment.
    const XMeshData d = mesh("kanjoni08.X");
    // Collects the (y, z) pairs of the vertices at each end. Ends are picked by exact comparison
    // with -5 and 5, so a vertex even slightly off the end plane is not collected.
    std::vector<std::array<float, 2>> left, right;
    for (const auto& p : d.positions) {
        if (p[0] == -5.0f) left.push_back({p[1], p[2]});
        if (p[0] == 5.0f) right.push_back({p[1], p[2]});
    }
    // Without this, two empty lists would compare as equal and the test would pass.
    ASSERT_GT(left.size(), 10u);
    // Sorts by y and then z, so twins land at the same index whatever order the file stores them
    // in.
    std::sort(left.begin(), left.end());
    std::sort(right.begin(), right.end());
    // ASSERT, because the loop reads `right` at every index of `left`.
    ASSERT_EQ(left.size(), right.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
        EXPECT_NEAR(left[i][0], right[i][0], 1e-4f) << "point " << i;
        EXPECT_NEAR(left[i][1], right[i][1], 1e-4f) << "point " << i;
    }
}

TEST(GeneratedAssets, TerrainCarriesTheTreeBases) {
    // Trees stand at terrain-file points (x0, height z0, y0); the surface must pass there.
    struct Base {
        // Same order as a vertex's coordinates, with the height in the middle.
        float x, height, z;
    };
    const Base bases[] = {{-1499.0894f, -673.2255f, -2183.2378f}, {-5161.9858f, -679.8258f, -540.3309f},
                          {-2580.2869f, -280.1553f, 1765.5815f},  {-1873.7615f, -272.8830f, 1467.3955f},
                          {-3111.8203f, -619.2433f, 3937.6187f},  {-2377.8721f, -622.2084f, -4999.9087f},
                          {-6042.7002f, -631.7025f, -859.0933f},  {-819.4111f, -571.2617f, -3718.0820f}};
    const XMeshData d = mesh("maastoa3.X");
    for (const auto& base : bases) {
        bool found = false;
        for (const auto& f : d.faces) {
            const auto &a = d.positions[f[0]], &b = d.positions[f[1]], &c = d.positions[f[2]];
            // Barycentric coordinates of the base in the triangle's projection onto the ground.
            const float den = (b[2] - c[2]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[2] - c[2]);
            // `den` is twice the signed area of the projected triangle, and zero for a vertical
            // one, which covers no ground. Its sign cancels in the divisions below, so the winding
            // does not matter.
            if (den == 0) continue;
            // Each weight is 1 at its own corner and 0 on the opposite edge. For a, b, c at (x, z)
            // = (0, 0), (10, 0), (0, 10) and a base at (2, 3), `den` is 100 and the weights are
            // 0.5, 0.2 and 0.3.
            const float wa = ((b[2] - c[2]) * (base.x - c[0]) + (c[0] - b[0]) * (base.z - c[2])) / den;
            const float wb = ((c[2] - a[2]) * (base.x - c[0]) + (a[0] - c[0]) * (base.z - c[2])) / den;
            const float wc = 1 - wa - wb;
            // A negative weight puts the base outside this triangle. Zero is accepted, so a base
            // on an edge still counts.
            if (wa < 0 || wb < 0 || wc < 0) continue;
            // The same weights blend the corners' heights into the height of the surface at the
            // base.
            EXPECT_NEAR(wa * a[1] + wb * b[1] + wc * c[1], base.height, 5.0f) << "tree base at x " << base.x;
            found = true;
            // The first triangle that covers the base decides; others above or below it are not
            // examined.
            break;
        }
        // Keeps a hole in the ground apart from ground at the wrong height, which is reported
        // above.
        EXPECT_TRUE(found) << "no ground under x " << base.x << ", z " << base.z;
    }
}

TEST(GeneratedAssets, SkyDomeFitsInsideTheFarPlane) {
    // The sky dome must stay inside the far plane at scale 250: every vertex within 40 units.
    for (const auto& p : mesh("cylinder2.x").positions) {
        // Measured from the origin; at scale 250 the limit of 40 becomes 10000 units. The loop may
        // read `positions` of a temporary mesh because binding to a data member keeps the whole
        // object alive until the loop ends.
        ASSERT_LT(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 40.0f);
    }
}

}  // namespace
}  // namespace vorna::content
