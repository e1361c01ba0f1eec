/*
 * Keeps per-particle data in CPU arrays, expands it into four-cornered quads in a vertex buffer
 * and draws them through a technique picked by mode. Creation writes the parts of each vertex that
 * stay fixed, and the setters change only the arrays or the shader values. New centres, sizes and
 * parameters therefore reach the screen only after buildBillboards has copied them, which has to
 * happen before render. The quads may be smaller than the particle's full square when the sprite
 * leaves its rim empty; buildBillboards and render both ask quadFit for that size and must get the
 * same answer within a frame.
 */
#include "drawables/particles/ParticleSystem.h"

#include "drawables/particles/SpriteFit.h"
#include "engine/PackAssets.h"
#include "scene/RandomGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vorna {

namespace {

// The name stays empty here; create fills in the texture's name before passing the error on.
LoadError particleError(std::string detail)
{
    return {LoadError::Kind::Particles, "", std::move(detail), LoadError::resourceFailed};
}

// The leaves' technique discards fragments whose alpha is at most 8/255; the others draw every
// fragment, a zero alpha adding nothing.
constexpr int alphaTestedMode = 5;
constexpr std::uint8_t alphaTestReference = 8;

// Sprites drawn smaller than this many pixels sample coarser levels, whose blurred rims reach
// further out; those few faint pixels are not worth keeping the whole square for.
constexpr std::uint32_t smallestFittedLevel = 16;

bool spins(int mode)
{
    // Blend (0) and combine (3) keep their sprites upright; the fog, cloud and leaf modes spin them.
    return mode != 0 && mode != 3;
}

}  // namespace

LoadResult ParticleSystem::create(const SceneContext& context, EffectSet& effects, int capacity,
                                  const std::string& textureName, int mode)
{
    gfx::TexturePtr texture = context.assets.texture(textureName);
    if (!texture) {
        return LoadError{LoadError::Kind::Particles, textureName,
                         "has no sprite: the texture is missing from the data pack or cannot be read",
                         LoadError::resourceFailed};
    }
    // createBuffers leaves the amplitude alone, so it is reset here, or a second create would
    // inherit the old opacity.
    amplitude_ = {1.0f, 1.0f, 1.0f, 1.0f};
    LoadResult result = createBuffers(context.device, context.random, effects, capacity, std::move(texture), mode);
    if (!result.ok()) {
        LoadError named = result.error();
        named.name = textureName;
        return named;
    }
    // This has to follow createBuffers, which stores the texture and mode the fit reads and resets
    // any earlier fit to the full square.
    fitQuadsToSprite();
    return result;
}

void ParticleSystem::fitQuadsToSprite()
{
    // A leaf's quad turns with the leaf (see buildBillboards), so it can be cut to the leaf's own
    // box; other spinning sprites turn inside their quad, which must hold them at any angle.
    const std::uint8_t drawnAbove = mode_ == alphaTestedMode ? alphaTestReference : 0;
    if (mode_ == alphaTestedMode) {
        // The first box holds texels with alpha above 8, the second those with any alpha at all,
        // so the second is never the smaller. Both must be cut before the quads are turned on the
        // CPU, because quadFit can switch between them as the opacity changes while turnsQuads_
        // stays as set here.
        const QuadFit box = fitQuad(*texture_, drawnAbove, SpriteTurn::Upright, smallestFittedLevel);
        const QuadFit anyAlpha = fitQuad(*texture_, 0, SpriteTurn::Upright, smallestFittedLevel);
        // A sprite seen up to its border keeps the full quad and the turn in the shader, which
        // also draws what clamped lookups beyond the texture see in the corners.
        if (box.cut() && anyAlpha.cut()) {
            fit_ = box;
            fitAnyAlpha_ = anyAlpha;
            turnsQuads_ = true;
        }
        return;
    }
    // The threshold is 0 for these modes, so one fit serves at any opacity.
    fit_ = fitAnyAlpha_ =
        fitQuad(*texture_, drawnAbove, spins(mode_) ? SpriteTurn::Spinning : SpriteTurn::Upright, smallestFittedLevel);
}

QuadFit ParticleSystem::quadFit() const
{
    // Only an opacity above 1 can lift an alpha the test would discard above its reference.
    return mode_ == alphaTestedMode && amplitude_.w > 1.0f ? fitAnyAlpha_ : fit_;
}

LoadResult ParticleSystem::createBuffers(gfx::Device& device, RandomGenerator& random, EffectSet& effects, int capacity,
                                         gfx::TexturePtr texture, int mode)
{
    // Device and effect set are kept as plain pointers for render, so both must outlive the
    // drawing of this system.
    device_ = &device;
    effects_ = &effects;
    texture_ = std::move(texture);
    mode_ = mode;
    fit_ = fitAnyAlpha_ = {};
    turnsQuads_ = false;
    // A negative capacity counts as 0, which keeps the size arithmetic below from wrapping.
    capacity_ = std::max(capacity, 0);
    activeCount_ = capacity_;
    hack_ = {0.35f, 0.1f, 0.0f, 0.0f};
    const auto particles = static_cast<std::size_t>(capacity_);
    centres_.assign(particles * 4, 0.0f);
    sizes_.assign(particles, 1.0f);
    paramA_.assign(particles, 0.0f);
    paramB_.assign(particles, 0.0f);
    seeds_.assign(particles, 0.0f);
    spreads_.assign(particles, 0.0f);

    const auto vertexBytes = static_cast<std::uint32_t>(particles * 4 * sizeof(ParticleVertex));
    gfx::Created<gfx::VertexBuffer> vertexBuffer = device.createVertexBuffer(vertexBytes, gfx::Usage::Dynamic);
    if (!vertexBuffer) {
        return particleError("got no vertex buffer of " + std::to_string(vertexBytes) +
                             " bytes: " + vertexBuffer.reason());
    }
    vertexBuffer_ = std::move(vertexBuffer);
    auto* vertices = static_cast<ParticleVertex*>(vertexBuffer_->lock());
    for (std::size_t i = 0; i < particles; ++i) {
        // Two separate statements fix the order of the draws, seed before spread. Changing the
        // order or number of draws would alter every later value taken from the same generator.
        const auto seed = static_cast<float>(random.uniform() * 1024.0);
        const auto spread = static_cast<float>(random.uniformSigned() * 0.3);
        seeds_[i] = seed;
        spreads_[i] = spread;
        for (int corner = 0; corner < 4; ++corner) {
            // Corner number, seed and spread are written only here. buildBillboards overwrites
            // just x, y, z and the two parameters, so it relies on its lock keeping the rest of
            // the buffer's contents.
            vertices[i * 4 + static_cast<std::size_t>(corner)] = {{0.0f, 0.0f, 0.0f, static_cast<float>(corner)},
                                                                  {seed, spread, 0.0f, 0.0f}};
        }
    }
    vertexBuffer_->unlock();

    const auto indexBytes = static_cast<std::uint32_t>(particles * 6 * sizeof(std::uint32_t));
    gfx::Created<gfx::IndexBuffer> indexBuffer =
        device.createIndexBuffer(indexBytes, gfx::Usage::WriteOnly, gfx::IndexFormat::Index32);
    if (!indexBuffer) {
        return particleError("got no index buffer of " + std::to_string(indexBytes) +
                             " bytes: " + indexBuffer.reason());
    }
    indexBuffer_ = std::move(indexBuffer);
    auto* indices = static_cast<std::uint32_t*>(indexBuffer_->lock());
    for (std::size_t i = 0; i < particles; ++i) {
        const auto base = static_cast<std::uint32_t>(i * 4);
        // Corners 0 to 3 are top right, top left, bottom right and bottom left. The two triangles
        // share the edge between corners 1 and 2 and wind the same way. Particle 2 starts at
        // vertex 8 and gets 8, 9, 10, 11, 10, 9.
        const std::uint32_t quad[6] = {base, base + 1, base + 2, base + 3, base + 2, base + 1};
        std::memcpy(indices + i * 6, quad, sizeof(quad));
    }
    indexBuffer_->unlock();

    declaration_ = device.createVertexDeclaration({
        {0, 0, gfx::VertexType::Float4, gfx::VertexUsage::Position, 0},
        {0, 16, gfx::VertexType::Float4, gfx::VertexUsage::TexCoord, 0},
    });
    if (const LoadResult loaded = effects.add("particle_fx.cpp", effect_); !loaded.ok()) {
        return particleError("has no effect: " + loaded.error().describe());
    }
    return {};
}

void ParticleSystem::setPositions(const float* xyzw)
{
    // The source must hold four floats for each active particle, so setCount has to come first
    // when the number changes. Entries beyond the active ones keep their earlier values.
    std::copy_n(xyzw, static_cast<std::size_t>(activeCount_) * 4, centres_.begin());
}

void ParticleSystem::setSizes(const float* sizes) { std::copy_n(sizes, activeCount_, sizes_.begin()); }

void ParticleSystem::setParamA(const float* values) { std::copy_n(values, activeCount_, paramA_.begin()); }

void ParticleSystem::setParamB(const float* values) { std::copy_n(values, activeCount_, paramB_.begin()); }

// Unlike setSizes this fills the whole capacity, so particles activated later get the size too.
void ParticleSystem::setSizeAll(float size) { std::fill(sizes_.begin(), sizes_.end(), size); }

// Raising the count brings back whatever the arrays still hold for the added particles, until the
// setters replace it.
void ParticleSystem::setCount(int count) { activeCount_ = std::clamp(count, 0, capacity_); }

void ParticleSystem::setFogRange(float start, float end)
{
    fogStart_ = start;
    fogEnd_ = end;
}

void ParticleSystem::buildBillboards(const math::Matrix4& m, float time)
{
    if (activeCount_ == 0 || !vertexBuffer_) {
        return;
    }
    // The vectors are not normalised, so any scale in these columns also scales the quads.
    const math::Vector3 right{m(0, 0), m(1, 0), m(2, 0)};
    const math::Vector3 up{m(0, 1), m(1, 1), m(2, 1)};
    // Offsets reach one unit to each side of the centre, so with unit vectors a particle of size 3
    // on a full quad is 6 units wide.
    const math::Vector3 offsets[4] = {right + up, up - right, right - up, -(right + up)};
    const QuadFit fit = quadFit();

    const auto active = static_cast<std::size_t>(activeCount_);
    auto* vertices = static_cast<ParticleVertex*>(
        vertexBuffer_->lock(0, static_cast<std::uint32_t>(active * 4 * sizeof(ParticleVertex))));
    for (std::size_t i = 0; i < active; ++i) {
        const math::Vector3 centre{centres_[i * 4], centres_[i * 4 + 1], centres_[i * 4 + 2]};
        math::Vector3 corners[4];
        if (turnsQuads_) {
            // The shader would turn the texture by this angle inside an upright square; turning the
            // quad the other way round its fitted box maps the same texel to every pixel.
            const float angle = seeds_[i] + time * spreads_[i];
            const float c = std::cos(angle), sn = std::sin(angle);
            for (std::size_t k = 0; k < 4; ++k) {
                // The corner's place in the texture about the centre, then on the full square.
                const float du = (k % 2 == 0 ? 0.5f : -0.5f) * fit.width;
                const float dv = (k < 2 ? -0.5f : 0.5f) * fit.height;
                // At angle 0 this gives corner 0 x = width and y = height, the same place as in
                // the unturned branch below. At a quarter turn it gives x = -height and y = width,
                // so the quad has turned from right towards up.
                const float x = 2.0f * (c * du + sn * dv);
                const float y = -2.0f * (c * dv - sn * du);
                corners[k] = centre + (right * x + up * y) * sizes_[i];
            }
        } else if (fit.width == fit.height) {
            for (std::size_t k = 0; k < 4; ++k) {
                // With equal sides one factor scales the ready-made offsets, and a full quad has
                // the factor 1.
                corners[k] = centre + offsets[k] * (sizes_[i] * fit.width);
            }
        } else {
            for (std::size_t k = 0; k < 4; ++k) {
                const float x = k % 2 == 0 ? fit.width : -fit.width;
                const float y = k < 2 ? fit.height : -fit.height;
                corners[k] = centre + (right * x + up * y) * sizes_[i];
            }
        }
        for (std::size_t k = 0; k < 4; ++k) {
            ParticleVertex& v = vertices[i * 4 + k];
            v.position[0] = corners[k].x;
            v.position[1] = corners[k].y;
            v.position[2] = corners[k].z;
            v.data[2] = paramA_[i];
            v.data[3] = paramB_[i];
        }
    }
    vertexBuffer_->unlock();
}

const char* ParticleSystem::technique(bool reflection) const
{
    if (reflection) {
        // A null name makes render return before it touches the device.
        return mode_ == 0 ? "ParticlesRefl" : mode_ == 3 ? "ParticlesCombineRefl" : nullptr;
    }
    constexpr const char* names[modeCount] = {"ParticlesBlend",   "ParticlesBlendFog", "ParticlesCloud",
                                              "ParticlesCombine", "ParticlesCloud2",   "ParticlesCloud3"};
    return mode_ >= 0 && mode_ < modeCount ? names[mode_] : nullptr;
}

void ParticleSystem::render(float time, const math::Matrix4& viewProjection, bool reflection)
{
    const char* name = technique(reflection);
    // A system whose creation failed half way (the scene went on without it) draws nothing.
    if (name == nullptr || !vertexBuffer_ || !indexBuffer_) {
        return;
    }
    device_->setVertexDeclaration(declaration_);
    device_->setIndices(indexBuffer_);
    device_->setStreamSource(0, vertexBuffer_, 0, sizeof(ParticleVertex));

    fx::Effect* effect = nullptr;
    const std::uint32_t passes = effects_->begin(effect_, name, effect);
    // The effect pointer stays null unless begin supplies one, so the values are set only when
    // there is an effect to take them. They are set before the first pass begins.
    if (effect != nullptr) {
        effect->setMatrix("ViewProj", viewProjection);
        effect->setTexture("BaseTexture", texture_);
        effect->setFloat("fTime", time);
        effect->setVector("amplitude", amplitude_);
        effect->setFloat("fogStart", fogStart_);
        effect->setFloat("fogEnd", fogEnd_);
        effect->setVector("fogColor", fogColor_);
        effect->setVector("hack", hack_);
        const QuadFit fit = quadFit();
        // The third component is 0 when buildBillboards has already turned the quads, so that the
        // shader does not turn the sprite a second time.
        effect->setVector("spriteQuad", {fit.width, fit.height, turnsQuads_ ? 0.0f : 1.0f, 0.0f});
        if (mode_ == 5) {
            effect->setTexture("GradientTexture", gradientTexture_);
        }
    }
    for (std::uint32_t pass = 0; pass < passes; ++pass) {
        effects_->beginPass(effect_, pass);
        // With no active particles the passes still begin and end in pairs, and only the draw is
        // left out.
        if (activeCount_ > 0) {
            // The vertex range spans the whole capacity while the triangle count follows the
            // active particles. With a capacity of 100 and 30 active, it names 400 vertices and
            // draws 60 triangles.
            device_->drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0,
                                          static_cast<std::uint32_t>(capacity_) * 4, 0,
                                          static_cast<std::uint32_t>(activeCount_) * 2);
        }
        effects_->endPass(effect_);
    }
    effects_->end(effect_);
}

}  // namespace vorna
