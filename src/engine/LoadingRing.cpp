/*
 * Builds the ring's buffers and effect once, then draws a longer stretch of the same triangle
 * strip at each loading step. The geometry never changes after create(); only the primitive count
 * passed to the draw call grows. The ring keeps a reference to the device, which must therefore
 * outlive it.
 */
#include "engine/LoadingRing.h"

#include "engine/LoadingRingGeometry.h"

#include <cstring>

namespace vorna {

// The vertex shader passes positions through without a matrix, so the vertices must already be in
// clip space. The pixel shader writes 1 to all channels, which gives white whatever the vertex
// colour is.
const char* const loadingBarEffectText =
    "struct iPS { float4 Position : POSITION; float4 TexCoord : TEXCOORD0;};struct oPS { float4 Colour : COLOR; }; "
    "struct iVS { float4 Position : POSITION; float4 TexCoord : TEXCOORD0;}; oPS PS( in iPS In ) {oPS Out = (oPS)0; "
    "Out.Colour = 1; return Out;}iPS VS(in iVS In){iPS Out = (iPS)0; Out.TexCoord = In.TexCoord;Out.Position = "
    "In.Position;return Out;} technique LoadingBar { pass P0{VertexShader = compile vs_1_1 VS();PixelShader  = "
    "compile ps_2_0 PS();CullMode = None;FillMode = Solid;ZEnable = True;ZWriteEnable = True;AlphaBlendEnable = "
    "False;}}";

std::unique_ptr<LoadingRing> LoadingRing::create(gfx::Device& device, std::string& error)
{
    // The constructor is private, so std::make_unique could not call it. Each early return below
    // destroys the ring along with the parts already made.
    std::unique_ptr<LoadingRing> ring(new LoadingRing(device));
    const std::vector<RingVertex> vertices = makeRingVertices();
    const std::vector<std::uint16_t> indices = makeRingIndices();

    // Must match RingVertex: four floats fill bytes 0 to 15 and the colour follows at 16, for a
    // stride of 20.
    ring->declaration_ = device.createVertexDeclaration({
        {0, 0, gfx::VertexType::Float4, gfx::VertexUsage::Position, 0},
        {0, 16, gfx::VertexType::Color, gfx::VertexUsage::Color, 0},
    });
    const auto vertexBytes = static_cast<std::uint32_t>(vertices.size() * sizeof(RingVertex));
    gfx::Created<gfx::VertexBuffer> ringVertices = device.createVertexBuffer(vertexBytes, gfx::Usage::Dynamic);
    if (!ringVertices) {
        error = "Error creating vertex buffer: " + ringVertices.reason();
        return nullptr;
    }
    ring->vertices_ = std::move(ringVertices);
    const auto indexBytes = static_cast<std::uint32_t>(indices.size() * sizeof(std::uint16_t));
    gfx::Created<gfx::IndexBuffer> ringIndices =
        device.createIndexBuffer(indexBytes, gfx::Usage::WriteOnly, gfx::IndexFormat::Index16);
    if (!ringIndices) {
        error = "Error creating index buffer: " + ringIndices.reason();
        return nullptr;
    }
    ring->indices_ = std::move(ringIndices);
    std::string effectError;
    ring->effect_ = fx::Effect::create(device, loadingBarEffectText, "LoadingBar", effectError);
    if (!ring->effect_) {
        error = "the loading ring's effect does not compile: " + effectError;
        return nullptr;
    }
    std::memcpy(ring->vertices_->lock(), vertices.data(), vertexBytes);
    ring->vertices_->unlock();
    std::memcpy(ring->indices_->lock(), indices.data(), indexBytes);
    ring->indices_->unlock();
    return ring;
}

void LoadingRing::drawStep(int stepsDrawn)
{
    // Depth is cleared along with the colour because the effect's pass tests and writes it;
    // otherwise the depth left by the previous step would take part in this one.
    device_.clear(gfx::ClearFlag::Target | gfx::ClearFlag::ZBuffer, 0xFF000000U, 1.0f, 0);
    effect_->setTechnique("LoadingBar");
    effect_->begin();
    device_.setVertexDeclaration(declaration_);
    device_.setIndices(indices_);
    device_.setStreamSource(0, vertices_, 0, sizeof(RingVertex));
    // Only the first pass is drawn, and nothing at all before the first step has been counted.
    const int primitives = ringPrimitiveCount(stepsDrawn);
    effect_->beginPass(0);
    if (primitives > 0) {
        // The vertex range always covers all 546 vertices, and the primitive count alone decides
        // how much shows. After one step it is 2, which uses the first four indices: two outer and
        // inner pairs, one segment.
        device_.drawIndexedPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 0, 2 * ringSegments, 0,
                                     static_cast<std::uint32_t>(primitives));
    }
    effect_->endPass();
    effect_->end();
    device_.present();
}

}  // namespace vorna
