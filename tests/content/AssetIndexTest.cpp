// The generator's table against the project's index of pack members, when that index is at
// hand: every texture and mesh the show asks for must be generated under its exact name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "AssetTable.h"

namespace vorna::content {
namespace {

// Member names quoted in the member column of the texture and mesh tables; a range row
// ("01_001.jpg" … "01_064.jpg") is expanded.
std::set<std::string> indexedMembers(const std::string& path, int& logoRows) {
    std::ifstream file(path);
    std::set<std::string> names;
    std::string line;
    bool inTables = false;
    const std::regex quoted("\"([^\"]+\\.(png|jpg|dds|X|x))\"");
    while (std::getline(file, line)) {
        if (line.rfind("## ", 0) == 0) inTables = line.rfind("## 3.", 0) == 0 || line.rfind("## 4.", 0) == 0;
        if (!inTables || line.rfind("| ", 0) != 0) continue;
        const std::size_t first = line.find('|', 2), second = line.find('|', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string member = line.substr(first + 1, second - first - 1);
        if (member.find("logo textures") != std::string::npos) ++logoRows;
        std::vector<std::string> found;
        for (std::sregex_iterator it(member.begin(), member.end(), quoted), end; it != end; ++it)
            found.push_back((*it)[1]);
        if (found.size() == 2 && member.find("…") != std::string::npos) {
            int from = 0, to = 0;
            if (std::sscanf(found[0].c_str(), "01_%d.jpg", &from) == 1 &&
                std::sscanf(found[1].c_str(), "01_%d.jpg", &to) == 1) {
                for (int n = from; n <= to; ++n) {
                    char name[16];
                    std::snprintf(name, sizeof name, "01_%.3d.jpg", n);
                    names.insert(name);
                }
                continue;
            }
        }
        names.insert(found.begin(), found.end());
    }
    return names;
}

TEST(AssetIndex, TableHoldsEveryIndexedMemberAndOnlyTheLogosBesides) {
    const std::string path = std::string(VORNA_SOURCE_DIR) + "/../shared/ASSETS.md";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no asset index at " << path;
    int logoRows = 0;
    const std::set<std::string> indexed = indexedMembers(path, logoRows);
    ASSERT_EQ(indexed.size(), 115u) << "the index's tables were not read as expected";
    ASSERT_EQ(logoRows, 1);

    std::set<std::string> generated;
    for (const auto& entry : assetTable()) {
        EXPECT_TRUE(generated.insert(entry.name).second) << "generated twice: " << entry.name;
        EXPECT_LE(entry.name.size(), 79u) << entry.name;
    }
    for (const auto& name : indexed) EXPECT_TRUE(generated.count(name)) << "not generated: " << name;
    // The seven greeting logos are named by us, and so is the credits' own ring box.
    std::vector<std::string> extra;
    std::set_difference(generated.begin(), generated.end(), indexed.begin(), indexed.end(), std::back_inserter(extra));
    EXPECT_EQ(extra.size(), 8u);
    for (const auto& name : extra) {
        EXPECT_TRUE(name == "ringbox.X" || std::regex_match(name, std::regex("greets[1-7]\\.png"))) << name;
    }
}

}  // namespace
}  // namespace vorna::content
