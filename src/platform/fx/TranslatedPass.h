#pragma once

#include "platform/gfx/ShaderProgram.h"

#include <cstdint>
#include <string>
#include <vector>

// What translating one pass of an effect yields: the GLSL of both stages and what the runtime
// needs to know about them (the uniform block's layout, where samplers are bound). The
// translator makes these at load time; the browser build reads them from a file made at build
// time.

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
    gfx::ProgramBindings bindings;
};

// Every pass of an effect: per technique, per pass.
using EffectPasses = std::vector<std::vector<TranslatedPass>>;

enum class ShaderTarget : std::uint8_t {
    Glsl450,  // with glClipControl: Direct3D's clip space as is
    Essl300,  // no clip control: y flipped and depth mapped to -1..1 in the vertex shader
};

// What the device this build runs on takes.
ShaderTarget deviceShaderTarget();

}  // namespace vorna::fx
