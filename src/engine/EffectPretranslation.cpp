#include "engine/EffectPretranslation.h"

#include "engine/ShowEffects.h"
#include "pack/ArchiveReader.h"
#include "pack/PackImage.h"
#include "platform/fx/CompiledEffect.h"

namespace vorna {

EffectPretranslation::EffectPretranslation(std::span<const std::uint8_t> packImage, std::vector<std::string> names)
    : names_(std::move(names)), worker_([this, packImage] { run(packImage); })
{
}

EffectPretranslation::~EffectPretranslation()
{
    stop_ = true;
    finish();
}

void EffectPretranslation::finish()
{
    if (worker_.joinable()) {
        worker_.join();
    }
}

void EffectPretranslation::run(std::span<const std::uint8_t> packImage)
{
    // The reader moves a read position, so the worker never shares the loader's image.
    pack::PackImage image(std::vector<std::uint8_t>(packImage.begin(), packImage.end()));
    for (const std::string& name : names_) {
        if (stop_) {
            return;
        }
        const std::optional<std::vector<std::uint8_t>> bytes = pack::ArchiveReader(image).extract(name);
        if (!bytes) {
            continue;  // the loader reports a missing file when a scene asks for it
        }
        std::string error;
        fx::pretranslateEffect(std::string(bytes->begin(), bytes->end()), error);
    }
}

std::vector<std::string> showEffectNames()
{
    return {showEffectFiles.begin(), showEffectFiles.end()};
}

}  // namespace vorna
