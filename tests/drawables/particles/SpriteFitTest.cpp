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
    // Texel 5 of 16 has its centre at 5.5/16; lookups see it from 4.5/16 to 6.5/16, so its farthest
    // reach from the centre is 0.5 - 4.5/16 = 3.5/16. Texel 8 reaches 9.5/16, 1.5/16 past the centre.
    const Texels off(Texels(16).set(5, 8, 255));
    const Texels diagonal(Texels(16).set(5, 5, 255));
    struct Case {
        const Texels& texels;
        SpriteTurn turn;
        double width, height;
    };
    const double far = 3.5 / 16, near = 1.5 / 16;
    const double round = 2 * std::hypot(far, far), roundOff = 2 * std::hypot(far, near);
    for (const Case c :
         {Case{off, SpriteTurn::Upright, 2 * far, 2 * near}, Case{diagonal, SpriteTurn::Upright, 2 * far, 2 * far},
          Case{diagonal, SpriteTurn::Spinning, round, round}, Case{off, SpriteTurn::Spinning, roundOff, roundOff}}) {
        const SpriteLevel levels[] = {c.texels.level()};
        const QuadFit fit = fitQuad(levels, 0, c.turn);
        EXPECT_NEAR(fit.width, c.width, 1e-6) << static_cast<int>(c.turn);
        EXPECT_NEAR(fit.height, c.height, 1e-6) << static_cast<int>(c.turn);
    }
}

TEST(SpriteFitTest, KeepsTheFullQuadWhenNothingCanBeCut)
{
    const Texels border(Texels(16).set(0, 7, 1));  // clamped lookups beyond the edge see it
    const Texels empty(16);                        // nothing to fit to: the texture may fill later
    const Texels wide(Texels(16).set(1, 1, 255));  // its circle reaches past the square
    for (const Texels* texels : {&border, &empty, &wide}) {
        const SpriteLevel levels[] = {texels->level()};
        EXPECT_FALSE(fitQuad(levels, 0, SpriteTurn::Spinning).cut());
    }
}

TEST(SpriteFitTest, TexelsAtOrBelowTheAlphaLimitAreNotSeenAndEveryLevelCounts)
{
    const Texels faint(Texels(16).set(2, 8, 8).set(7, 8, 9));
    const SpriteLevel faintOnly[] = {faint.level()};
    // Texel 7 reaches 0.5 - 6.5/16 across; texel 2 would reach 0.5 - 1.5/16.
    EXPECT_NEAR(fitQuad(faintOnly, 8, SpriteTurn::Upright).width, 2 * 1.5 / 16, 1e-6);
    EXPECT_NEAR(fitQuad(faintOnly, 7, SpriteTurn::Upright).width, 2 * 6.5 / 16, 1e-6);

    // A coarser level whose blurred rim reaches further widens the quad.
    const Texels fine(Texels(16).set(7, 8, 255));
    const Texels coarse(Texels(8).set(2, 4, 40));
    const SpriteLevel both[] = {fine.level(), coarse.level()};
    EXPECT_NEAR(fitQuad(both, 0, SpriteTurn::Upright).width, 2 * (0.5 - 1.5 / 8), 1e-6);
}
