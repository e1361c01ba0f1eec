#pragma once

#include "platform/gfx/Device.h"
#include "platform/math/Matrix.h"
#include "platform/math/Vector.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A D3DX-style effect: HLSL source with techniques, passes, render states, texture parameters
// and sampler states, driven like ID3DXEffect. Parameters are set by name (unknown names do
// nothing, and are reported while the name check of NameCheck.h is on) and reach the GPU at
// beginPass or commitChanges. Every effect has its own parameter values; effects made from the
// same source share one translation and one set of programs.

namespace vorna::fx {

struct CompiledEffect;
struct UniformMember;

class Effect {
public:
    // Null with `error` naming the effect, technique, pass, entry point and line on failure.
    static std::unique_ptr<Effect> create(gfx::Device& device, const std::string& source, const std::string& name,
                                          std::string& error);
    ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    const std::string& name() const { return name_; }

    // Index of the technique with that name, or -1.
    int techniqueByName(std::string_view technique) const;
    bool setTechnique(int technique);
    bool setTechnique(std::string_view technique);
    int technique() const { return technique_; }

    // Pass count of the current technique (0 without one). The states its passes set are
    // restored by end.
    std::uint32_t begin();
    bool beginPass(std::uint32_t pass);
    // Sends parameters changed inside a pass.
    void commitChanges();
    void endPass();
    void end();

    bool hasParameter(std::string_view parameter) const;
    // D3DX order: row-vector matrices, so mul(v, M) in the shader applies M to v.
    void setMatrix(std::string_view parameter, const math::Matrix4& matrix);
    void setVector(std::string_view parameter, const math::Vector4& vector);
    void setVectorArray(std::string_view parameter, const math::Vector4* vectors, std::uint32_t count);
    void setFloat(std::string_view parameter, float value);
    void setFloatArray(std::string_view parameter, const float* values, std::uint32_t count);
    // Raw parameter data as D3DX lays it out (packed floats).
    void setValue(std::string_view parameter, const void* data, std::uint32_t bytes);
    // A texture parameter, or a sampler without `Texture = <...>`.
    void setTexture(std::string_view parameter, gfx::BaseTexturePtr texture);

private:
    Effect(gfx::Device& device, std::shared_ptr<const CompiledEffect> compiled, std::string name);

    const UniformMember* member(std::string_view parameter) const;
    // The member a setter writes, or null after reporting the name as unknown.
    const UniformMember* memberToSet(std::string_view parameter) const;
    void write(const UniformMember& member, const float* values, std::uint32_t count);
    void applyParameters();

    gfx::Device& device_;
    std::shared_ptr<const CompiledEffect> compiled_;
    std::string name_;
    std::map<std::string, std::size_t, std::less<>> members_;
    std::vector<std::uint8_t> constants_;
    bool constantsDirty_ = true;
    gfx::ConstantBufferPtr buffer_;
    std::map<std::string, gfx::BaseTexturePtr, std::less<>> textures_;
    int technique_ = -1;
    int pass_ = -1;
    bool begun_ = false;
    std::vector<std::pair<gfx::RenderState, std::uint32_t>> savedRenderStates_;
    std::vector<std::tuple<std::uint32_t, gfx::SamplerState, std::uint32_t>> savedSamplerStates_;
};

}  // namespace vorna::fx
