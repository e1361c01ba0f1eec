#pragma once

#include "platform/fx/EffectDescription.h"
#include "platform/fx/TranslatedPass.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// HLSL entry points to GLSL 4.50 or GLSL ES 3.00 through SPIR-V: glslang compiles each entry in
// DX9-compatible mode, SPIRV-Cross emits GLSL with vertex inputs at the device's attribute
// locations, varyings matched by semantic (and named after their location, since WebGL links
// them by name), every sampler at its texture unit and the global parameters in one std140
// block at binding 0. GLSL ES 3.00 has no binding qualifiers, so the bindings travel with the
// translation and the device sets them after linking.

namespace vorna::fx {

class ShaderTranslator {
public:
    // `samplerUnits` gives the texture unit of every sampler the effect declares.
    ShaderTranslator(std::string hlsl, std::map<std::string, std::uint32_t> samplerUnits, ShaderTarget target);

    // False with `error` naming the entry and the compiler's message with its line.
    bool translate(const ShaderEntry& vertex, const ShaderEntry& pixel, TranslatedPass& out, std::string& error);

private:
    // SPIR-V of one entry point, compiled once per translator.
    const std::vector<std::uint32_t>* spirv(bool vertex, const ShaderEntry& entry, std::string& error);

    std::string hlsl_;
    std::map<std::string, std::uint32_t> samplerUnits_;
    ShaderTarget target_;
    std::map<std::string, std::vector<std::uint32_t>> compiled_;
};

// Every pass of a parsed effect, with sampler i of the effect at texture unit i. False with
// `error` ("technique 'T' pass 'P': ...") on failure.
bool translateEffect(const EffectDescription& description, ShaderTarget target, EffectPasses& passes,
                     std::string& error);

}  // namespace vorna::fx
