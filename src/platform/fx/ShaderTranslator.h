#pragma once

#include "platform/fx/EffectDescription.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// HLSL entry points to GLSL 4.50 through SPIR-V: glslang compiles each entry in DX9-compatible
// mode, SPIRV-Cross emits GLSL with vertex inputs at the device's attribute locations,
// varyings matched by semantic, every sampler at its texture unit and the global parameters in
// one std140 block at binding 0.

namespace vorna::fx {

struct UniformMember {
    enum class Base : std::uint8_t { Float, Int, Bool, Other };
    std::string name;
    Base base = Base::Float;
    std::uint32_t offset = 0;
    // Scalars and vectors: 1 row of vectorSize components. Matrices: HLSL's rows x columns.
    std::uint32_t rows = 1;
    std::uint32_t vectorSize = 1;
    std::uint32_t matrixStride = 0;
    bool columnRegisters = true;  // matrix registers hold columns (HLSL's default column_major)
    std::uint32_t arraySize = 0;   // 0: not an array
    std::uint32_t arrayStride = 0;
};

struct UniformLayout {
    std::uint32_t size = 0;
    std::vector<UniformMember> members;
};

struct TranslatedPass {
    std::string vertexGlsl;
    std::string fragmentGlsl;
    UniformLayout uniforms;
};

class ShaderTranslator {
public:
    // `samplerUnits` gives the texture unit of every sampler the effect declares.
    ShaderTranslator(std::string hlsl, std::map<std::string, std::uint32_t> samplerUnits);

    // False with `error` naming the entry and the compiler's message with its line.
    bool translate(const ShaderEntry& vertex, const ShaderEntry& pixel, TranslatedPass& out, std::string& error);

private:
    // SPIR-V of one entry point, compiled once per translator.
    const std::vector<std::uint32_t>* spirv(bool vertex, const ShaderEntry& entry, std::string& error);

    std::string hlsl_;
    std::map<std::string, std::uint32_t> samplerUnits_;
    std::map<std::string, std::vector<std::uint32_t>> compiled_;
};

}  // namespace vorna::fx
