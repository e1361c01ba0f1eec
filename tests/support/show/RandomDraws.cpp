#include "RandomDraws.h"

namespace vorna::test {

namespace {

// Four outputs in a row: one alone could match by chance.
bool sameOutputs(RandomGenerator a, RandomGenerator b)
{
    for (int i = 0; i < 4; ++i) {
        if (a.next32() != b.next32()) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::int64_t drawsBetween(RandomGenerator before, const RandomGenerator& after, std::int64_t limit)
{
    for (std::int64_t n = 0; n <= limit; ++n) {
        if (sameOutputs(before, after)) {
            return n;
        }
        before.next32();
    }
    return -1;
}

void skipDraws(RandomGenerator& random, std::int64_t count)
{
    for (std::int64_t i = 0; i < count; ++i) {
        random.next32();
    }
}

}  // namespace vorna::test
