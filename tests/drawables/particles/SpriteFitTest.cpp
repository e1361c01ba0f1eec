#include "drawables/particles/SpriteFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vorna;

namespace {

// A transparent square level with the given texels set to an alpha.
struct Texels {
    std::uint32_t side;
    std::vector<std::uint8_t> bgra;
    explicit Texels(std::uint32_t s) : side(s), bgra(static_cast<std::size_t>(s) * s * 4, 0) {}
    Texels& set(std::uint32_t x, std::uint32_t y, std::uint8_t alpha)
    {
        bgra[(static_cast<std::size_t>(y) * side + x) * 4 + 3] = alpha;
        return *this;
    }
    SpriteLevel level() const { return {side, side, bgra}; }
};

}  // namespace

TEST(SpriteFitTest, QuadHoldsEverySeenTexelAndItsBilinearReach)
{
    // Texel 5 of 16 has its centre at 5.5/16; lookups see it from 4.5/16 to 6.5/16, so the farthest
    // reach from the centre is 0.5 - 4.5/16 = 3.5/16 and the quad's side twice that.
    const Texels off(Texels(16).set(5, 8, 255));
    const Texels diagonal(Texels(16).set(5, 5, 255));
    struct Case {
        const Texels& texels;
        SpriteTurn turn;
        double side;
    };
    const double reach = 3.5 / 16;
    for (const Case c : {Case{off, SpriteTurn::Upright, 2 * reach}, Case{diagonal, SpriteTurn::Upright, 2 * reach},
                         Case{diagonal, SpriteTurn::Spinning, 2 * std::hypot(reach, reach)},
                         // Texel 8's reach on the other axis, 7.5/16 .. 9.5/16, is 1.5/16 from the centre.
                         Case{off, SpriteTurn::Spinning, 2 * std::hypot(reach, 1.5 / 16)}}) {
        const SpriteLevel levels[] = {c.texels.level()};
        EXPECT_NEAR(fittedQuadSide(levels, 0, c.turn), c.side, 1e-6) << static_cast<int>(c.turn);
    }
}

TEST(SpriteFitTest, KeepsTheFullQuadWhenNothingCanBeCut)
{
    const Texels border(Texels(16).set(0, 7, 1));  // clamped lookups beyond the edge see it
    const Texels empty(16);                       // nothing to fit to: the texture may fill later
    const Texels wide(Texels(16).set(1, 1, 255)); // its circle reaches past the square
    for (const Texels* texels : {&border, &empty, &wide}) {
        const SpriteLevel levels[] = {texels->level()};
        EXPECT_EQ(fittedQuadSide(levels, 0, SpriteTurn::Spinning), 1.0f);
    }
}

TEST(SpriteFitTest, TexelsAtOrBelowTheAlphaLimitAreNotSeenAndEveryLevelCounts)
{
    const Texels faint(Texels(16).set(2, 8, 8).set(7, 8, 9));
    const SpriteLevel faintOnly[] = {faint.level()};
    // Texel 7 reaches 0.5 - 6.5/16; texel 2 would reach 0.5 - 1.5/16.
    EXPECT_NEAR(fittedQuadSide(faintOnly, 8, SpriteTurn::Upright), 2 * 1.5 / 16, 1e-6);
    EXPECT_NEAR(fittedQuadSide(faintOnly, 7, SpriteTurn::Upright), 2 * 6.5 / 16, 1e-6);

    // A coarser level whose blurred rim reaches further widens the quad.
    const Texels fine(Texels(16).set(7, 8, 255));
    const Texels coarse(Texels(8).set(2, 4, 40));
    const SpriteLevel both[] = {fine.level(), coarse.level()};
    EXPECT_NEAR(fittedQuadSide(both, 0, SpriteTurn::Upright), 2 * (0.5 - 1.5 / 8), 1e-6);
}
