/*
 * Loads small scrambled archives into a ResourcePack and checks how it finds, caches and releases
 * objects. The fixture builds the pack with a callback that counts progress steps, and its
 * factories count creation attempts, so the tests can tell a cached object from a new one and a
 * success from a failure. The fake objects write their text to a log when destroyed, which shows
 * the release order.
 */
#include "RawArchive.h"
#include "pack/PackScramble.h"
#include "pack/ResourcePack.h"

#include <gtest/gtest.h>

using vorna::pack::ResourcePack;
using vorna::pack::testing::RawArchive;

namespace {

// Stand-ins for engine objects: they remember their member bytes and log their destruction.
struct FakeObject {
    FakeObject(std::string content, std::vector<std::string>* destroyed) : text(std::move(content)), log(destroyed) {}
    ~FakeObject()
    {
        if (log)
            log->push_back(text);
    }
    std::string text;
    // Null means no logging; otherwise the vector must outlive the object, whose destructor writes
    // to it.
    std::vector<std::string>* log;
};
struct FakeTexture : FakeObject {
    using FakeObject::FakeObject;
};
struct FakeMesh : FakeObject {
    using FakeObject::FakeObject;
};

class ResourcePackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The stored name has a backslash and a capital, unlike the names requested below; the
        // empty bad.dds makes the factory return null.
        std::vector<std::uint8_t> image =
            RawArchive().member("tex\\Cloud.dds", "cloud").member("bad.dds", "").member("manta.x", "mesh").bytes;
        vorna::pack::scramble(image);
        pack = std::make_unique<ResourcePack>([this] { ++steps; });
        pack->load(image);
    }

    template <typename T>
    ResourcePack::Factory<T> factory(std::vector<std::string>* log = nullptr)
    {
        // Captures log by value, so the returned callable stays valid after this function ends.
        return [this, log](std::span<const std::uint8_t> bytes) -> std::unique_ptr<T> {
            // Counted before the empty check, so refused creations show up too.
            ++created;
            if (bytes.empty())
                return nullptr;  // the "device" refuses empty files
            return std::make_unique<T>(std::string(bytes.begin(), bytes.end()), log);
        };
    }

    int steps = 0;
    int created = 0;
    std::unique_ptr<ResourcePack> pack;
};

TEST_F(ResourcePackTest, UnscramblingMovesTheLoadingRingThreeTimes) { EXPECT_EQ(steps, 3); }

TEST_F(ResourcePackTest, SameTextureNameGivesTheSameObjectOnce)
{
    FakeTexture* first = pack->loadTexture<FakeTexture>("tex/cloud.dds", factory<FakeTexture>());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text, "cloud");
    EXPECT_EQ(pack->loadTexture<FakeTexture>("tex/cloud.dds", factory<FakeTexture>()), first);
    EXPECT_EQ(created, 1);
    // Three steps from loading plus one for the first request; the cached one adds none.
    EXPECT_EQ(steps, 3 + 1);
}

TEST_F(ResourcePackTest, CacheComparesNamesExactlyWhileTheArchiveDoesNot)
{
    FakeTexture* a = pack->loadTexture<FakeTexture>("tex/cloud.dds", factory<FakeTexture>());
    FakeTexture* b = pack->loadTexture<FakeTexture>("TEX\\CLOUD.DDS", factory<FakeTexture>());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(created, 2);
    EXPECT_EQ(steps, 3 + 2);
}

TEST_F(ResourcePackTest, MissingMemberOrFailedCreationGivesNullWithoutProgress)
{
    EXPECT_EQ(pack->loadTexture<FakeTexture>("nothere.dds", factory<FakeTexture>()), nullptr);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(pack->loadTexture<FakeTexture>("bad.dds", factory<FakeTexture>()), nullptr);
    EXPECT_EQ(pack->loadEffect<FakeObject>("nothere_fx.cpp", factory<FakeObject>()), nullptr);
    EXPECT_EQ(steps, 3);
    // A failed creation is not cached: the next request tries again.
    EXPECT_EQ(pack->loadTexture<FakeTexture>("bad.dds", factory<FakeTexture>()), nullptr);
    // Both come from the two bad.dds requests; the missing names never reached a factory.
    EXPECT_EQ(created, 2);
}

TEST_F(ResourcePackTest, EffectsAreMadeAfreshOnEveryCall)
{
    auto first = pack->loadEffect<FakeObject>("manta.x", factory<FakeObject>());
    auto second = pack->loadEffect<FakeObject>("manta.x", factory<FakeObject>());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(steps, 3 + 2);
}

TEST_F(ResourcePackTest, TeardownReleasesTexturesBeforeMeshesInCacheOrder)
{
    std::vector<std::string> log;
    // The mesh loader hands over something to dereference, not a plain span, hence the wrapper.
    pack->loadMesh<FakeMesh>("manta.x", [&](const auto& bytes) { return factory<FakeMesh>(&log)(*bytes); });
    pack->loadTexture<FakeTexture>("tex/cloud.dds", factory<FakeTexture>(&log));
    pack->loadTexture<FakeTexture>("TEX/cloud.dds", factory<FakeTexture>(&log));
    ASSERT_EQ(log.size(), 0u);
    // Destroyed here because the pack is a fixture member and would outlive the local log its
    // objects write to.
    pack.reset();
    // The mesh was loaded first yet goes last; cloud appears twice because the two spellings are
    // cached apart.
    EXPECT_EQ(log, (std::vector<std::string>{"cloud", "cloud", "mesh"}));
}

TEST(ResourcePack, EmptyOrOverlongNamesAndEmptyPacksFindNothing)
{
    ResourcePack pack;
    pack.load({});
    EXPECT_FALSE(pack.extract("a"));
    std::vector<std::uint8_t> image = RawArchive().member(std::string(80, 'x'), "long").bytes;
    vorna::pack::scramble(image);
    pack.load(image);
    // The member exists under exactly this name, so it is the 80-character length that makes the
    // lookup fail.
    EXPECT_FALSE(pack.extract(std::string(80, 'x')));
}

}  // namespace
