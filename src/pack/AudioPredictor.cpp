#include "pack/AudioPredictor.h"

#include <array>
#include <cstring>

namespace vorna::pack {

namespace {

// Sums of 32 terms within +-1024 + 2 * 255 fit in 16 bits.
using SmallLanes = std::int8_t __attribute__((vector_size(8)));
using Lanes = std::int16_t __attribute__((vector_size(16)));
using Words = std::uint16_t __attribute__((vector_size(16)));

// Eight signed bytes as 16-bit lanes.
[[gnu::always_inline]] inline Lanes load(const std::int8_t* p)
{
    SmallLanes v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_convertvector(v, Lanes);
}

// |y| as the larger of y and -y, as a sum term.
[[gnu::always_inline]] inline Words larger(Lanes y, Lanes minusY)
{
    return reinterpret_cast<Words>(y > minusY ? y : minusY);
}

// Adds the lanes of two vectors in pairs, interleaved: the tree that turns eight vectors into
// one vector of their eight totals.
[[gnu::always_inline]] inline Words foldWords(Words a, Words b)
{
    return __builtin_shufflevector(a, b, 0, 8, 1, 9, 2, 10, 3, 11) +
        __builtin_shufflevector(a, b, 4, 12, 5, 13, 6, 14, 7, 15);
}
[[gnu::always_inline]] inline Words foldPairs(Words a, Words b)
{
    return __builtin_shufflevector(a, b, 0, 1, 8, 9, 2, 3, 10, 11) +
        __builtin_shufflevector(a, b, 4, 5, 12, 13, 6, 7, 14, 15);
}
[[gnu::always_inline]] inline Words foldQuads(Words a, Words b)
{
    return __builtin_shufflevector(a, b, 0, 1, 2, 3, 8, 9, 10, 11) +
        __builtin_shufflevector(a, b, 4, 5, 6, 7, 12, 13, 14, 15);
}
[[gnu::always_inline]] inline Words totals(const Words* v)
{
    return foldQuads(foldPairs(foldWords(v[0], v[1]), foldWords(v[2], v[3])),
                     foldPairs(foldWords(v[4], v[5]), foldWords(v[6], v[7])));
}

}  // namespace

struct AudioPredictor::Adaptation {
    [[gnu::always_inline]] static void adapt(Channel& c)
    {
        // Sums of |D|, then of |D - x| and |D + x| for x = D1, D2, D3, D4 and the channel delta,
        // eight lanes at a time.
        constexpr int vectors = batchSize / 8;
        std::array<Lanes, vectors> d;
        std::array<Lanes, vectors> minusD;
        std::array<Words, 16> sums{};
        for (int v = 0; v < vectors; ++v) {
            d[v] = load(c.deltas.data() + 8 * v) * 8;
            minusD[v] = -d[v];
            sums[0] += larger(d[v], minusD[v]);
        }
        auto pair = [&](unsigned index, auto termOf) {
            for (int v = 0; v < vectors; ++v) {
                const Lanes x = termOf(v);
                sums[index] += larger(d[v] - x, x - d[v]);
                sums[index + 1] += larger(d[v] + x, minusD[v] - x);
            }
        };
        // D1 n bytes further back, for the eight bytes of vector v, from D1 widened once.
        std::array<std::int16_t, historySize + batchSize> delta1;
        for (unsigned i = 0; i < delta1.size(); i += 8) {
            const Lanes wide = load(c.delta1.data() + i);
            std::memcpy(delta1.data() + i, &wide, sizeof wide);
        }
        auto back = [&delta1](int v, int n) {
            Lanes x;
            std::memcpy(&x, delta1.data() + historySize + 8 * v - n, sizeof x);
            return x;
        };
        pair(1, [&](int v) { return back(v, 0); });
        pair(3, [&](int v) { return back(v, 0) - back(v, 1); });
        pair(5, [&](int v) { return back(v, 1) - back(v, 2); });
        pair(7, [&](int v) { return back(v, 2) - back(v, 3); });
        pair(9, [&c](int v) { return load(c.shared.data() + 8 * v); });
        for (unsigned i = 1; i <= 3; ++i)
            c.delta1[historySize - i] = c.delta1[historySize + batchSize - i];

        // Each total is at most 32 * (1024 + 255), so the unsigned lanes hold it.
        std::array<std::uint16_t, 16> errors;
        const std::array<Words, 2> folded = {totals(sums.data()), totals(sums.data() + 8)};
        std::memcpy(errors.data(), folded.data(), sizeof errors);
        unsigned best = 0;
        for (unsigned i = 1; i < 11; ++i)
            if (errors[i] < errors[best])
                best = i;
        if (best == 0)
            return;
        // Odd sums favour a smaller weight, even ones a larger one.
        int& weight = c.weights[(best - 1) / 2];
        if (best % 2 == 1) {
            if (weight >= -16)
                --weight;
        } else if (weight < 16) {
            ++weight;
        }
        const std::array<int, 5>& w = c.weights;
        c.factors = {w[0] + w[1], w[2] - w[1], w[3] - w[2], -w[3], w[4]};
    }

    static void plain(Channel& c) { adapt(c); }
#if defined(__x86_64__)
    // Called once per 32 bytes of a channel, so worth a version for processors with AVX2:
    // three-operand vector instructions and one-step sign extension take a good part of its work.
    __attribute__((target("avx2"))) static void avx2(Channel& c) { adapt(c); }
#endif
};

void AudioPredictor::adaptWeights(Channel& c)
{
#if defined(__x86_64__)
    static void (*const chosen)(Channel&) = __builtin_cpu_supports("avx2") ? Adaptation::avx2 : Adaptation::plain;
    chosen(c);
#else
    Adaptation::plain(c);
#endif
}

}  // namespace vorna::pack
