#pragma once

#include "platform/gfx/GlApi.h"

#include <array>
#include <cstdint>

// The GL state the device last set, so a draw only issues calls for what changed. Every piece
// of GL state the graphics layer touches goes through here; objects that are deleted are
// forgotten, because GL reuses names.

namespace vorna::gfx {

struct Rect {
    std::int32_t x = 0, y = 0;
    std::int32_t width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

class StateCache {
public:
    static constexpr int units = 16;
    // The unit textures are bound to while their storage is edited, apart from the sampler
    // stages so an edit never disturbs what a draw samples.
    static constexpr int editUnit = units;

    void useProgram(GLuint program);
    void bindVertexArray(GLuint vao);
    // `target` is GL_TEXTURE_2D or GL_TEXTURE_3D; texture 0 unbinds whatever the unit holds.
    void bindTexture(int unit, GLenum target, GLuint texture);
    void bindSampler(int unit, GLuint sampler);
    void bindUniformBuffer(GLuint buffer);
    void bindDrawFramebuffer(GLuint framebuffer);
    void bindReadFramebuffer(GLuint framebuffer);

    void viewport(const Rect& rect);
    void scissor(const Rect& rect);
    void enable(GLenum capability, bool on);

    void depthFunc(GLenum func);
    void depthMask(bool on);
    void cullFace(GLenum face);
    // Not defined for ES, which has no polygon mode and draws everything filled. The header is the
    // same for every backend, so a target built without the backend's define sees the same class.
    void polygonMode(GLenum mode);
    void blendFunc(GLenum src, GLenum dst, GLenum srcAlpha, GLenum dstAlpha);
    void blendEquation(GLenum rgb, GLenum alpha);
    void blendColor(std::uint32_t argb);
    void colorMask(std::uint32_t bits);
    void stencilFunc(GLenum func, GLint ref, GLuint mask);
    void stencilOp(GLenum fail, GLenum zfail, GLenum pass);
    void stencilMask(GLuint mask);
    void polygonOffset(float slope, float constant);

    void forgetProgram(GLuint program);
    void forgetVertexArray(GLuint vao);
    void forgetTexture(GLuint texture);
    void forgetBuffer(GLuint buffer);
    void forgetFramebuffer(GLuint framebuffer);
    // Both framebuffer bindings are unknown: the next bind of each is issued, whatever it binds.
    void forgetFramebufferBindings();

private:
    static int capabilityIndex(GLenum capability);
    // No framebuffer has this name (0 is the window's own, which must not be taken for known).
    static constexpr GLuint unknownFramebuffer = ~0u;

    GLuint program_ = 0;
    GLuint vao_ = 0;
    struct BoundTexture {
        GLenum target = GL_TEXTURE_2D;
        GLuint name = 0;
    };
    void activeTexture(int unit);

    int activeUnit_ = 0;
    std::array<BoundTexture, units + 1> textures_{};
    std::array<GLuint, units> samplers_{};
    GLuint uniformBuffer_ = 0;
    GLuint drawFramebuffer_ = 0;
    GLuint readFramebuffer_ = 0;
    Rect viewport_{-1, -1, -1, -1};
    Rect scissor_{-1, -1, -1, -1};
    std::array<int, 6> enabled_{-1, -1, -1, -1, -1, -1};  // -1 unknown
    GLenum depthFunc_ = GL_LESS;
    bool depthMask_ = true;
    GLenum cullFace_ = GL_BACK;
    GLenum polygonMode_ = 0;  // none set yet (GL starts filled; ES headers have no GL_FILL)
    std::array<GLenum, 4> blendFunc_{GL_ONE, GL_ZERO, GL_ONE, GL_ZERO};
    std::array<GLenum, 2> blendEquation_{GL_FUNC_ADD, GL_FUNC_ADD};
    std::uint32_t blendColor_ = 0;
    std::uint32_t colorMask_ = 15;
    GLenum stencilFunc_ = GL_ALWAYS;
    GLint stencilRef_ = 0;
    GLuint stencilReadMask_ = ~0u;
    std::array<GLenum, 3> stencilOp_{GL_KEEP, GL_KEEP, GL_KEEP};
    GLuint stencilWriteMask_ = ~0u;
    float offsetSlope_ = 0, offsetUnits_ = 0;
};

}  // namespace vorna::gfx
