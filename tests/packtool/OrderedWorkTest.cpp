// Work spread over threads, reported in order.
#include "OrderedWork.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

using vorna::packtool::runInOrder;

namespace {

struct Case {
    unsigned workers;
    std::size_t count;
    std::size_t throwing;  // the item whose work throws, or count for none
};

// GoogleTest finds PrintTo through the namespace of its argument, so it must stay beside Case;
// failures then show the case in words.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.count << " items on " << c.workers << " workers, item " << c.throwing << " throws";
}

class OrderedWork : public ::testing::TestWithParam<Case> {};

// Items take very different amounts of work, so that later ones often finish first.
std::uint64_t busyWork(std::size_t i)
{
    std::uint64_t x = i;
    // Items 0, 5, 10 and so on take 200000 steps, the rest 10. Unsigned overflow wraps by
    // definition, so a second call gives the same value to compare with.
    for (std::size_t n = 0; n < (i % 5 == 0 ? 200000u : 10u); ++n)
        x = x * 6364136223846793005u + 1442695040888963407u;
    return x;
}

TEST_P(OrderedWork, ReportsEveryItemInOrderUpToAFailure)
{
    const Case c = GetParam();
    std::vector<std::size_t> reported;
    std::vector<std::uint64_t> values;
    auto runAll = [&] {
        runInOrder<std::uint64_t>(
            c.count, c.workers,
            [&](std::size_t i, unsigned worker) {
                EXPECT_LT(worker, std::max(1u, c.workers));
                if (i == c.throwing)
                    throw std::runtime_error("item " + std::to_string(i));
                return busyWork(i);
            },
            [&](std::size_t i, std::uint64_t& value) {
                // Neither vector has a lock: the test counts on report calls never overlapping,
                // though the work may run on several threads.
                reported.push_back(i);
                values.push_back(value);
            });
    };
    if (c.throwing < c.count) {
        try {
            runAll();
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            // The exception must reach the caller with its type and message intact.
            EXPECT_EQ(e.what(), "item " + std::to_string(c.throwing));
        }
    } else {
        runAll();
    }
    // With 40 items and item 17 throwing, exactly items 0 to 16 must be reported, even if later
    // ones had already finished.
    const std::size_t expected = std::min(c.count, c.throwing);
    ASSERT_EQ(reported.size(), expected);
    for (std::size_t i = 0; i < expected; ++i) {
        EXPECT_EQ(reported[i], i);
        EXPECT_EQ(values[i], busyWork(i));
    }
}

// Among these are a single worker, more workers than items, no items, and a failure at the very
// first one.
INSTANTIATE_TEST_SUITE_P(Cases, OrderedWork,
                         ::testing::Values(Case{1, 40, 40}, Case{4, 40, 40}, Case{4, 1, 1}, Case{3, 0, 0},
                                           Case{4, 40, 17}, Case{1, 40, 17}, Case{4, 40, 0}, Case{8, 3, 3}));

}  // namespace
