#include "engine/ShowEffects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

using namespace vorna;

// The list the engine translates ahead must name every effect file the pack is built from.
TEST(ShowEffects, NameEveryEffectFileOfThePackOnce)
{
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(VORNA_SOURCE_DIR "/content/effects")) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with("_fx.cpp") || name.ends_with("_fx.obj")) {
            files.insert(name);
        }
    }
    const std::set<std::string> listed(showEffectFiles.begin(), showEffectFiles.end());
    EXPECT_EQ(listed.size(), showEffectFiles.size()) << "a file is listed twice";
    EXPECT_EQ(listed, files);
}
