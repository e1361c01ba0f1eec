// Greetings: a logo appears on the greetings mesh by burning through a cloud-noise pattern as
// fade.x rises (0 -> 2 -> 0 over its slot), with a hot rim on the burning edge; it is added to
// the picture, fade.y setting its strength (lower in the mirrored pass). fade.z is the logo's
// place in its slot (0 to 1): it burns in over the first part, holds, and is gone by three
// quarters, so it has left the panel before its overlapping successor is more than a few sparks.

float4x4 WorldViewProj;
float fTime = 0.0;
float4 fade = float4(0.0, 0.4, 0.0, 0.0);

texture Base1Texture;
texture PerlinTexture;
texture BaseTexture;

sampler2D LogoSampler = sampler_state { Texture = <Base1Texture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Clamp; AddressV = Clamp; };
sampler2D PerlinSampler = sampler_state { Texture = <PerlinTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };
sampler2D BaseSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };

struct MeshVertex
{
    float4 pos : POSITION;
    float4 tc : TEXCOORD0;
};

struct LogoOut
{
    float4 pos : POSITION;
    float2 tc : TEXCOORD0;
};

LogoOut LogoVS(MeshVertex v)
{
    LogoOut o;
    o.pos = mul(v.pos, WorldViewProj);
    o.tc = v.tc.xy;
    return o;
}

float4 LogoPS(LogoOut i) : COLOR
{
    float4 logo = tex2D(LogoSampler, i.tc);
    float noise = tex2D(PerlinSampler, i.tc * 1.5 + float2(fTime * 0.01, 0.0)).r;
    float reveal = saturate((fade.z - 0.15) / 0.25) * (1.0 - saturate((fade.z - 0.7) / 0.05)) * 1.1;
    float shown = saturate((reveal - noise) * 8.0);
    float rim = saturate(1.0 - abs(reveal - noise) * 12.0) * step(0.01, reveal) * step(reveal, 1.05);
    float surface = tex2D(BaseSampler, i.tc).r * 0.2 + 0.8;
    // The painted glow around the letters stays a soft halo; the strokes carry the light.
    float ink = logo.a * logo.a;
    float glow = fade.y * (1.6 + 0.4 * fade.x);
    float3 c = logo.rgb * (ink + logo.a * 0.3) * shown * surface * glow + rim * ink * float3(0.5, 0.7, 1.0);
    return float4(c, 1.0);
}

technique Greets
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = false; ZFunc = LessEqual;
        AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; BlendOp = Add;
        VertexShader = compile vs_3_0 LogoVS();
        PixelShader = compile ps_3_0 LogoPS();
    }
}
