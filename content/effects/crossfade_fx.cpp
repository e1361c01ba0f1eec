// Crossfade between two off-screen pictures: a plain mix, so a slow change of camera reads as
// one picture dissolving into the next. Only ampl.x, the progress 0 -> 1, is read.

float4 ampl = float4(0.0, 0.0, 0.0, 0.0);

texture Base1Texture;
texture Base2Texture;

sampler2D FromSampler = sampler_state { Texture = <Base1Texture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
sampler2D ToSampler = sampler_state { Texture = <Base2Texture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };

struct QuadVertex
{
    float4 pos : POSITION;
    float4 tc : TEXCOORD0;
};

struct FadeOut
{
    float4 pos : POSITION;
    float2 tc : TEXCOORD0;
};

FadeOut FadeVS(QuadVertex v)
{
    FadeOut o;
    o.pos = float4(v.pos.xy, 0.0, 1.0);
    o.tc = v.tc.xy;
    return o;
}

float4 FadePS(FadeOut i) : COLOR
{
    float3 a = tex2D(FromSampler, i.tc).rgb;
    float3 b = tex2D(ToSampler, i.tc).rgb;
    return float4(lerp(a, b, saturate(ampl.x)), 1.0);
}

technique CrossFade
{
    pass P0
    {
        CullMode = None; ZEnable = false; ZWriteEnable = false; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 FadeVS();
        PixelShader = compile ps_3_0 FadePS();
    }
}
