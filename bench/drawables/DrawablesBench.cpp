// Times building the geometry of the shared drawables at the sizes the scenes load: one tube
// of 2048 rings × 8 sides and the 128 lines of 512 points of the largest line set.

#include "drawables/PathLine.h"
#include "drawables/PipeGeometry.h"

#include <chrono>
#include <cstdio>

using namespace vorna;

namespace {

// Load-time work runs once per start, so the mean over a few runs is what the user waits for.
template <typename Work>
void timeLoadWork(const char* name, Work work)
{
    constexpr int runs = 10;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
        work();
    }
    const double total = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-40s %8.2f ms per build (mean of %d)\n", name, total / runs, runs);
}

// A winding path of 64 points, like the random curves the scenes generate.
SplinePath windingPath()
{
    SplinePath path;
    for (int i = 0; i < 64; ++i) {
        const float t = float(i) / 63.0f;
        path.addPoint(t, 300.0f + 200.0f * float(i % 5), 150.0f * float((i * 7) % 11), 40.0f * float(i));
    }
    path.finalize();
    return path;
}

}  // namespace

int main()
{
    SplinePath path = windingPath();
    timeLoadWork("pipe 2048 x 8, indices and vertices", [&] {
        const auto indices = pipeIndices(2048, 8);
        const auto vertices = pipeVertices(path, 2048, 8, 4.5f, PipeVariant::Basic, indices);
        std::printf("%s", vertices.empty() ? "empty\n" : "");
    });
    timeLoadWork("128 path lines of 512 points", [&] {
        for (int i = 0; i < 128; ++i) {
            const auto points = pathLinePoints(path, 512);
            std::printf("%s", points.empty() ? "empty\n" : "");
        }
    });
    return 0;
}
