#include "engine/AssetPrefetch.h"

#include "RecordingAllocator.h"
#include "TestPack.h"
#include "XFixtures.h"
#include "pack/ResourcePack.h"
#include "platform/image/ImageDecoder.h"
#include "platform/image/PngWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace vorna;

namespace {

// A small PNG whose pixels depend on `seed`, as the bytes of the file.
std::string pngBytes(int seed)
{
    constexpr std::uint32_t size = 8;
    std::vector<std::uint8_t> rgba(size * size * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        rgba[i] = static_cast<std::uint8_t>(i * 7 + seed * 31);
    }
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vorna-prefetch-" + std::to_string(seed) + ".png");
    std::string error;
    EXPECT_TRUE(image::writePng(path, size, size, rgba.data(), error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(path);
    return bytes;
}

std::vector<std::uint8_t> unscrambledPack(const std::vector<std::pair<std::string, std::string>>& members)
{
    std::vector<std::uint8_t> bytes = makeTestPack(members);
    pack::ResourcePack::unscramble(bytes);
    return bytes;
}

std::vector<std::uint8_t> levelZero(const std::optional<image::Image>& image)
{
    return image && !image->levels.empty() ? image->levels.front().data : std::vector<std::uint8_t>{};
}

class AssetPrefetchTest : public ::testing::Test {
protected:
    const std::string first = pngBytes(1);
    const std::string second = pngBytes(2);
    const std::vector<std::uint8_t> pack = unscrambledPack({
        {"first.png", first},
        {"notes.txt", "not a picture"},
        {"textures\\second.PNG", second},
        {"broken.jpg", "\xFF\xD8\xFF but no JPEG after all"},
        {"models/tree.X", mesh::test::hierarchyX},
        {"broken.x", "xof 0303txt 0032\nMesh {"},
    });

    static std::optional<image::Image> decode(const std::string& bytes)
    {
        std::string error;
        return image::decodeImage({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, error);
    }

    // Long enough for the worker to read a few tiny members on the busiest machine.
    static void letTheWorkerRun() { std::this_thread::sleep_for(std::chrono::milliseconds(500)); }
};

}  // namespace

TEST_F(AssetPrefetchTest, HandsOutEachPictureOnceDecodedAsTheLoaderWould)
{
    AssetPrefetch prefetch(pack);
    letTheWorkerRun();
    // The member's name compares as the pack compares names: any case, '/' for '\'.
    AssetPrefetch::Taken taken = prefetch.take("TEXTURES/second.png");
    ASSERT_TRUE(taken.prefetched);
    ASSERT_TRUE(taken.image);
    EXPECT_EQ(levelZero(taken.image), levelZero(decode(second)));
    EXPECT_EQ(taken.image->levels.size(), decode(second)->levels.size());
    taken = prefetch.take("first.png");
    ASSERT_TRUE(taken.prefetched);
    EXPECT_EQ(levelZero(taken.image), levelZero(decode(first)));
    // Taken once: a second request is the caller's to decode.
    EXPECT_FALSE(prefetch.take("first.png").prefetched);
    EXPECT_FALSE(prefetch.take("notes.txt").prefetched);
    EXPECT_FALSE(prefetch.take("missing.png").prefetched);
    // An unreadable picture is decoded to nothing, as the loader's own attempt would be.
    taken = prefetch.take("broken.jpg");
    ASSERT_TRUE(taken.prefetched);
    EXPECT_FALSE(taken.image);
}

TEST_F(AssetPrefetchTest, ModelsComeParsedAndBecomeTheTreeTheLoaderWouldBuild)
{
    AssetPrefetch prefetch(pack);
    letTheWorkerRun();
    AssetPrefetch::Taken taken = prefetch.take("MODELS/tree.x");
    ASSERT_TRUE(taken.prefetched);
    ASSERT_TRUE(taken.model) << taken.error;
    mesh::test::RecordingAllocator allocator;
    mesh::Frame* root = nullptr;
    std::string error;
    ASSERT_TRUE(mesh::instantiateXFile(*taken.model, allocator, root, error)) << error;
    const mesh::test::LoadedX direct(mesh::test::hierarchyX);
    EXPECT_EQ(allocator.framesAlive, direct.allocator.framesAlive);
    EXPECT_EQ(allocator.containersAlive, direct.allocator.containersAlive);
    EXPECT_EQ(root->name, direct.root->name);
    mesh::destroyHierarchy(root, allocator);

    // A malformed model comes back as nothing, with the parser's reason naming the member.
    taken = prefetch.take("broken.x");
    ASSERT_TRUE(taken.prefetched);
    EXPECT_FALSE(taken.model);
    EXPECT_NE(taken.error.find("broken.x:"), std::string::npos) << taken.error;
}

TEST_F(AssetPrefetchTest, AWorkerAtItsBudgetLeavesTheRestToTheCallerAndStopsWhenDestroyed)
{
    // A budget of one byte: after the first picture the worker waits until it is taken.
    std::optional<AssetPrefetch> prefetch(std::in_place, pack, 1);
    letTheWorkerRun();
    EXPECT_FALSE(prefetch->take("textures/second.png").prefetched);
    prefetch.reset();  // must not hang with the worker waiting for room
}

TEST_F(AssetPrefetchTest, EveryPictureIsDecodedByOneThreadOrTheOther)
{
    // Whatever the timing, each request gets the same pixels, from the worker or from the caller.
    for (int round = 0; round < 20; ++round) {
        AssetPrefetch prefetch(pack);
        for (const auto& [name, bytes] : {std::pair{"textures/second.png", &second}, std::pair{"first.png", &first}}) {
            const AssetPrefetch::Taken taken = prefetch.take(name);
            const std::optional<image::Image> image = taken.prefetched ? taken.image : decode(*bytes);
            ASSERT_EQ(levelZero(image), levelZero(decode(*bytes))) << name << " in round " << round;
        }
    }
}
