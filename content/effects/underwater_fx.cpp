// Full-screen underwater veil: a colour wash from the gradient image, deeper towards the
// bottom, with two counter-turning copies of the light image ("WorldMatrix" turns one, its
// transpose the other) that flicker like sunlight through waves. "ampl2" = (light, veil, -, -).

float4x4 WorldMatrix = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
float fTime = 0.0;
float4 ampl2 = float4(0.75, 0.55, 0.0, 0.0);

texture BaseTexture;
texture Base2Texture;

sampler2D WashSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
sampler2D LightSampler = sampler_state { Texture = <Base2Texture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Mirror; AddressV = Mirror; };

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

VeilOut VeilVS(QuadVertex v)
{
    VeilOut o;
    o.pos = float4(v.pos.xy, 0.0, 1.0);
    o.tc = v.tc.xy;
    float2 centred = (v.tc.xy - float2(0.5, -0.2)) * 0.8;
    o.light1 = mul(float4(centred, 0.0, 1.0), WorldMatrix).xy + 0.5;
    o.light2 = mul(WorldMatrix, float4(centred * 1.3, 0.0, 1.0)).xy + 0.5;
    return o;
}

float4 VeilPS(VeilOut i) : COLOR
{
    float3 wash = tex2D(WashSampler, float2(0.5, i.tc.y)).rgb;
    float rays = tex2D(LightSampler, i.light1).r * tex2D(LightSampler, i.light2).r;
    float depth = lerp(0.35, 1.0, i.tc.y);
    float flicker = 0.85 + 0.15 * sin(fTime * 3.0 + i.tc.x * 9.0);
    float3 c = wash + rays * flicker * ampl2.x * (1.2 - i.tc.y) * float3(0.7, 0.9, 1.0);
    return float4(c, saturate(ampl2.y * depth * 0.6 + rays * ampl2.x * 0.3));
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
