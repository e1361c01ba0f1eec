/*
 * Holds one effect's parameter values and applies them to the device around drawing. Setters
 * change only a CPU copy of the constants and a table of textures; beginPass and commitChanges
 * carry these to the device. The expected order is begin, then beginPass and endPass for each
 * pass, then end. begin saves the render and sampler states that the technique and samplers will
 * change, and end puts them back. The compiled programs and layouts are shared with other effects
 * made from the same source, while the values belong to this object.
 */
#include "platform/fx/Effect.h"

#include "platform/fx/CompiledEffect.h"
#include "platform/fx/NameCheck.h"
#include "platform/fx/TechniqueObserver.h"

#include <algorithm>
#include <cstring>

namespace vorna::fx {

std::unique_ptr<Effect> Effect::create(gfx::Device& device, const std::string& source, const std::string& name,
                                       std::string& error)
{
    std::string problem;
    std::shared_ptr<const CompiledEffect> compiled = compileEffect(device, source, problem);
    if (!compiled) {
        error = "effect '" + name + "': " + problem;
        return nullptr;
    }
    std::unique_ptr<Effect> effect(new Effect(device, std::move(compiled), name));
    // An effect without constants has a block size of 0 and may go without a buffer.
    if (effect->compiled_->uniforms.size != 0 && !effect->buffer_) {
        error = "effect '" + name + "': cannot create its constant buffer";
        return nullptr;
    }
    return effect;
}

// compiled_ must be declared before constants_ and buffer_, whose initial values are read through
// it. The first technique is selected by default.
Effect::Effect(gfx::Device& device, std::shared_ptr<const CompiledEffect> compiled, std::string name)
    : device_(device), compiled_(std::move(compiled)), name_(std::move(name)), constants_(compiled_->initialConstants),
      buffer_(device.createConstantBuffer(compiled_->uniforms.size))
{
    for (std::size_t i = 0; i < compiled_->uniforms.members.size(); ++i) {
        members_.emplace(compiled_->uniforms.members[i].name, i);
    }
    if (!compiled_->techniques.empty()) {
        technique_ = 0;
    }
}

Effect::~Effect() = default;

int Effect::techniqueByName(std::string_view technique) const
{
    for (std::size_t i = 0; i < compiled_->techniques.size(); ++i) {
        if (compiled_->techniques[i].name == technique) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// An index out of range leaves the current technique in place. Choose the technique before begin,
// which saves only the render states that its passes set.
bool Effect::setTechnique(int technique)
{
    if (technique < 0 || technique >= static_cast<int>(compiled_->techniques.size())) {
        return false;
    }
    technique_ = technique;
    return true;
}

bool Effect::setTechnique(std::string_view technique)
{
    const int index = techniqueByName(technique);
    if (index < 0) [[unlikely]] {
        reportUnknownName(name_, NameKind::Technique, technique);
        return false;
    }
    return setTechnique(index);
}

// Returns the number of passes to draw. Without a technique it returns 0 and leaves begun_ as it
// was.
std::uint32_t Effect::begin()
{
    if (technique_ < 0) {
        return 0;
    }
    const CompiledTechnique& technique = compiled_->techniques[static_cast<std::size_t>(technique_)];
    savedRenderStates_.clear();
    savedSamplerStates_.clear();
    for (const CompiledPass& pass : technique.passes) {
        for (const StateAssignment& assignment : pass.renderStates) {
            const auto state = static_cast<gfx::RenderState>(assignment.state);
            const bool saved = std::any_of(savedRenderStates_.begin(), savedRenderStates_.end(),
                                           [state](const auto& entry) { return entry.first == state; });
            // No pass has changed anything yet, so one saved value per state is enough, however
            // many passes set it.
            if (!saved) {
                savedRenderStates_.emplace_back(state, device_.getRenderState(state));
            }
        }
    }
    for (std::size_t unit = 0; unit < compiled_->samplers.size(); ++unit) {
        for (const StateAssignment& assignment : compiled_->samplers[unit].states) {
            const auto state = static_cast<gfx::SamplerState>(assignment.state);
            const auto stage = static_cast<std::uint32_t>(unit);
            savedSamplerStates_.emplace_back(stage, state, device_.getSamplerState(stage, state));
        }
    }
    begun_ = true;
    if (TechniqueObserver* observer = techniqueObserver()) [[unlikely]] {
        observer->techniqueBegins(name_, technique.name);
    }
    return static_cast<std::uint32_t>(technique.passes.size());
}

// Applies the pass's render states, program and parameters. It changes nothing and returns false
// before begin or for a pass number the technique does not have.
bool Effect::beginPass(std::uint32_t pass)
{
    if (!begun_) {
        return false;
    }
    const CompiledTechnique& technique = compiled_->techniques[static_cast<std::size_t>(technique_)];
    if (pass >= technique.passes.size()) {
        return false;
    }
    pass_ = static_cast<int>(pass);
    const CompiledPass& compiled = technique.passes[pass];
    for (const StateAssignment& assignment : compiled.renderStates) {
        device_.setRenderState(static_cast<gfx::RenderState>(assignment.state), assignment.value);
    }
    device_.setShaderProgram(compiled.program);
    device_.setConstantBuffer(buffer_);
    // Forces an upload for each pass, even when no parameter has changed since the last one.
    constantsDirty_ = true;
    applyParameters();
    return true;
}

// Needed when a parameter changes between beginPass and the draw. Outside a pass it does nothing,
// and the change waits for the next beginPass.
void Effect::commitChanges()
{
    if (pass_ >= 0) {
        applyParameters();
    }
}

// The pass's states stay on the device until the next pass changes them or end restores them.
void Effect::endPass()
{
    pass_ = -1;
}

// Restores render and sampler states only: the program, constant buffer and textures of the last
// pass stay bound. A call without begin does nothing.
void Effect::end()
{
    if (!begun_) {
        return;
    }
    for (const auto& [state, value] : savedRenderStates_) {
        device_.setRenderState(state, value);
    }
    // Restored in reverse, so a state set twice ends at its first saved value.
    for (auto it = savedSamplerStates_.rbegin(); it != savedSamplerStates_.rend(); ++it) {
        device_.setSamplerState(std::get<0>(*it), std::get<1>(*it), std::get<2>(*it));
    }
    begun_ = false;
    pass_ = -1;
    if (TechniqueObserver* observer = techniqueObserver()) [[unlikely]] {
        observer->techniqueEnds();
    }
}

void Effect::applyParameters()
{
    if (constantsDirty_ && buffer_) {
        // constants_ has uniforms.size bytes, the size the buffer was created with, so the whole
        // block is replaced.
        std::memcpy(buffer_->lock(), constants_.data(), constants_.size());
        buffer_->unlock();
        constantsDirty_ = false;
    }
    for (std::size_t unit = 0; unit < compiled_->samplers.size(); ++unit) {
        const SamplerDescription& sampler = compiled_->samplers[unit];
        const auto stage = static_cast<std::uint32_t>(unit);
        // A sampler that names no texture is looked up under its own name. If nothing was set for
        // it, null is bound, so the unit does not keep a texture from an earlier effect.
        const auto found = textures_.find(sampler.texture.empty() ? sampler.name : sampler.texture);
        device_.setTexture(stage, found != textures_.end() ? found->second : nullptr);
        for (const StateAssignment& assignment : sampler.states) {
            device_.setSamplerState(stage, static_cast<gfx::SamplerState>(assignment.state), assignment.value);
        }
    }
}

// Returns null for an unknown name without reporting it, so hasParameter can probe names quietly;
// setters go through memberToSet, which reports them.
const UniformMember* Effect::member(std::string_view parameter) const
{
    const auto found = members_.find(parameter);
    return found != members_.end() ? &compiled_->uniforms.members[found->second] : nullptr;
}

const UniformMember* Effect::memberToSet(std::string_view parameter) const
{
    const UniformMember* found = member(parameter);
    if (found == nullptr) [[unlikely]] {
        reportUnknownName(name_, NameKind::Parameter, parameter);
    }
    return found;
}

// Accepts constants, declared textures and samplers, the last by their own name or that of their
// texture.
bool Effect::hasParameter(std::string_view parameter) const
{
    if (member(parameter) != nullptr ||
        std::find(compiled_->textures.begin(), compiled_->textures.end(), parameter) != compiled_->textures.end()) {
        return true;
    }
    return std::any_of(compiled_->samplers.begin(), compiled_->samplers.end(), [parameter](const SamplerDescription& s) {
        return s.name == parameter || s.texture == parameter;
    });
}

// Changes only the CPU copy; the device sees the value at the next beginPass or commitChanges.
void Effect::write(const UniformMember& member, const float* values, std::uint32_t count)
{
    writeFloats(member, values, count, constants_);
    constantsDirty_ = true;
}

void Effect::setMatrix(std::string_view parameter, const math::Matrix4& matrix)
{
    const UniformMember* m = memberToSet(parameter);
    if (m == nullptr) {
        return;
    }
    // Only the rows and columns the parameter has, as D3DX does for smaller matrix types.
    const std::uint32_t rows = m->rows > 1 ? std::min(4u, m->rows) : 4;
    const std::uint32_t columns = m->rows > 1 ? std::min(4u, m->vectorSize) : 4;
    float values[16];
    std::uint32_t count = 0;
    for (std::uint32_t r = 0; r < rows; ++r) {
        for (std::uint32_t c = 0; c < columns; ++c) {
            values[count++] = matrix.m[r][c];
        }
    }
    write(*m, values, count);
}

void Effect::setVector(std::string_view parameter, const math::Vector4& vector)
{
    const UniformMember* m = memberToSet(parameter);
    if (m == nullptr) {
        return;
    }
    const float values[4] = {vector.x, vector.y, vector.z, vector.w};
    // A float3 takes x, y and z; the cap of 4 keeps larger parameters from reading past the
    // vector.
    write(*m, values, std::min(4u, m->vectorSize * m->rows));
}

void Effect::setVectorArray(std::string_view parameter, const math::Vector4* vectors, std::uint32_t count)
{
    const UniformMember* m = memberToSet(parameter);
    if (m == nullptr || vectors == nullptr) {
        return;
    }
    // Each vector fills one element; components beyond the element's size are dropped.
    const std::uint32_t width = std::min(4u, m->vectorSize * m->rows);
    std::vector<float> values;
    values.reserve(static_cast<std::size_t>(count) * width);
    for (std::uint32_t i = 0; i < count; ++i) {
        const float v[4] = {vectors[i].x, vectors[i].y, vectors[i].z, vectors[i].w};
        values.insert(values.end(), v, v + width);
    }
    write(*m, values.data(), static_cast<std::uint32_t>(values.size()));
}

void Effect::setFloat(std::string_view parameter, float value)
{
    if (const UniformMember* m = memberToSet(parameter)) {
        // Sets the first component only; the rest of a larger parameter keeps its values.
        write(*m, &value, 1);
    }
}

void Effect::setFloatArray(std::string_view parameter, const float* values, std::uint32_t count)
{
    if (const UniformMember* m = memberToSet(parameter); m != nullptr && values != nullptr) {
        write(*m, values, count);
    }
}

// The data is read as floats whatever the parameter's type, and writeFloats converts them for
// integer and bool parameters. Bytes after the last whole float are dropped: 14 bytes give 3
// floats.
void Effect::setValue(std::string_view parameter, const void* data, std::uint32_t bytes)
{
    const UniformMember* m = memberToSet(parameter);
    if (m == nullptr || data == nullptr) {
        return;
    }
    std::vector<float> values(bytes / 4);
    // Copying the bytes means the caller's data need not be aligned for float.
    std::memcpy(values.data(), data, values.size() * 4);
    write(*m, values.data(), static_cast<std::uint32_t>(values.size()));
}

// The texture is bound at the next beginPass or commitChanges. Setting null keeps the name in the
// table and binds no texture.
void Effect::setTexture(std::string_view parameter, gfx::BaseTexturePtr texture)
{
    // Draw loops set the same few textures every frame: only a name seen for the first time
    // costs a key string.
    if (const auto found = textures_.find(parameter); found != textures_.end()) {
        found->second = std::move(texture);
    } else if (hasParameter(parameter)) {
        textures_.emplace(std::string(parameter), std::move(texture));
    } else {
        reportUnknownName(name_, NameKind::Texture, parameter);
    }
}

}  // namespace vorna::fx
