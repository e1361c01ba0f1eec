// Times the asset paths that run at start-up: decoding a texture with its mip chain, refiltering
// a noise-sized texture, and loading and converting a large .X mesh.

#include "platform/image/ImageDecoder.h"
#include "platform/image/MipChain.h"
#include "platform/mesh/TangentSpace.h"
#include "platform/mesh/XFileLoader.h"

#include <stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

using namespace vorna;

namespace {

// Runs work the given number of times and prints the shortest wall time, because other activity on
// the machine can lengthen a run but not shorten it. Whatever work allocates and releases falls
// inside the timed span. Set-up that should not count has to happen before the call.
template <typename Work>
void measure(const char* name, int repeats, Work work)
{
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("%-44s %9.2f ms (best of %d)\n", name, best, repeats);
}

std::vector<std::uint8_t> noisePng(int size)
{
    // The seed is fixed, so repeated runs decode the same image and their times can be compared.
    std::mt19937 random(5489);
    std::vector<std::uint8_t> rgb(std::size_t(size) * size * 3);
    for (auto& byte : rgb) {
        byte = std::uint8_t(random() % 255);
    }
    std::vector<std::uint8_t> png;
    // The encoder passes its output to the callback together with the context pointer, here the
    // png vector. The callback appends, so the result is right however many pieces arrive. The
    // last argument is the row stride without padding: 1024 pixels give 3072 bytes.
    stbi_write_png_to_func(
        [](void* context, void* data, int length) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(context);
            out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + length);
        },
        &png, size, size, 3, rgb.data(), size * 3);
    return png;
}

// A grid of quads with texture coordinates and no normals, as a terrain exporter writes it.
std::string gridX(int cells)
{
    // A row of n cells needs n + 1 vertices. With 256 cells a side has 257 vertices and the grid
    // 66049, more than a 16-bit index can address.
    const int side = cells + 1;
    std::string text = "xof 0303txt 0032\nFrame Grid {\nMesh {\n" + std::to_string(side * side) + ";\n";
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The height repeats from 0 to 6, which gives the faces different slopes: x = 3, y = 4
            // yields 12 % 7 = 5.
            text += std::to_string(x) + ";" + std::to_string((x * y) % 7) + ";" + std::to_string(y) + ";,\n";
        }
    }
    text += std::to_string(cells * cells) + ";\n";
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            // Vertices were written row by row, so i is the cell's first corner and i + side the
            // one in the next row. The four indices go round the edge of the quad: with side 257,
            // the cell at x = 1, y = 2 has corners 515, 772, 773 and 516.
            const int i = y * side + x;
            text += "4;" + std::to_string(i) + "," + std::to_string(i + side) + "," + std::to_string(i + side + 1) + "," +
                    std::to_string(i + 1) + ";,\n";
        }
    }
    text += "MeshTextureCoords {\n" + std::to_string(side * side) + ";\n";
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Coordinates follow the same row order as the vertices, one pair per vertex, and run
            // from 0 to 1. The casts matter: integer division would give 0 everywhere except in
            // the last row and column.
            text += std::to_string(float(x) / float(cells)) + ";" + std::to_string(float(y) / float(cells)) + ";,\n";
        }
    }
    // Closes the texture coordinates, the mesh and the frame, in that order.
    text += "}\n}\n}\n";
    return text;
}

// Supplies the loader with plain heap objects. Creation uses new and destruction uses delete, so
// the two halves must stay matched if either changes. The class holds no state, and its create
// methods leave the error string untouched.
class KeepingAllocator : public mesh::HierarchyAllocator {
public:
    mesh::Frame* createFrame(const std::string& name, std::string&) override
    {
        auto* frame = new mesh::Frame;
        frame->name = name;
        return frame;
    }
    mesh::MeshContainer* createMeshContainer(const std::string& name, mesh::Mesh mesh, std::vector<mesh::Material> materials,
                                             std::string&) override
    {
        auto* container = new mesh::MeshContainer;
        container->name = name;
        // The mesh is moved into storage owned by the container, so a reference to it is good
        // until the container is destroyed.
        container->mesh = std::make_unique<mesh::Mesh>(std::move(mesh));
        container->materials = std::move(materials);
        return container;
    }
    void destroyFrame(mesh::Frame* frame) override { delete frame; }
    void destroyMeshContainer(mesh::MeshContainer* container) override { delete container; }
};

// Five attributes of four floats take 16 bytes each, so the offsets go up in steps of 16 and a
// vertex ends at 64 + 16 = 80 bytes. Normal, tangent and binormal have slots here because they are
// computed after the clone.
const gfx::VertexLayout layout80 = {
    {0, 0, gfx::VertexType::Float4, gfx::VertexUsage::Position, 0},
    {0, 16, gfx::VertexType::Float4, gfx::VertexUsage::TexCoord, 0},
    {0, 32, gfx::VertexType::Float4, gfx::VertexUsage::Normal, 0},
    {0, 48, gfx::VertexType::Float4, gfx::VertexUsage::Tangent, 0},
    {0, 64, gfx::VertexType::Float4, gfx::VertexUsage::Binormal, 0},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::puts("usage: asset_bench\nTimes texture decoding with mip generation, mip refiltering of a 1024x1024\n"
                  "texture, and loading a 257x257-vertex .X grid with normal and tangent computation.");
        return 0;
    }
    std::string error;

    const auto png = noisePng(1024);
    // Halving 1024 down to 1 takes ten steps, hence eleven levels with the full-size one. The
    // decoded image is dropped at the end of the condition, so its release is timed too.
    measure("decode 1024x1024 PNG + 11-level mip chain", 5, [&] {
        if (!image::decodeImage(png, error)) {
            std::fprintf(stderr, "asset_bench: PNG decoding failed: %s\n", error.c_str());
            std::exit(1);
        }
    });

    auto noise = image::decodeImage(png, error);
    // Changes the format tag and leaves the pixel bytes as they were decoded. The timed runs below
    // all work on this one image.
    noise->format = image::PixelFormat::BGRX8;
    measure("refilter levels 1..10 of a 1024x1024 BGRX8", 5, [&] { image::filterMipLevels(*noise, error); });

    constexpr int cells = 256;
    const std::string text = gridX(cells);
    // The span is a view into text, so text has to outlive every load that reads from it.
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    // Each quad counts as two triangles: 2 * 256 * 256 = 131072.
    std::printf("(.X grid: %zu bytes, %d vertices, %d triangles)\n", text.size(), (cells + 1) * (cells + 1),
                2 * cells * cells);
    // A run covers building the hierarchy and tearing it down again, so nothing piles up from one
    // repeat to the next.
    measure("load .X grid", 5, [&] {
        KeepingAllocator allocator;
        mesh::Frame* root = nullptr;
        if (!mesh::loadHierarchyFromX(bytes, "grid.x", allocator, root, error)) {
            std::fprintf(stderr, "asset_bench: %s\n", error.c_str());
            std::exit(1);
        }
        mesh::destroyHierarchy(root, allocator);
    });

    KeepingAllocator allocator;
    mesh::Frame* root = nullptr;
    mesh::loadHierarchyFromX(bytes, "grid.x", allocator, root, error);
    // The timed loads destroyed their hierarchies, so one more is loaded outside the timing. This
    // reference points into it and must not be used after destroyHierarchy below.
    const mesh::Mesh& grid = *root->meshContainer->mesh;
    measure("clone to 80 bytes + normals + tangents", 5, [&] {
        // Every run starts from a fresh clone, which keeps grid unchanged between repeats. The
        // generated file has no normals, so they are computed before the tangents.
        auto converted = grid.clone(layout80, error);
        mesh::computeNormals(*converted, error);
        mesh::computeTangents(*converted, true, error);
    });
    mesh::destroyHierarchy(root, allocator);
    return 0;
}
