// Archives with the standard marker must extract byte for byte with The Unarchiver, the one
// independent RAR 2.0 decoder available here.
#include "ArchiveWriter.h"
#include "ProcessHelpers.h"
#include "TestInputs.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace vorna::packtool;
using namespace vorna::packtool::testing;

namespace {

class Unar : public ::testing::TestWithParam<Case> {};

TEST_P(Unar, ExtractsWhatTheToolWrote)
{
    // Without the extractor the test fails rather than being skipped, so a missing installation
    // can't pass unnoticed.
    ASSERT_EQ(run("command -v unar").status, 0) << "unar is missing: scripts/deps/pack.txt installs it";
    for (bool solid : {false, true}) {
        SCOPED_TRACE(solid ? "solid" : "not solid");
        // Each round gets its own directory, so files extracted in the first can't satisfy the
        // checks of the second.
        TempDir dir;
        ArchiveWriter writer({.marker = vorna::pack::Marker::Rar, .solid = solid});
        for (const Input& in : GetParam().members)
            writer.add(in.name, in.bytes, 0);
        const fs::path archive = dir.path / "test.rar";
        writeFile(archive, writer.bytes());
        const fs::path out = dir.path / "out";
        // The -D switch stops unar from wrapping the result in a folder of its own; without it the
        // members might not be at out / in.name.
        const RunResult r = run("unar -q -f -D -o " + quote(out) + " " + quote(archive));
        ASSERT_EQ(r.status, 0) << r.output;
        for (const Input& in : GetParam().members) {
            SCOPED_TRACE(in.name);
            // Member names may hold folders, as in fx/effect0_fx.cpp, which must exist below out
            // as well.
            ASSERT_TRUE(fs::exists(out / in.name));
            EXPECT_TRUE(vorna::test::readBytes(out / in.name) == in.bytes);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, Unar, ::testing::ValuesIn(roundTripCases()),
                         [](const auto& param) { return param.param.label; });

}  // namespace
