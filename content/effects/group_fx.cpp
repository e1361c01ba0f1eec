// The group logo laid over the picture: a crisp wordmark placed by "World" in screen space,
// with a moonlit shimmer that swells with the "ampl2" pulse.

float4x4 World;
float fTime = 0.0;
float4 ampl = float4(0.65, 0.65, 0.65, 1.0);
float ampl2 = 0.0;

texture BaseTexture;
texture Base2Texture;

sampler2D LogoSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Clamp; AddressV = Clamp; };
sampler2D ShineSampler = sampler_state { Texture = <Base2Texture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Mirror; AddressV = Mirror; };

struct QuadVertex
{
    float4 pos : POSITION;
    float4 tc : TEXCOORD0;
};

struct LogoOut
{
    float4 pos : POSITION;
    float2 tc : TEXCOORD0;
    float2 shine : TEXCOORD1;
};

LogoOut LogoVS(QuadVertex v)
{
    LogoOut o;
    o.pos = float4(mul(float4(v.pos.xy, 0.0, 1.0), World).xy, 0.0, 1.0);
    o.tc = v.tc.xy;
    o.shine = v.tc.xy * float2(0.7, 0.25) + float2(fTime * 0.01, 0.3);
    return o;
}

float4 LogoPS(LogoOut i) : COLOR
{
    float4 logo = tex2D(LogoSampler, i.tc);
    float3 shine = tex2D(ShineSampler, i.shine).rgb;
    float pulse = ampl2 / 6.0;
    // Sharpen the mask a little so the lettering stays crisp when the quad is scaled up.
    float mask = saturate((logo.a * max(logo.r, max(logo.g, logo.b)) - 0.08) * 1.25);
    float3 c = logo.rgb * ampl.rgb + shine * pulse * 0.6 + pulse * 0.15;
    return float4(c, mask * ampl.a * (0.75 + 0.25 * pulse));
}

technique Group
{
    pass P0
    {
        CullMode = None; ZEnable = false; ZWriteEnable = false;
        AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; BlendOp = Add;
        VertexShader = compile vs_3_0 LogoVS();
        PixelShader = compile ps_3_0 LogoPS();
    }
}
