// Greetings: a logo appears on the greetings mesh by burning through a cloud-noise pattern as
// fade.x rises (0 -> 2 -> 0 over its slot), with a hot rim on the burning edge; it is added to
// the picture, fade.y setting its strength (lower in the mirrored pass).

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
    float reveal = fade.x * 0.5;
    float shown = saturate((reveal - noise) * 8.0 + reveal * 0.5);
    float rim = saturate(1.0 - abs(reveal - noise) * 12.0) * step(0.01, reveal) * step(reveal, 0.99);
    float surface = tex2D(BaseSampler, i.tc).r * 0.2 + 0.8;
    float3 c = logo.rgb * logo.a * shown * surface * fade.y * 2.5 + rim * logo.a * float3(0.9, 0.6, 0.3);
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
