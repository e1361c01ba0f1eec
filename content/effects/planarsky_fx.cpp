// Painted skies on a full-screen quad. The quad is already in clip space; "World" and "World2"
// place the two texture layers, and the camera's turn (read from "WorldViewProj") slides them a
// little so the sky follows the view.

float4x4 World;
float4x4 World2;
float4x4 WorldViewProj;
float fTime = 0.0;
float4 ampl = float4(0.65, 0.65, 0.65, 1.0);
float ampl2 = 0.6;
float4 gradPos = float4(0.0, 0.0, 0.0, 0.0);
float4 fogColor = float4(0.0, 0.0, 0.0, 0.0);
float4 fogPos = float4(1000.0, 2000.0, 0.0, 0.0);

// From layer coordinates to texture coordinates with square texels on a 16:9 picture: the
// painted sky is 4:1 and spans 3.34 x 1.53 layer units, the moonlit haze is 2:1 over 3.34 x 1.
static const float2 SkyTexelScale = float2(0.133, 0.653);
static const float2 ShineTexelScale = float2(0.27, 1.0);

texture BaseTexture;
texture Base2Texture;
texture GradientTexture;

sampler2D BaseSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Mirror; AddressV = Clamp; };
sampler2D Base2Sampler = sampler_state { Texture = <Base2Texture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Mirror; AddressV = Mirror; };
sampler2D GradientSampler = sampler_state { Texture = <GradientTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Wrap; AddressV = Wrap; };

struct QuadVertex
{
    float4 pos : POSITION;
    float4 tc : TEXCOORD0;
};

struct SkyOut
{
    float4 pos : POSITION;
    float2 screen : TEXCOORD0;
    float2 uv1 : TEXCOORD1;
    float2 uv2 : TEXCOORD2;
};

SkyOut SkyVS(QuadVertex v)
{
    SkyOut o;
    o.pos = float4(v.pos.xy, 1.0, 1.0);
    o.screen = v.tc.xy;
    // Where the layer's origin lands on screen tells how far the camera has turned.
    float4 anchor = mul(float4(0.0, 0.0, 0.0, 1.0), WorldViewProj);
    float2 look = clamp(anchor.xy / max(abs(anchor.w), 1.0), -1.0, 1.0) * float2(-0.08, 0.05);
    o.uv1 = mul(float4(v.tc.xy, 0.0, 1.0), World).xy + look;
    o.uv2 = mul(float4(v.tc.xy, 0.0, 1.0), World2).xy + look * 0.5;
    return o;
}

float3 Fog(float3 c)
{
    float amount = fogColor.a * saturate(fogPos.x / max(fogPos.y, 1.0));
    return lerp(c, fogColor.rgb, amount);
}

float4 MoonSkyPS(SkyOut i) : COLOR
{
    // "World" spreads the layers over several widths of the screen; the paintings are made for
    // an undistorted view, so their coordinates are brought back to square texels here. The
    // layers still drift with the translations the scene animates.
    float2 skyUv = i.uv1 * SkyTexelScale + float2(0.25, 0.0);
    float2 shineUv = i.uv2 * ShineTexelScale;
    float3 painted = tex2D(BaseSampler, skyUv).rgb * ampl.rgb;
    float3 shine = tex2D(Base2Sampler, shineUv).rgb * ampl2;
    // Deep navy at the zenith, a little lighter towards the horizon.
    float3 vertical = lerp(float3(0.01, 0.025, 0.09), float3(0.05, 0.09, 0.2), i.screen.y);
    float3 c = vertical + painted * 1.25 + shine * shine * float3(0.12, 0.16, 0.26);
    // Thin haze drifting across the moon.
    float haze = tex2D(Base2Sampler, shineUv * 0.7 + float2(fTime * 0.003, 0.1)).g;
    c = lerp(c, float3(0.16, 0.2, 0.32), haze * 0.12 * (1.0 - i.screen.y * 0.5));
    return float4(Fog(c), 1.0);
}
// The tube's sky: bands of the gradient roll slowly upwards ("gradPos" scrolls them; the
// gradient wraps without a seam), lit by a soft glow drifting sideways and streaked by the
// swirling second layer.
float4 AnimSkyPS(SkyOut i) : COLOR
{
    float band = i.screen.y * 0.45 + 0.08 * sin(i.screen.x * 3.0 + fTime * 0.05) + gradPos.y;
    float3 grad = tex2D(GradientSampler, float2(band, 0.5)).rgb;
    float glow = tex2D(BaseSampler, i.uv1 * float2(0.3, 0.8)).r;
    float3 swirl = tex2D(Base2Sampler, i.uv2 * 0.5 + float2(0.0, fTime * 0.004)).rgb;
    float3 c = grad * (0.3 + 0.55 * glow) + swirl * swirl * ampl2 * float3(0.4, 0.2, 0.6);
    return float4(Fog(c), 1.0);
}

technique PlanarSky2Tex
{
    pass P0
    {
        CullMode = None; ZEnable = false; ZWriteEnable = false; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 SkyVS();
        PixelShader = compile ps_3_0 MoonSkyPS();
    }
}

technique PlanarSky2TexAnim
{
    pass P0
    {
        CullMode = None; ZEnable = false; ZWriteEnable = false; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 SkyVS();
        PixelShader = compile ps_3_0 AnimSkyPS();
    }
}
