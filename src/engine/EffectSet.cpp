#include "engine/EffectSet.h"

#include "engine/PackAssets.h"

namespace vorna {

EffectSet::EffectSet(gfx::Device& device) : device_(device) {}

EffectSet::~EffectSet() { clear(); }

int EffectSet::add(const std::string& fileName)
{
    std::unique_ptr<fx::Effect> effect = loadPackEffect(device_, fileName);
    if (!effect) {
        return -1;
    }
    effects_.push_back(std::move(effect));
    return static_cast<int>(effects_.size()) - 1;
}

fx::Effect* EffectSet::effect(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= effects_.size()) {
        return nullptr;
    }
    return effects_[static_cast<std::size_t>(index)].get();
}

std::uint32_t EffectSet::begin(int index, std::string_view technique, fx::Effect*& effect)
{
    effect = this->effect(index);
    if (effect == nullptr || !effect->setTechnique(technique)) {
        return 0;
    }
    return effect->begin();
}

void EffectSet::beginPass(int index, std::uint32_t pass)
{
    if (fx::Effect* e = effect(index)) {
        e->beginPass(pass);
    }
}

void EffectSet::endPass(int index)
{
    if (fx::Effect* e = effect(index)) {
        e->endPass();
    }
}

void EffectSet::end(int index)
{
    if (fx::Effect* e = effect(index)) {
        e->end();
    }
}

void EffectSet::clear() { effects_.clear(); }

}  // namespace vorna
