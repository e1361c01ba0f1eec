/*
 * Turns effect source text into shader programs in two stages. The first parses the source and
 * gets its GLSL from the loaded translations or, where built in, the translator; its result is
 * cached by source text and needs no device. The second builds one program per pass on a device,
 * merges the passes' constants into one layout and fills in the initial values. Programs are
 * cached per device and translation, but only while an effect still holds them.
 */
#include "platform/fx/CompiledEffect.h"

#include "platform/fx/TranslationFile.h"
#if VORNA_FX_TRANSLATOR
#include "platform/fx/ShaderTranslator.h"
#endif

#include <algorithm>
#include <cstring>
#include <future>
#include <map>
#include <mutex>

namespace vorna::fx {

namespace {

// What translating a source yields, before any GL object exists.
struct Translation {
    EffectDescription description;
    std::vector<std::vector<TranslatedPass>> passes;  // per technique, per pass
};

// A translation, or why there is none. Each source is translated once per process: a request
// for a source that another thread is translating waits for that result.
struct TranslationResult {
    // Null when the translation failed; error then says why.
    std::shared_ptr<const Translation> translation;
    std::string error;
};

std::mutex cacheMutex;
// Entries are never removed, failures included, so a source that failed once returns the same
// error on later requests. cacheMutex guards the map but is not held during a translation.
std::map<std::string, std::shared_future<TranslationResult>, std::less<>> translations;

// compileEffect indexes the translated passes by the description's technique and pass numbers, so
// both must have the same shape.
bool samePassCounts(const EffectPasses& passes, const EffectDescription& description)
{
    if (passes.size() != description.techniques.size()) {
        return false;
    }
    for (std::size_t t = 0; t < passes.size(); ++t) {
        if (passes[t].size() != description.techniques[t].passes.size()) {
            return false;
        }
    }
    return true;
}

TranslationResult translateNow(const std::string& source)
{
    TranslationResult result;
    auto translation = std::make_shared<Translation>();
    // The source is parsed even when its GLSL is already loaded: names, samplers, render states
    // and initial values come from the description.
    if (!parseEffect(source, translation->description, result.error)) {
        return result;
    }
    if (const EffectPasses* made = findLoadedTranslation(source)) {
        if (!samePassCounts(*made, translation->description)) {
            result.error = "the effect translations file does not match this effect's techniques and passes";
            return result;
        }
        translation->passes = *made;
    } else {
#if VORNA_FX_TRANSLATOR
        if (!translateEffect(translation->description, deviceShaderTarget(), translation->passes, result.error)) {
            return result;
        }
#else
        result.error = "the effect is not in the effect translations file (this build cannot translate HLSL)";
        return result;
#endif
    }
    result.translation = std::move(translation);
    return result;
}

// The first caller for a source puts a future into the map and does the work itself; later callers
// find that future and wait on it.
std::shared_ptr<const Translation> translate(const std::string& source, std::string& error)
{
    std::shared_future<TranslationResult> pending;
    std::promise<TranslationResult> promise;
    bool mine = false;
    {
        const std::lock_guard lock(cacheMutex);
        const auto found = translations.find(source);
        if (found != translations.end()) {
            pending = found->second;
        } else {
            pending = promise.get_future().share();
            // Inserted under the same lock as the lookup, so two threads cannot both take on one
            // source. The translation runs after the lock is released, so requests for other
            // sources are not held up.
            translations.emplace(source, pending);
            mine = true;
        }
    }
    if (mine) {
        try {
            promise.set_value(translateNow(source));
        } catch (...) {
            // Hands the exception to the waiting threads too: get() below rethrows it in each
            // caller.
            promise.set_exception(std::current_exception());
        }
    }
    const TranslationResult& result = pending.get();
    if (!result.translation) {
        error = result.error;
    }
    return result.translation;
}

// Parameters without an initial value stay zero, as the vector starts zeroed.
std::vector<std::uint8_t> initialConstants(const UniformLayout& layout, const EffectDescription& description)
{
    std::vector<std::uint8_t> constants(layout.size);
    for (const UniformMember& member : layout.members) {
        const auto found = description.initialValues.find(member.name);
        if (found != description.initialValues.end()) {
            writeFloats(member, found->second.data(), static_cast<std::uint32_t>(found->second.size()), constants);
        }
    }
    return constants;
}

}  // namespace

// Stops at whichever runs out first: the values, the parameter's elements or the buffer. A
// parameter that is not an array has an arraySize below 2 and counts as one element.
void writeFloats(const UniformMember& member, const float* values, std::uint32_t count,
                 std::vector<std::uint8_t>& constants)
{
    const std::uint32_t elements = std::max(1u, member.arraySize);
    const std::uint32_t perElement = member.rows * member.vectorSize;
    std::uint32_t next = 0;
    for (std::uint32_t e = 0; e < elements && next < count; ++e) {
        const std::size_t element = member.offset + static_cast<std::size_t>(e) * member.arrayStride;
        for (std::uint32_t k = 0; k < perElement && next < count; ++k, ++next) {
            std::size_t offset = element + k * 4;
            if (member.rows > 1) {
                // Value k is row r, column c of the caller's matrix.
                const std::uint32_t r = k / member.vectorSize, c = k % member.vectorSize;
                // In a 4×4 matrix with a stride of 16, value 6 is row 1, column 2. It goes to byte
                // 2 × 16 + 1 × 4 = 36 with column registers, or 1 × 16 + 2 × 4 = 24 without.
                offset = element + (member.columnRegisters ? c * member.matrixStride + r * 4 : r * member.matrixStride + c * 4);
            }
            if (offset + 4 > constants.size()) {
                return;
            }
            const float value = values[next];
            if (member.base == UniformMember::Base::Float) {
                std::memcpy(&constants[offset], &value, 4);
            } else {
                // Bool parameters store 1 for any nonzero value; other integer parameters drop the
                // fraction, so -1.7 becomes -1.
                const std::int32_t integer =
                    member.base == UniformMember::Base::Bool ? (value != 0.0f) : static_cast<std::int32_t>(value);
                std::memcpy(&constants[offset], &integer, 4);
            }
        }
    }
}

bool pretranslateEffect(const std::string& source, std::string& error)
{
    return translate(source, error) != nullptr;
}

// True for a failed translation as well, since failures stay in the map.
bool translationKnown(const std::string& source)
{
    const std::lock_guard lock(cacheMutex);
    return translations.contains(source);
}

std::shared_ptr<const CompiledEffect> compileEffect(gfx::Device& device, const std::string& source, std::string& error)
{
    const std::shared_ptr<const Translation> translation = translate(source, error);
    if (!translation) {
        return nullptr;
    }
    // The translation's address can stand for the source text because the translation cache keeps
    // the object alive, so its address is not reused. The weak pointers let programs go with the
    // last effect that uses them.
    static std::map<std::pair<std::uint64_t, const Translation*>, std::weak_ptr<CompiledEffect>> programs;
    const auto key = std::make_pair(device.serial(), translation.get());
    if (std::shared_ptr<CompiledEffect> cached = programs[key].lock()) {
        return cached;
    }
    auto effect = std::make_shared<CompiledEffect>();
    effect->samplers = translation->description.samplers;
    effect->textures = translation->description.textures;
    for (std::size_t t = 0; t < translation->description.techniques.size(); ++t) {
        const TechniqueDescription& technique = translation->description.techniques[t];
        CompiledTechnique& compiled = effect->techniques.emplace_back();
        compiled.name = technique.name;
        for (std::size_t p = 0; p < technique.passes.size(); ++p) {
            const TranslatedPass& glsl = translation->passes[t][p];
            std::string log;
            gfx::ShaderProgramPtr program =
                device.createShaderProgram(glsl.vertexGlsl, glsl.fragmentGlsl, log, glsl.bindings);
            if (!program) {
                error = "technique '" + technique.name + "' pass '" + technique.passes[p].name +
                        "': the GL driver refused the translated shaders: " + log;
                return nullptr;
            }
            compiled.passes.push_back({technique.passes[p].name, std::move(program), technique.passes[p].renderStates});
            // The first pass that has constants supplies the member layout for the whole effect.
            if (effect->uniforms.members.empty()) {
                effect->uniforms = glsl.uniforms;
            }
        }
    }
    // The constant buffer is bound whole to every pass, so it must cover the largest block any
    // of the programs was given by the driver.
    for (const CompiledTechnique& technique : effect->techniques) {
        for (const CompiledPass& pass : technique.passes) {
            effect->uniforms.size = std::max(effect->uniforms.size, pass.program->uniformBlockSize());
        }
    }
    // Must follow the size adjustment above, because the buffer image is allocated with
    // uniforms.size bytes.
    effect->initialConstants = initialConstants(effect->uniforms, translation->description);
    // Stored only once every pass has its program. After a failure the entry stays empty, and the
    // next request builds again.
    programs[key] = effect;
    return effect;
}

}  // namespace vorna::fx
