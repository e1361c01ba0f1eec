#pragma once

#include "platform/gfx/Device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// A small headless device for tests that render and read pixels back. Any GL error reported
// while a test runs fails it.
class DeviceFixture : public ::testing::Test {
public:
    static constexpr std::uint32_t size = 32;

    struct Vertex {
        float x, y, z, w;
        std::uint32_t colour;  // B, G, R, A bytes
        float u, v, s, t;
    };

    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        vorna::gfx::DeviceOptions options;
        options.width = size;
        options.height = size;
        options.visible = false;
        options.vsync = false;
        options.debug = true;
        options.multisample = multisample();
        std::string error;
        device = vorna::gfx::Device::create(options, error);
        ASSERT_TRUE(device) << error;
        declaration = device->createVertexDeclaration({
            {0, 0, vorna::gfx::VertexType::Float4, vorna::gfx::VertexUsage::Position, 0},
            {0, 16, vorna::gfx::VertexType::Color, vorna::gfx::VertexUsage::Color, 0},
            {0, 20, vorna::gfx::VertexType::Float4, vorna::gfx::VertexUsage::TexCoord, 0},
        });
        colourProgram = program("fragColour = vColour;");
        ASSERT_TRUE(colourProgram);
    }

    void TearDown() override
    {
        if (device) {
            // ES has no debug output: the error flags are polled instead.
            EXPECT_EQ(device->takeGlError(), 0u);
            EXPECT_EQ(device->glErrorCount(), 0u);
        }
    }

    virtual std::uint32_t multisample() const { return 0; }

    // A program whose vertex stage passes position, colour and texture coordinate through; the
    // fragment body writes `fragColour` and may use `vColour`, `vTex` and `tex2`/`tex3` (unit 0).
    vorna::gfx::ShaderProgramPtr program(const std::string& fragmentBody)
    {
        std::string log;
        auto result = device->createShaderProgram(vertexSource(), fragmentSource(fragmentBody), log, programBindings());
        EXPECT_TRUE(result) << log;
        return result;
    }

#if VORNA_GLES
    // What the effect translator makes for ES: y flipped, depth mapped to -1..1, D3DCOLOR
    // bytes put in order, varyings linked by name and samplers bound after linking.
    static std::string vertexSource()
    {
        return R"(#version 300 es
precision highp float;
layout(location = 0) in vec4 position;
layout(location = 12) in vec4 colour;
layout(location = 1) in vec4 texcoord;
out vec4 vColour;
out vec4 vTex;
void main()
{
    gl_Position = vec4(position.x, -position.y, 2.0 * position.z - position.w, position.w);
    vColour = colour.zyxw;
    vTex = texcoord;
}
)";
    }
    static std::string fragmentSource(const std::string& body)
    {
        return R"(#version 300 es
precision highp float;
precision highp sampler3D;
in vec4 vColour;
in vec4 vTex;
layout(location = 0) out vec4 fragColour;
uniform sampler2D tex2;
uniform sampler3D tex3;
void main() { )" + body + "}\n";
    }
    static vorna::gfx::ProgramBindings programBindings() { return {{{"tex2", 0}, {"tex3", 1}}, {}}; }
#else
    static std::string vertexSource()
    {
        return R"(#version 450
layout(location = 0) in vec4 position;
layout(location = 12) in vec4 colour;
layout(location = 1) in vec4 texcoord;
layout(location = 0) out vec4 vColour;
layout(location = 1) out vec4 vTex;
void main() { gl_Position = position; vColour = colour; vTex = texcoord; }
)";
    }
    static std::string fragmentSource(const std::string& body)
    {
        return R"(#version 450
layout(location = 0) in vec4 vColour;
layout(location = 1) in vec4 vTex;
layout(location = 0) out vec4 fragColour;
layout(binding = 0) uniform sampler2D tex2;
layout(binding = 1) uniform sampler3D tex3;
void main() { )" + body + "}\n";
    }
    static vorna::gfx::ProgramBindings programBindings() { return {}; }
#endif

    // Uploads vertices and indices and binds them with the fixture's declaration and program.
    void bindGeometry(const std::vector<Vertex>& vertices, const std::vector<std::uint16_t>& indices,
                      const vorna::gfx::ShaderProgramPtr& shader)
    {
        auto vb = device->createVertexBuffer(static_cast<std::uint32_t>(vertices.size() * sizeof(Vertex)), 0);
        std::memcpy(vb->lock(), vertices.data(), vertices.size() * sizeof(Vertex));
        vb->unlock();
        auto ib = device->createIndexBuffer(static_cast<std::uint32_t>(indices.size() * 2), 0,
                                            vorna::gfx::IndexFormat::Index16);
        std::memcpy(ib->lock(), indices.data(), indices.size() * 2);
        ib->unlock();
        device->setVertexDeclaration(declaration);
        device->setStreamSource(0, vb, 0, sizeof(Vertex));
        device->setIndices(ib);
        device->setShaderProgram(shader);
    }

    // A quad over the clip-space rectangle, corners in clockwise order on screen
    // (top-left, top-right, bottom-right, bottom-left), drawn as a fan.
    static std::vector<Vertex> quad(float left, float top, float right, float bottom, float z,
                                    std::uint32_t colour)
    {
        return {{left, top, z, 1, colour, 0, 0, 0, 0},
                {right, top, z, 1, colour, 1, 0, 0, 0},
                {right, bottom, z, 1, colour, 1, 1, 0, 0},
                {left, bottom, z, 1, colour, 0, 1, 0, 0}};
    }

    // Clears the back buffer to black and covers it with the texture bound to unit 0.
    void drawTextured(const vorna::gfx::BaseTexturePtr& texture)
    {
        using namespace vorna::gfx;
        ASSERT_TRUE(device->clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000, 1.0f, 0));
        device->setTexture(0, texture);
        bindGeometry(quad(-1, 1, 1, -1, 0.5f, 0), {0, 1, 2, 3}, program("fragColour = texture(tex2, vTex.xy);"));
        ASSERT_TRUE(device->drawIndexedPrimitive(PrimitiveType::TriangleFan, 0, 0, 4, 0, 2));
    }

    struct Rgba {
        std::uint8_t r, g, b, a;
    };

    Rgba pixel(const std::vector<std::uint8_t>& rgba, std::uint32_t x, std::uint32_t y, std::uint32_t width = size)
    {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }

    Rgba backBufferPixel(std::uint32_t x, std::uint32_t y)
    {
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(device->readBackBuffer(rgba));
        return pixel(rgba, x, y);
    }

    std::unique_ptr<vorna::gfx::Device> device;
    vorna::gfx::VertexDeclarationPtr declaration;
    vorna::gfx::ShaderProgramPtr colourProgram;
};

inline bool operator==(const DeviceFixture::Rgba& a, const DeviceFixture::Rgba& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline std::ostream& operator<<(std::ostream& out, const DeviceFixture::Rgba& c)
{
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
