// Full-screen underwater veil: a colour wash from the gradient image, deeper towards the
// bottom, and shafts of light from the light image falling from above the picture. The shafts
// sway gently with the turn in "WorldMatrix" (a rotation about z: only the sine of its angle is
// used, so they rock to and fro instead of spinning), and a second, wider copy swaying the
// other way makes them shimmer like sunlight through waves. "ampl2" = (light, veil, -, -).

float4x4 WorldMatrix = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
float fTime = 0.0;
float4 ampl2 = float4(0.75, 0.55, 0.0, 0.0);

texture BaseTexture;
texture Base2Texture;

sampler2D WashSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
sampler2D LightSampler = sampler_state { Texture = <Base2Texture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Mirror; AddressV = Clamp; };

struct QuadVertex
{
    float4 pos : POSITION;
    float4 tc : TEXCOORD0;
};

struct VeilOut
{
    float4 pos : POSITION;
    float2 tc : TEXCOORD0;
    float2 light1 : TEXCOORD1;
    float2 light2 : TEXCOORD2;
};

// The light image seen from a point above the top edge, turned by `angle` about that point.
float2 Shafts(float2 tc, float angle, float spread)
{
    float2 d = (tc - float2(0.5, -0.35)) * float2(spread, 1.0);
    float s = sin(angle), c = cos(angle);
    return float2(d.x * c - d.y * s, d.x * s + d.y * c) * float2(1.0, 0.75) + float2(0.5, -0.1);
}

VeilOut VeilVS(QuadVertex v)
{
    VeilOut o;
    o.pos = float4(v.pos.xy, 0.0, 1.0);
    o.tc = v.tc.xy;
    float sway = mul(float4(1.0, 0.0, 0.0, 0.0), WorldMatrix).y;
    o.light1 = Shafts(v.tc.xy, sway * 0.12, 1.0);
    o.light2 = Shafts(v.tc.xy, -sway * 0.09 + 0.05, 0.7);
    return o;
}

float Light(float2 uv)
{
    float3 t = tex2D(LightSampler, uv).rgb;
    return max(t.r, max(t.g, t.b));
}

float4 VeilPS(VeilOut i) : COLOR
{
    float3 wash = tex2D(WashSampler, float2(0.5, i.tc.y)).rgb;
    float rays = Light(i.light1) * (0.55 + 0.9 * Light(i.light2));
    float flicker = 0.85 + 0.15 * sin(fTime * 3.0 + i.tc.x * 9.0);
    float fade = saturate(1.15 - i.tc.y);
    float depth = lerp(0.35, 1.0, i.tc.y);
    float3 c = wash + rays * flicker * ampl2.x * fade * float3(0.75, 0.95, 1.0);
    return float4(c, saturate(ampl2.y * depth * 0.6 + rays * ampl2.x * fade * 0.45));
}

technique UnderWater
{
    pass P0
    {
        CullMode = None; ZEnable = false; ZWriteEnable = false;
        AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; BlendOp = Add;
        VertexShader = compile vs_3_0 VeilVS();
        PixelShader = compile ps_3_0 VeilPS();
    }
}
