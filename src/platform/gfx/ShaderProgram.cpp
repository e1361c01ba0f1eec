#include "platform/gfx/ShaderProgram.h"

#include "platform/gfx/Context.h"

#include <vector>

namespace vorna::gfx {

namespace {

std::string infoLog(GLuint object, bool program)
{
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    program ? glGetProgramInfoLog(object, length, nullptr, text.data())
            : glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

GLuint compile(GLenum stage, const std::string& source, std::string& log)
{
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        log = (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + infoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::shared_ptr<ShaderProgram> ShaderProgram::create(std::shared_ptr<Context> context, const std::string& vertexSource,
                                                     const std::string& fragmentSource,
                                                     const ProgramBindings& bindings, std::string& log)
{
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, log);
    if (vertex == 0) {
        return nullptr;
    }
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return nullptr;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        log = "link: " + infoLog(program, true);
        glDeleteProgram(program);
        return nullptr;
    }
    context->state().useProgram(program);
    for (const auto& [name, unit] : bindings.samplers) {
        const GLint location = glGetUniformLocation(program, name.c_str());
        if (location >= 0) {
            glUniform1i(location, static_cast<GLint>(unit));
        }
    }
    if (!bindings.uniformBlock.empty()) {
        const GLuint block = glGetUniformBlockIndex(program, bindings.uniformBlock.c_str());
        if (block != GL_INVALID_INDEX) {
            glUniformBlockBinding(program, block, 0);
        }
    }
    return std::shared_ptr<ShaderProgram>(new ShaderProgram(std::move(context), program));
}

ShaderProgram::ShaderProgram(std::shared_ptr<Context> context, std::uint32_t program)
    : context_(std::move(context)), program_(program),
      alphaTestLocation_(glGetUniformLocation(program, alphaTestUniform))
{
}

ShaderProgram::~ShaderProgram()
{
    const Context::Operation operation(*context_, "releasing a shader program");
    context_->state().forgetProgram(program_);
    glDeleteProgram(program_);
}

void ShaderProgram::setAlphaTest(std::uint32_t func, std::uint32_t reference)
{
    if (alphaTestLocation_ < 0 || (func == alphaFunc_ && reference == alphaRef_)) {
        return;
    }
    context_->state().useProgram(program_);
    glUniform2f(alphaTestLocation_, static_cast<float>(func), static_cast<float>(reference & 0xFF) / 255.0f);
    alphaFunc_ = func;
    alphaRef_ = reference;
}

}  // namespace vorna::gfx
