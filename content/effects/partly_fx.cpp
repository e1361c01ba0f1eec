// Brushwood vignette over the finale's picture: the branches darken the edges like a frame of
// twigs seen against the light. "ampl2" = (opacity, brightness of the twigs, -, -); the quad
// breathes with the scale in "WorldMatrix".

float4x4 WorldMatrix = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
float fTime = 0.0;
float4 ampl2 = float4(1.0, 0.8, 0.0, 0.0);

texture BaseTexture;

sampler2D TwigSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };

struct QuadVertex
{
    float4 pos : POSITION;
    float4 tc : TEXCOORD0;
};

struct TwigOut
{
    float4 pos : POSITION;
    float2 tc : TEXCOORD0;
    float2 sway : TEXCOORD1;
};

TwigOut TwigVS(QuadVertex v)
{
    TwigOut o;
    o.pos = float4(mul(float4(v.pos.xy, 0.0, 1.0), WorldMatrix).xy, 0.0, 1.0);
    o.tc = v.tc.xy;
    // The twigs sway a little in a breeze, more at the corners than in the middle.
    float2 centred = v.tc.xy - 0.5;
    o.sway = centred * dot(centred, centred) * sin(fTime * 0.6) * 0.02;
    return o;
}

float4 TwigPS(TwigOut i) : COLOR
{
    float4 t = tex2D(TwigSampler, i.tc + i.sway);
    float dark = 1.0 - max(t.r, max(t.g, t.b));
    float a = saturate(t.a * max(dark, 0.2)) * ampl2.x;
    return float4(t.rgb * ampl2.y * float3(0.6, 0.7, 0.85), a);
}

technique PartlyGradient
{
    pass P0
    {
        CullMode = None; ZEnable = false; ZWriteEnable = false;
        AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; BlendOp = Add;
        VertexShader = compile vs_3_0 TwigVS();
        PixelShader = compile ps_3_0 TwigPS();
    }
}
