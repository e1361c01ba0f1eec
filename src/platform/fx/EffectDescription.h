#pragma once

#include "platform/gfx/States.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What an effect source declares besides plain HLSL: texture parameters, samplers with their
// states, techniques with passes, and the initial values of global parameters.

namespace vorna::fx {

struct StateAssignment {
    std::uint32_t state;  // a gfx::RenderState or gfx::SamplerState value
    std::uint32_t value;
};

struct SamplerDescription {
    std::string name;
    std::string texture;  // the texture parameter named by `Texture = <...>`, or empty
    bool volume = false;  // sampler3D
    std::vector<StateAssignment> states;  // sampler states
};

struct ShaderEntry {
    std::string profile;  // vs_2_0, ps_3_0, ...
    std::string entry;
    int line = 0;
};

struct PassDescription {
    std::string name;
    ShaderEntry vertexShader;
    ShaderEntry pixelShader;
    std::vector<StateAssignment> renderStates;
};

struct TechniqueDescription {
    std::string name;
    std::vector<PassDescription> passes;
};

struct EffectDescription {
    std::string hlsl;  // the source with effect-only syntax blanked out, lines kept in place
    std::vector<std::string> textures;
    std::vector<SamplerDescription> samplers;
    std::vector<TechniqueDescription> techniques;
    std::map<std::string, std::vector<float>> initialValues;
};

// Splits an effect source into HLSL for the shader compiler and the effect's own parts.
// False with `error` ("line N: what") when the effect syntax is malformed.
bool parseEffect(const std::string& source, EffectDescription& description, std::string& error);

}  // namespace vorna::fx
