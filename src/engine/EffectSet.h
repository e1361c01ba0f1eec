#pragma once

#include "platform/fx/Effect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorna {

// The compiled effects of one owner, addressed by the index add() returned. Every owner compiles
// its own copy of a file, so parameter values never leak between owners.
class EffectSet {
public:
    explicit EffectSet(gfx::Device& device);
    ~EffectSet();
    EffectSet(const EffectSet&) = delete;
    EffectSet& operator=(const EffectSet&) = delete;

    // Compiles the pack member; its index, or -1 when it is missing or does not compile (nothing
    // is appended then, so the next effect takes the next free index).
    int add(const std::string& fileName);

    // Selects the technique and begins it; returns the pass count and hands out the effect for
    // setting parameters. An unknown index or technique gives 0 passes.
    std::uint32_t begin(int index, std::string_view technique, fx::Effect*& effect);
    void beginPass(int index, std::uint32_t pass);
    void endPass(int index);
    void end(int index);

    // The whole calling pattern: begins the technique, lets `setup` set what holds for every pass,
    // runs `draw` inside each pass and ends. Neither runs when the effect is missing.
    template <typename Setup, typename Draw>
    void drawTechnique(int index, std::string_view technique, Setup&& setup, Draw&& draw)
    {
        fx::Effect* effect = nullptr;
        const std::uint32_t passes = begin(index, technique, effect);
        if (effect != nullptr) {
            setup(*effect);
        }
        for (std::uint32_t pass = 0; pass < passes; ++pass) {
            beginPass(index, pass);
            if (effect != nullptr) {
                draw(*effect);
            }
            endPass(index);
        }
        end(index);
    }

    // One technique over `count` objects: `setup` sets what holds for all of them, then inside
    // each pass, for every object in turn, `parameters(effect, i)` sets object i's own values,
    // they are committed, and `draw(effect, i)` draws it. The pass's states, program and samplers
    // are set once per pass instead of once per object. Objects are drawn pass by pass, which
    // is the order of a loop of whole techniques only for single-pass techniques.
    template <typename Setup, typename Parameters, typename Draw>
    void drawObjects(int index, std::string_view technique, std::size_t count, Setup&& setup, Parameters&& parameters,
                     Draw&& draw)
    {
        drawTechnique(index, technique, std::forward<Setup>(setup), [&](fx::Effect& effect) {
            for (std::size_t i = 0; i < count; ++i) {
                parameters(effect, i);
                effect.commitChanges();
                draw(effect, i);
            }
        });
    }

    fx::Effect* effect(int index) const;
    std::size_t size() const { return effects_.size(); }
    void clear();

private:
    gfx::Device& device_;
    std::vector<std::unique_ptr<fx::Effect>> effects_;
};

}  // namespace vorna
