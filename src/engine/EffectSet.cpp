/*
 * Owns one owner's compiled effects and hands them out as positions in a vector. Each draw call
 * turns its handle back into a pointer through effect(), whose range check makes an empty or
 * out-of-range handle a no-op. Handles are plain indices, so one kept across clear() must not be
 * used once add() fills the vector again, as it would then name another effect.
 */
#include "engine/EffectSet.h"

#include "engine/PackAssets.h"

namespace vorna {

EffectSet::EffectSet(PackAssets& assets) : assets_(assets) {}

EffectSet::~EffectSet() { clear(); }

LoadResult EffectSet::add(const std::string& fileName, EffectId& id)
{
    id = EffectId{};
    PackEffect loaded = assets_.effect(fileName);
    if (!loaded.effect) {
        return LoadError{LoadError::Kind::Effect, fileName, std::move(loaded.failure), LoadError::effectFailed};
    }
    effects_.push_back(std::move(loaded.effect));
    id = EffectId{static_cast<int>(effects_.size()) - 1};
    return {};
}

LoadResult EffectSet::add(std::initializer_list<EffectRow> table)
{
    for (const EffectRow& row : table) {
        // Rows before the failing one keep their effects and handles, and the handles of later
        // rows are left untouched.
        if (LoadResult added = add(row.fileName, row.id); !added.ok()) {
            return added;
        }
    }
    return {};
}

fx::Effect* EffectSet::effect(EffectId id) const
{
    if (!id.valid() || static_cast<std::size_t>(id.index_) >= effects_.size()) {
        return nullptr;
    }
    return effects_[static_cast<std::size_t>(id.index_)].get();
}

std::uint32_t EffectSet::begin(EffectId id, std::string_view technique, fx::Effect*& effect)
{
    effect = this->effect(id);
    if (effect == nullptr || !effect->setTechnique(technique)) {
        return 0;
    }
    return effect->begin();
}

void EffectSet::beginPass(EffectId id, std::uint32_t pass)
{
    if (fx::Effect* e = effect(id)) {
        e->beginPass(pass);
    }
}

void EffectSet::endPass(EffectId id)
{
    if (fx::Effect* e = effect(id)) {
        e->endPass();
    }
}

void EffectSet::end(EffectId id)
{
    if (fx::Effect* e = effect(id)) {
        e->end();
    }
}

void EffectSet::clear() { effects_.clear(); }

}  // namespace vorna
