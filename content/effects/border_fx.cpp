// Frames laid over the finished picture. "Border" darkens the edges with the vignette image
// (white or transparent centre); "Border2" lays a frame image over the picture, breathing with
// the scale in "WorldMatrix" and glinting now and then.

float4x4 WorldMatrix = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
float fTime = 0.0;

texture BaseTexture;

sampler2D FrameSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };

struct QuadVertex
{
    float4 pos : POSITION;
    float4 tc : TEXCOORD0;
};

struct FrameOut
{
    float4 pos : POSITION;
    float2 tc : TEXCOORD0;
};

FrameOut VignetteVS(QuadVertex v)
{
    FrameOut o;
    o.pos = float4(v.pos.xy, 0.0, 1.0);
    o.tc = v.tc.xy;
    return o;
}

FrameOut FrameVS(QuadVertex v)
{
    FrameOut o;
    o.pos = float4(mul(float4(v.pos.xy, 0.0, 1.0), WorldMatrix).xy, 0.0, 1.0);
    o.tc = v.tc.xy;
    return o;
}

// Multiplied into the picture.
float4 VignettePS(FrameOut i) : COLOR
{
    float4 t = tex2D(FrameSampler, i.tc);
    float breathe = 0.97 + 0.03 * sin(fTime * 0.25);
    return float4(lerp(float3(1.0, 1.0, 1.0), t.rgb * breathe, t.a), 1.0);
}

float4 FramePS(FrameOut i) : COLOR
{
    float4 t = tex2D(FrameSampler, i.tc);
    // Dark frames (twigs) are as solid as bright metal ones: the image's alpha alone decides.
    float a = t.a;
    float glint = pow(saturate(sin(fTime * 0.5 + (i.tc.x + i.tc.y) * 3.0)), 40.0) * 0.5;
    return float4(t.rgb * (1.0 + glint), a);
}

technique Border
{
    pass P0
    {
        CullMode = None; ZEnable = false; ZWriteEnable = false;
        AlphaBlendEnable = true; SrcBlend = Zero; DestBlend = SrcColor; BlendOp = Add;
        VertexShader = compile vs_3_0 VignetteVS();
        PixelShader = compile ps_3_0 VignettePS();
    }
}

technique Border2
{
    pass P0
    {
        CullMode = None; ZEnable = false; ZWriteEnable = false;
        AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; BlendOp = Add;
        VertexShader = compile vs_3_0 FrameVS();
        PixelShader = compile ps_3_0 FramePS();
    }
}
