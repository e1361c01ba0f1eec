/*
 * Builds a GL program from vertex and fragment source, ties its samplers and uniform block to
 * their binding points, and later feeds its alpha-test uniform. start issues the compiles and the
 * link without reading a result; its names must then go to either finish or abandon, once. finish
 * reads the link status and either wraps the program in an object that owns it or deletes all
 * three names and returns null. Programs are made current through the context's state cache, so
 * that its record stays true.
 */
#include "platform/gfx/ShaderProgram.h"

#include "platform/gfx/Context.h"

#include <algorithm>
#include <vector>

namespace vorna::gfx {

namespace {

std::string infoLog(GLuint object, bool program)
{
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The extra zeroed byte keeps the text terminated, and gives an empty string when the driver
    // reports a length of 0.
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    program ? glGetProgramInfoLog(object, length, nullptr, text.data())
            : glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

GLuint compile(GLenum stage, const std::string& source)
{
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    // GL copies the source during this call, so `text` need not outlive it. The null length array
    // means the string is read up to its terminator.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// Why a program did not link: the first shader that did not compile, else the linker's log.
std::string linkFailure(GLuint program, GLuint vertex, GLuint fragment)
{
    for (const auto& [shader, stage] : {std::pair{vertex, "vertex shader: "}, std::pair{fragment, "fragment shader: "}}) {
        GLint compiled = GL_FALSE;
        // Asking each shader costs a wait for the driver, which is acceptable here because it
        // happens only after a failed link.
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (compiled != GL_TRUE) {
            return stage + infoLog(shader, false);
        }
    }
    return "link: " + infoLog(program, true);
}

}  // namespace

std::shared_ptr<ShaderProgram> ShaderProgram::create(std::shared_ptr<Context> context, const std::string& vertexSource,
                                                     const std::string& fragmentSource,
                                                     const ProgramBindings& bindings, std::string& log)
{
    return finish(std::move(context), start(vertexSource, fragmentSource), bindings, log);
}

ShaderProgram::Started ShaderProgram::start(const std::string& vertexSource, const std::string& fragmentSource)
{
    Started started;
    started.vertex = compile(GL_VERTEX_SHADER, vertexSource);
    started.fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    started.program = glCreateProgram();
    glAttachShader(started.program, started.vertex);
    glAttachShader(started.program, started.fragment);
    glLinkProgram(started.program);
    return started;
}

void ShaderProgram::abandon(Started started)
{
    // The shaders are still attached, so GL only marks them for deletion and frees them when the
    // program goes.
    glDeleteShader(started.vertex);
    glDeleteShader(started.fragment);
    glDeleteProgram(started.program);
}

std::shared_ptr<ShaderProgram> ShaderProgram::finish(std::shared_ptr<Context> context, Started started,
                                                     const ProgramBindings& bindings, std::string& log)
{
    // Only the link status is asked for: every query waits for the driver (in a browser, for
    // another process), and a shader that does not compile fails the link anyway.
    const GLuint program = started.program;
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        log = linkFailure(program, started.vertex, started.fragment);
        abandon(started);
        return nullptr;
    }
    glDeleteShader(started.vertex);
    glDeleteShader(started.fragment);
    // glUniform1i writes to the current program, so this must come before the sampler loop.
    context->state().useProgram(program);
    for (const auto& [name, unit] : bindings.samplers) {
        const GLint location = glGetUniformLocation(program, name.c_str());
        // A location of -1 means the linked program has no such active uniform, as when the
        // compiler removed an unused sampler; the binding is skipped.
        if (location >= 0) {
            glUniform1i(location, static_cast<GLint>(unit));
        }
    }
    GLint blockSize = 0;
    if (!bindings.uniformBlock.empty()) {
        const GLuint block = glGetUniformBlockIndex(program, bindings.uniformBlock.c_str());
        if (block != GL_INVALID_INDEX) {
            glUniformBlockBinding(program, block, 0);
            // Drivers may pad the block past its last member; WebGL refuses a draw whose bound
            // buffer is smaller than what the driver reports here.
            glGetActiveUniformBlockiv(program, block, GL_UNIFORM_BLOCK_DATA_SIZE, &blockSize);
        }
    }
    // The constructor is private, which rules out std::make_shared. The block size stays 0 when no
    // block is named or found.
    return std::shared_ptr<ShaderProgram>(
        new ShaderProgram(std::move(context), program, static_cast<std::uint32_t>(std::max(blockSize, 0))));
}

ShaderProgram::ShaderProgram(std::shared_ptr<Context> context, std::uint32_t program, std::uint32_t uniformBlockSize)
    : context_(std::move(context)),
      program_(program),
      alphaTestLocation_(glGetUniformLocation(program, alphaTestUniform)),
      uniformBlockSize_(uniformBlockSize)
{
}

ShaderProgram::~ShaderProgram()
{
    const Context::Operation operation(*context_, "releasing a shader program");
    // GL may give the freed name to a later program, which the cache would otherwise take for the
    // one already in use.
    context_->state().forgetProgram(program_);
    glDeleteProgram(program_);
}

void ShaderProgram::setAlphaTest(std::uint32_t func, std::uint32_t reference)
{
    if (alphaTestLocation_ < 0 || (func == alphaFunc_ && reference == alphaRef_)) {
        return;
    }
    context_->state().useProgram(program_);
    // The comparison travels as a plain float, and only the low byte of the reference counts: 0x80
    // becomes 128 / 255, about 0.502.
    glUniform2f(alphaTestLocation_, static_cast<float>(func), static_cast<float>(reference & 0xFF) / 255.0f);
    alphaFunc_ = func;
    alphaRef_ = reference;
}

}  // namespace vorna::gfx
