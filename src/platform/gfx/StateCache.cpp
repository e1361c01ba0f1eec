/*
 * Keeps a copy of the GL state and leaves out calls that would set what is already set. The
 * setters compare the wanted value with the copy, and on a difference call GL and store the new
 * value. The copies therefore hold only if changes to this state pass through the same object,
 * with its context current. They start at GL's defaults or at markers for unknown that force the
 * first call. The forget methods touch only the copies, and keep them right when objects are
 * deleted or bindings can no longer be relied on.
 */
#include "platform/gfx/StateCache.h"

namespace vorna::gfx {

void StateCache::useProgram(GLuint program)
{
    if (program_ != program) {
        glUseProgram(program);
        program_ = program;
    }
}

void StateCache::bindVertexArray(GLuint vao)
{
    if (vao_ != vao) {
        glBindVertexArray(vao);
        vao_ = vao;
    }
}

void StateCache::activeTexture(int unit)
{
    if (activeUnit_ != unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        activeUnit_ = unit;
    }
}

void StateCache::bindTexture(int unit, GLenum target, GLuint texture)
{
    BoundTexture& bound = textures_[static_cast<std::size_t>(unit)];
    if (bound.name == texture && (texture == 0 || bound.target == target)) {
        return;
    }
    activeTexture(unit);
    // A unit holds one texture per target: a texture of the other target is unbound first, so
    // the unit never samples a stale texture through the wrong sampler type.
    if (bound.name != 0 && (texture == 0 || bound.target != target)) {
        glBindTexture(bound.target, 0);
    }
    if (texture != 0) {
        glBindTexture(target, texture);
    }
    bound = {target, texture};
}

void StateCache::bindSampler(int unit, GLuint sampler)
{
    // samplers_ has no slot for editUnit, so `unit` must be 0 to 15 here, while textures_ has one
    // slot more.
    if (samplers_[unit] != sampler) {
        glBindSampler(static_cast<GLuint>(unit), sampler);
        samplers_[unit] = sampler;
    }
}

void StateCache::bindUniformBuffer(GLuint buffer)
{
    if (uniformBuffer_ != buffer) {
        // Binding point 0 is the one ShaderProgram::finish assigns to a program's uniform block.
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, buffer);
        uniformBuffer_ = buffer;
    }
}

void StateCache::bindDrawFramebuffer(GLuint framebuffer)
{
    // Draw and read bindings are tracked apart. A bind to GL_FRAMEBUFFER made elsewhere would
    // change both in GL and leave both copies stale.
    if (drawFramebuffer_ != framebuffer) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        drawFramebuffer_ = framebuffer;
    }
}

void StateCache::bindReadFramebuffer(GLuint framebuffer)
{
    if (readFramebuffer_ != framebuffer) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        readFramebuffer_ = framebuffer;
    }
}

void StateCache::viewport(const Rect& rect)
{
    // GL's initial viewport depends on the window, so the copy starts at -1 in every field, which
    // no valid rectangle matches, and the first call goes through.
    if (viewport_ != rect) {
        glViewport(rect.x, rect.y, rect.width, rect.height);
        viewport_ = rect;
    }
}

void StateCache::scissor(const Rect& rect)
{
    if (scissor_ != rect) {
        glScissor(rect.x, rect.y, rect.width, rect.height);
        scissor_ = rect;
    }
}

int StateCache::capabilityIndex(GLenum capability)
{
    // The results index enabled_, so a new capability here also needs another element there,
    // starting at -1.
    switch (capability) {
    case GL_DEPTH_TEST: return 0;
    case GL_CULL_FACE: return 1;
    case GL_BLEND: return 2;
    case GL_SCISSOR_TEST: return 3;
    case GL_STENCIL_TEST: return 4;
    case GL_POLYGON_OFFSET_FILL: return 5;
    default: return -1;
    }
}

void StateCache::enable(GLenum capability, bool on)
{
    const int index = capabilityIndex(capability);
    // Capabilities without a slot are passed to GL on every call, since there is no copy to
    // compare with.
    if (index < 0) {
        on ? glEnable(capability) : glDisable(capability);
        return;
    }
    // The slots are ints so that -1 differs from both 0 and 1; the first request is issued whether
    // it turns the capability on or off.
    if (enabled_[index] != static_cast<int>(on)) {
        on ? glEnable(capability) : glDisable(capability);
        enabled_[index] = on;
    }
}

void StateCache::depthFunc(GLenum func)
{
    if (depthFunc_ != func) {
        glDepthFunc(func);
        depthFunc_ = func;
    }
}

void StateCache::depthMask(bool on)
{
    if (depthMask_ != on) {
        // The mask applies to glClear as well, so depth must be writable for a depth clear to take
        // effect.
        glDepthMask(on ? GL_TRUE : GL_FALSE);
        depthMask_ = on;
    }
}

void StateCache::cullFace(GLenum face)
{
    if (cullFace_ != face) {
        glCullFace(face);
        cullFace_ = face;
    }
}

#if !VORNA_GL_ES
void StateCache::polygonMode(GLenum mode)
{
    if (polygonMode_ != mode) {
        // Core GL accepts no other face value here, so one stored mode is enough.
        glPolygonMode(GL_FRONT_AND_BACK, mode);
        polygonMode_ = mode;
    }
}
#endif

void StateCache::blendFunc(GLenum src, GLenum dst, GLenum srcAlpha, GLenum dstAlpha)
{
    const std::array<GLenum, 4> wanted{src, dst, srcAlpha, dstAlpha};
    if (blendFunc_ != wanted) {
        glBlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
        blendFunc_ = wanted;
    }
}

void StateCache::blendEquation(GLenum rgb, GLenum alpha)
{
    const std::array<GLenum, 2> wanted{rgb, alpha};
    if (blendEquation_ != wanted) {
        glBlendEquationSeparate(rgb, alpha);
        blendEquation_ = wanted;
    }
}

void StateCache::blendColor(std::uint32_t argb)
{
    if (blendColor_ != argb) {
        // The colour is packed as 0xAARRGGBB while GL takes red first and alpha last: 0x80FF0000
        // becomes (1, 0, 0, 0.502).
        auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; };
        glBlendColor(channel(16), channel(8), channel(0), channel(24));
        blendColor_ = argb;
    }
}

void StateCache::colorMask(std::uint32_t bits)
{
    if (colorMask_ != bits) {
        // Bits 0 to 3 stand for red, green, blue and alpha, so 7 writes colour but keeps the
        // stored alpha, and the initial 15 writes all four.
        glColorMask((bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0);
        colorMask_ = bits;
    }
}

void StateCache::stencilFunc(GLenum func, GLint ref, GLuint mask)
{
    // GL sets the three values in one call, so a change in any one sends them all again.
    if (stencilFunc_ != func || stencilRef_ != ref || stencilReadMask_ != mask) {
        glStencilFunc(func, ref, mask);
        stencilFunc_ = func;
        stencilRef_ = ref;
        stencilReadMask_ = mask;
    }
}

void StateCache::stencilOp(GLenum fail, GLenum zfail, GLenum pass)
{
    const std::array<GLenum, 3> wanted{fail, zfail, pass};
    if (stencilOp_ != wanted) {
        glStencilOp(fail, zfail, pass);
        stencilOp_ = wanted;
    }
}

void StateCache::stencilMask(GLuint mask)
{
    if (stencilWriteMask_ != mask) {
        // This is the write mask, separate from the read mask given to stencilFunc; it also limits
        // stencil clears.
        glStencilMask(mask);
        stencilWriteMask_ = mask;
    }
}

void StateCache::polygonOffset(float slope, float constant)
{
    // An exact float comparison is enough, as a tiny difference costs no more than one extra call.
    if (offsetSlope_ != slope || offsetUnits_ != constant) {
        glPolygonOffset(slope, constant);
        offsetSlope_ = slope;
        offsetUnits_ = constant;
    }
}

void StateCache::forgetProgram(GLuint program)
{
    if (program_ == program) {
        // 0 names no program, so the next useProgram with a real one reaches GL even if it has the
        // same name.
        program_ = 0;
    }
}

void StateCache::forgetVertexArray(GLuint vao)
{
    if (vao_ == vao) {
        // GL itself falls back to vertex array 0 when the bound one is deleted, so 0 is the true
        // state.
        vao_ = 0;
    }
}

void StateCache::forgetTexture(GLuint texture)
{
    // One texture can be bound to several units, the edit unit included, so the search does not
    // stop at the first match. The target may stay, because a later bind over name 0 does not
    // depend on it.
    for (BoundTexture& bound : textures_) {
        if (bound.name == texture) {
            bound.name = 0;
        }
    }
}

void StateCache::forgetBuffer(GLuint buffer)
{
    if (uniformBuffer_ == buffer) {
        uniformBuffer_ = 0;
    }
}

void StateCache::forgetFramebufferBindings()
{
    // 0 would be wrong here: it is a real framebuffer, and a later bind of 0 would then be
    // skipped.
    drawFramebuffer_ = unknownFramebuffer;
    readFramebuffer_ = unknownFramebuffer;
}

void StateCache::forgetFramebuffer(GLuint framebuffer)
{
    // Here 0 is right, because deleting a bound framebuffer makes GL return to 0. Both bindings
    // are tested, as one framebuffer can serve for drawing and reading at once.
    if (drawFramebuffer_ == framebuffer) {
        drawFramebuffer_ = 0;
    }
    if (readFramebuffer_ == framebuffer) {
        readFramebuffer_ = 0;
    }
}

}  // namespace vorna::gfx
