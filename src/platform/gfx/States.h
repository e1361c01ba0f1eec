#pragma once

#include <cstdint>

// Direct3D 9's state vocabulary under our own names. The numeric values are Direct3D's, so state
// blocks written in effect files (which name states and values the Direct3D way) translate by
// table, and a value read back compares equal to what the original API would return.

namespace vorna::gfx {

enum class RenderState : std::uint16_t {
    ZEnable = 7,
    FillMode = 8,
    ShadeMode = 9,
    ZWriteEnable = 14,
    AlphaTestEnable = 15,
    LastPixel = 16,
    SrcBlend = 19,
    DestBlend = 20,
    CullMode = 22,
    ZFunc = 23,
    AlphaRef = 24,
    AlphaFunc = 25,
    DitherEnable = 26,
    AlphaBlendEnable = 27,
    FogEnable = 28,
    SpecularEnable = 29,
    FogColor = 34,
    FogTableMode = 35,
    FogStart = 36,  // float bits
    FogEnd = 37,    // float bits
    FogDensity = 38,  // float bits
    RangeFogEnable = 48,
    StencilEnable = 52,
    StencilFail = 53,
    StencilZFail = 54,
    StencilPass = 55,
    StencilFunc = 56,
    StencilRef = 57,
    StencilMask = 58,
    StencilWriteMask = 59,
    TextureFactor = 60,
    Clipping = 136,
    Lighting = 137,
    Ambient = 139,
    FogVertexMode = 140,
    ColorVertex = 141,
    NormalizeNormals = 143,
    PointSize = 154,
    ColorWriteEnable = 168,
    BlendOp = 171,
    ScissorTestEnable = 174,
    SlopeScaleDepthBias = 175,  // float bits
    BlendFactor = 193,
    DepthBias = 195,  // float bits
    SeparateAlphaBlendEnable = 206,
    SrcBlendAlpha = 207,
    DestBlendAlpha = 208,
    BlendOpAlpha = 209,
};
constexpr std::uint32_t renderStateSlots = 256;

enum class SamplerState : std::uint8_t {
    AddressU = 1,
    AddressV = 2,
    AddressW = 3,
    BorderColor = 4,
    MagFilter = 5,
    MinFilter = 6,
    MipFilter = 7,
    MipMapLodBias = 8,  // float bits
    MaxMipLevel = 9,
    MaxAnisotropy = 10,
};
constexpr std::uint32_t samplerStateSlots = 11;
constexpr std::uint32_t samplerStages = 16;

// Values of the states above.
enum class ZBufferType : std::uint32_t { False = 0, True = 1, UseW = 2 };
enum class FillMode : std::uint32_t { Point = 1, Wireframe = 2, Solid = 3 };
enum class CullMode : std::uint32_t { None = 1, Clockwise = 2, CounterClockwise = 3 };
enum class CompareFunc : std::uint32_t {
    Never = 1, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always
};
enum class Blend : std::uint32_t {
    Zero = 1, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha,
    DestColor, InvDestColor, SrcAlphaSat, BothSrcAlpha, BothInvSrcAlpha, BlendFactor, InvBlendFactor
};
enum class BlendOp : std::uint32_t { Add = 1, Subtract, RevSubtract, Min, Max };
enum class StencilOp : std::uint32_t { Keep = 1, Zero, Replace, IncrSat, DecrSat, Invert, Incr, Decr };
enum class TextureFilter : std::uint32_t { None = 0, Point = 1, Linear = 2, Anisotropic = 3 };
enum class TextureAddress : std::uint32_t { Wrap = 1, Mirror, Clamp, Border, MirrorOnce };

// ColorWriteEnable bits.
namespace ColorWrite {
constexpr std::uint32_t Red = 1, Green = 2, Blue = 4, Alpha = 8, All = 15;
}

// Clear flags.
namespace ClearFlag {
constexpr std::uint32_t Target = 1, ZBuffer = 2, Stencil = 4;
}

// Resource usage flags.
namespace Usage {
constexpr std::uint32_t RenderTarget = 0x1, DepthStencil = 0x2, WriteOnly = 0x8, Dynamic = 0x200;
}

enum class PrimitiveType : std::uint8_t {
    PointList = 1, LineList, LineStrip, TriangleList, TriangleStrip, TriangleFan
};

enum class Format : std::uint8_t {
    Unknown,
    X8R8G8B8,       // B, G, R, X bytes in memory; alpha reads as 1
    A8R8G8B8,       // B, G, R, A bytes in memory
    A16B16G16R16F,  // four half floats R, G, B, A
    Dxt1,
    Dxt3,
    Dxt5,
    D24X8,
    D24S8,
};

enum class IndexFormat : std::uint8_t { Index16, Index32 };

// Typed state values convert to the raw 32-bit value the state slots hold.
template <typename E>
constexpr std::uint32_t stateValue(E value) { return static_cast<std::uint32_t>(value); }

// Inline, so the effect parser needs nothing of the device. std::bit_cast is missing from the
// browser's libc++.
inline std::uint32_t floatBits(float value) { return __builtin_bit_cast(std::uint32_t, value); }
inline float bitsFloat(std::uint32_t bits) { return __builtin_bit_cast(float, bits); }

}  // namespace vorna::gfx
