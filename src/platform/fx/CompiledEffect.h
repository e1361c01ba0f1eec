#pragma once

#include "platform/fx/EffectDescription.h"
#include "platform/fx/TranslatedPass.h"
#include "platform/gfx/Device.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// An effect source translated and built into GL programs: the part that all effects made from
// the same source share. Translations are kept for the life of the process (keyed by the
// source text); programs are shared per device while any effect uses them.

namespace vorna::fx {

struct CompiledPass {
    std::string name;
    gfx::ShaderProgramPtr program;
    std::vector<StateAssignment> renderStates;
};

struct CompiledTechnique {
    std::string name;
    std::vector<CompiledPass> passes;
};

struct CompiledEffect {
    std::vector<CompiledTechnique> techniques;
    std::vector<SamplerDescription> samplers;  // sampler i is bound to texture unit i
    std::vector<std::string> textures;         // every declared texture parameter, sampled or not
    UniformLayout uniforms;
    std::vector<std::uint8_t> initialConstants;
};

// Translates the source to GLSL without touching GL, so a later compileEffect of the same text
// finds the translation ready. Any thread may call it; a compile asking for a source that is
// being translated waits for that translation instead of doing it again.
bool pretranslateEffect(const std::string& source, std::string& error);
// Whether the source has been translated or is being translated.
bool translationKnown(const std::string& source);

// The compiled effect for this device and source, built when needed. Null with `error` ("technique 'T' pass 'P': vertex shader 'VS' (vs_2_0): line N:
// message") on failure.
std::shared_ptr<const CompiledEffect> compileEffect(gfx::Device& device, const std::string& source, std::string& error);

// Writes `count` floats into a parameter the way D3DX's setters do: element after element,
// each element's components in order; matrices given row by row (D3DX order) go into HLSL's
// column-major registers.
void writeFloats(const UniformMember& member, const float* values, std::uint32_t count,
                 std::vector<std::uint8_t>& constants);

}  // namespace vorna::fx
