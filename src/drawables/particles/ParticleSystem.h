#pragma once

#include "drawables/particles/SpriteFit.h"
#include "engine/EffectSet.h"
#include "platform/gfx/Device.h"
#include "platform/math/Matrix.h"
#include "scene/LoadResult.h"
#include "scene/SceneContext.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vorna {

// Camera-facing quads for stars, dust, clouds and sparks. The owning scene sets the per-particle
// data (centres, sizes, two free parameters) whenever it likes; once a frame buildBillboards
// writes the active particles as quads facing the camera and render draws them in one call
// with one of the techniques of "particle_fx.cpp".
class ParticleSystem {
public:
    // Techniques by mode: 0 blend, 1 blend with fog, 2 cloud, 3 combine, 4 second cloud, 5 cloud
    // coloured from a gradient.
    static constexpr int modeCount = 6;

    // Loads the texture from the context's assets, then createBuffers with its device and
    // generator, and fits the quads to the part of the sprite that the mode's technique can draw.
    // Fails when the texture is missing or anything below fails, with an error of kind particles
    // named after the texture.
    LoadResult create(const SceneContext& context, EffectSet& effects, int capacity, const std::string& textureName,
                      int mode);
    // Draws seed and spread of every particle from `random` (seed, then spread, particle by
    // particle), builds the buffers and adds its own copy of the effect. Its errors leave the
    // name to the caller, who knows the sprite. The quads keep their full size: the caller may
    // change the texture later.
    LoadResult createBuffers(gfx::Device& device, RandomGenerator& random, EffectSet& effects, int capacity,
                             gfx::TexturePtr texture, int mode);

    // Each copies as many entries as there are active particles.
    void setPositions(const float* xyzw);  // four floats per particle; the fourth is ignored
    void setSizes(const float* sizes);
    void setParamA(const float* values);
    void setParamB(const float* values);
    void setSizeAll(float size);
    // Particles to upload and draw, at most the capacity.
    void setCount(int count);

    void setAmplitude(float a) { amplitude_ = {a, a, a, 1.0f}; }
    void setAmplitude(float x, float y, float z, float w) { amplitude_ = {x, y, z, w}; }
    void setFogRange(float start, float end);
    void setFogColor(float r, float g, float b, float a) { fogColor_ = {r, g, b, a}; }
    void setGradientTexture(gfx::TexturePtr texture) { gradientTexture_ = std::move(texture); }

    // Writes the quads of the active particles facing the camera of `matrix` (a view or
    // view-projection matrix: its first two columns give the quads' right and up vectors). Leaves
    // on fitted quads are turned here, by their angle at `time`, rather than in the shader.
    void buildBillboards(const math::Matrix4& matrix, float time);
    // Draws the active particles; the reflection flag picks the mirrored variants of modes 0
    // and 3 (other modes have none and draw nothing then).
    void render(float time, const math::Matrix4& viewProjection, bool reflection);

    int capacity() const { return capacity_; }
    // The quads' size as a fraction of the particle's full square (full unless fitted to its
    // sprite), and whether buildBillboards turns them with the sprite.
    QuadFit quadFit() const;
    bool turnsQuads() const { return turnsQuads_; }
    int count() const { return activeCount_; }
    const gfx::VertexBufferPtr& vertexBuffer() const { return vertexBuffer_; }

private:
    const char* technique(bool reflection) const;
    void fitQuadsToSprite();

    gfx::Device* device_ = nullptr;
    EffectSet* effects_ = nullptr;
    EffectId effect_;
    int mode_ = 0;
    int capacity_ = 0;
    int activeCount_ = 0;
    gfx::TexturePtr texture_;
    gfx::TexturePtr gradientTexture_;
    gfx::VertexBufferPtr vertexBuffer_;
    gfx::IndexBufferPtr indexBuffer_;
    gfx::VertexDeclarationPtr declaration_;
    std::vector<float> centres_;
    std::vector<float> sizes_;
    std::vector<float> paramA_;
    std::vector<float> paramB_;
    // What the vertices carry as seed and spread, for turning quads on this side.
    std::vector<float> seeds_;
    std::vector<float> spreads_;
    math::Vector4 amplitude_{1.0f, 1.0f, 1.0f, 1.0f};
    // Far beyond anything drawn until a scene sets its own range.
    float fogStart_ = 100000.0f;
    float fogEnd_ = 200000.0f;
    math::Vector4 hack_{0.35f, 0.1f, 0.0f, 0.0f};
    math::Vector4 fogColor_{};
    // Quads fitted to the sprite: for what the mode's technique can draw at an opacity up to 1,
    // and for any texel with alpha at all (what a brighter amplitude can bring out).
    QuadFit fit_;
    QuadFit fitAnyAlpha_;
    bool turnsQuads_ = false;
};

// One corner of a particle quad as the vertex buffer holds it.
struct ParticleVertex {
    float position[4];  // x, y, z of the corner; w = corner number 0..3
    float data[4];      // seed, spread, param A, param B
};
static_assert(sizeof(ParticleVertex) == 32);

}  // namespace vorna
