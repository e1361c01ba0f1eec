#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorna::gfx {

class Context;

// Where a program's samplers and uniform block are bound, set once after linking: GLSL ES 3.00
// has no binding qualifiers.
struct ProgramBindings {
    std::vector<std::pair<std::string, std::uint32_t>> samplers;  // (uniform name, texture unit)
    std::string uniformBlock;                                      // bound at 0; empty for none
};

// A linked vertex + fragment program in GLSL 4.50 or GLSL ES 3.00. Fragment shaders may declare
// `uniform vec2 vorna_AlphaTest;` (x: the comparison as a CompareFunc value, y: the reference
// in 0..1); the device feeds it from the alpha-test states, since core GL has no alpha test.
class ShaderProgram {
public:
    static constexpr const char* alphaTestUniform = "vorna_AlphaTest";

    // GL names of a program whose compile and link were asked for but whose outcome was not yet
    // awaited: the driver may build it meanwhile.
    struct Started {
        std::uint32_t vertex = 0, fragment = 0, program = 0;
    };

    // The linked program, or null with the compiler's or linker's log in `log`.
    static std::shared_ptr<ShaderProgram> create(std::shared_ptr<Context> context, const std::string& vertexSource,
                                                 const std::string& fragmentSource, const ProgramBindings& bindings,
                                                 std::string& log);
    // `create` in two halves: start asks for the build, finish waits for it and binds.
    static Started start(const std::string& vertexSource, const std::string& fragmentSource);
    static std::shared_ptr<ShaderProgram> finish(std::shared_ptr<Context> context, Started started,
                                                 const ProgramBindings& bindings, std::string& log);
    // Deletes a started program that no one will finish.
    static void abandon(Started started);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    std::uint32_t glName() const { return program_; }
    // The bytes the driver says the uniform block takes (0 without a block): a buffer bound
    // to it must be at least this large.
    std::uint32_t uniformBlockSize() const { return uniformBlockSize_; }
    // Sets the alpha-test uniform when the program has one and the value changed.
    void setAlphaTest(std::uint32_t func, std::uint32_t reference);

private:
    ShaderProgram(std::shared_ptr<Context> context, std::uint32_t program, std::uint32_t uniformBlockSize);

    std::shared_ptr<Context> context_;
    std::uint32_t program_;
    std::int32_t alphaTestLocation_ = -1;
    std::uint32_t alphaFunc_ = 0, alphaRef_ = 0;
    std::uint32_t uniformBlockSize_ = 0;
};

using ShaderProgramPtr = std::shared_ptr<ShaderProgram>;

}  // namespace vorna::gfx
