#pragma once

#include "platform/fx/Effect.h"
#include "scene/LoadResult.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorna {

class PackAssets;

// One effect of an EffectSet, as add() handed it out. The default handle names no effect: every
// call with it does nothing, so an owner whose load stopped early still draws safely.
class EffectId {
public:
    constexpr EffectId() = default;
    constexpr bool valid() const { return index_ >= 0; }
    friend constexpr bool operator==(EffectId, EffectId) = default;

private:
    friend class EffectSet;
    constexpr explicit EffectId(int index) : index_(index) {}
    int index_ = -1;
};

// One row of an owner's effect table: where the handle goes and which pack member fills it.
struct EffectRow {
    EffectId& id;
    const char* fileName;
};

// The compiled effects of one owner. Every owner compiles its own copy of a file, so parameter
// values never leak between owners.
class EffectSet {
public:
    // Compiles its effects from the members of `assets`' pack.
    explicit EffectSet(PackAssets& assets);
    ~EffectSet();
    EffectSet(const EffectSet&) = delete;
    EffectSet& operator=(const EffectSet&) = delete;

    // Compiles the pack member into `id`. When it is missing or does not compile, `id` names no
    // effect, nothing is appended and the error says which of the two it was.
    LoadResult add(const std::string& fileName, EffectId& id);
    // The rows in order, stopping at the first that fails; its error is the result.
    LoadResult add(std::initializer_list<EffectRow> table);

    // Selects the technique and begins it; returns the pass count and hands out the effect for
    // setting parameters. An unknown effect or technique gives 0 passes.
    std::uint32_t begin(EffectId id, std::string_view technique, fx::Effect*& effect);
    void beginPass(EffectId id, std::uint32_t pass);
    void endPass(EffectId id);
    void end(EffectId id);

    // The whole calling pattern: begins the technique, lets `setup` set what holds for every pass,
    // runs `draw` inside each pass and ends. Neither runs when the effect is missing.
    template <typename Setup, typename Draw>
    void drawTechnique(EffectId id, std::string_view technique, Setup&& setup, Draw&& draw)
    {
        fx::Effect* effect = nullptr;
        const std::uint32_t passes = begin(id, technique, effect);
        if (effect != nullptr) {
            setup(*effect);
        }
        for (std::uint32_t pass = 0; pass < passes; ++pass) {
            beginPass(id, pass);
            if (effect != nullptr) {
                draw(*effect);
            }
            endPass(id);
        }
        end(id);
    }

    // One technique over `count` objects, drawn in the order of a loop of whole techniques:
    // `setup` sets what holds for all of them, `parameters(effect, i)` sets object i's own values
    // and `draw(effect, i)` draws it. A single-pass technique sets its pass up once and commits
    // each object's values inside it; with more passes every object runs all passes before the
    // next one, its values committed by each pass's set-up. Nothing runs when the effect is
    // missing.
    template <typename Setup, typename Parameters, typename Draw>
    void drawObjects(EffectId id, std::string_view technique, std::size_t count, Setup&& setup, Parameters&& parameters,
                     Draw&& draw)
    {
        fx::Effect* effect = nullptr;
        const std::uint32_t passes = begin(id, technique, effect);
        if (effect != nullptr) {
            setup(*effect);
            if (passes == 1) {
                effect->beginPass(0);
                for (std::size_t i = 0; i < count; ++i) {
                    parameters(*effect, i);
                    effect->commitChanges();
                    draw(*effect, i);
                }
                effect->endPass();
            } else {
                for (std::size_t i = 0; i < count; ++i) {
                    parameters(*effect, i);
                    for (std::uint32_t pass = 0; pass < passes; ++pass) {
                        effect->beginPass(pass);
                        draw(*effect, i);
                        effect->endPass();
                    }
                }
            }
        }
        end(id);
    }

    fx::Effect* effect(EffectId id) const;
    std::size_t size() const { return effects_.size(); }
    void clear();

private:
    PackAssets& assets_;
    std::vector<std::unique_ptr<fx::Effect>> effects_;
};

}  // namespace vorna
