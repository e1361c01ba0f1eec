// The statue: polished stone that mirrors the cave ("LuolaTexture" looked up with the
// reflected view direction) over its own texture. The model stands on file -z, its base at
// z = 3 and its head at z = -2.8. In the cave it rises out of the water as "limit" grows (from
// the base at limit 0 to the head at limit 8, with a glowing seam) and is lit by the lamp at the
// camera. Under water, where the scene turns file +z up, the model is mirrored along its own z so
// it still stands on its base, in blue light falling from above (world up is +y there).

float4x4 WorldMatrix;
float4x4 WorldViewProj;
float4x4 MatrixRot;
float4 vecEye = float4(0.0, 0.0, 0.0, 1.0);
float fTime = 0.0;
float growOffset = 10.0;
float growSpeed = 0.01;
float limit = 0.0;
float4 vDiffuse = float4(0.18, 0.47, 0.63, 1.0);
float4 vAmbient = float4(0.25, 0.25, 0.25, 1.0);
float4 vSpecular = float4(1.0, 1.0, 1.0, 1.0);

static const float3 SunDir = float3(0.2, 0.95, 0.24);

texture BaseTexture;
texture NormalTexture;
texture LuolaTexture;

sampler2D BaseSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };
sampler2D NormalSampler = sampler_state { Texture = <NormalTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };
sampler2D CaveSampler = sampler_state { Texture = <LuolaTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Mirror; AddressV = Mirror; };

struct MeshVertex
{
    float4 pos : POSITION;
    float4 tc : TEXCOORD0;
    float4 normal : NORMAL;
};

struct StoneOut
{
    float4 pos : POSITION;
    float2 tc : TEXCOORD0;
    float3 normal : TEXCOORD1;
    float3 world : TEXCOORD2;
    float depth : TEXCOORD3;
    float height : TEXCOORD4;  // 0 at the base, 1 at the top of the head
};

StoneOut CaveStoneVS(MeshVertex v)
{
    StoneOut o;
    o.pos = mul(v.pos, WorldViewProj);
    o.tc = v.tc.xy;
    o.normal = mul(v.normal.xyz, (float3x3)MatrixRot);
    o.world = mul(v.pos, WorldMatrix).xyz;
    o.depth = o.pos.w;
    o.height = (3.0 - v.pos.z) / 5.8;
    return o;
}

StoneOut SeaStoneVS(MeshVertex v)
{
    MeshVertex upright = v;
    upright.pos = float4(v.pos.x, v.pos.y, -v.pos.z, 1.0);
    StoneOut o = CaveStoneVS(upright);
    o.normal = mul(float3(v.normal.x, v.normal.y, -v.normal.z), (float3x3)WorldMatrix);
    return o;
}

float2 SphereMap(float3 r)
{
    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0)) + 1e-4;
    return r.xy / m + 0.5;
}

float3 CaveStone(StoneOut i)
{
    float3 n = normalize(i.normal + 1e-5);
    float3 toLamp = -vecEye.xyz - i.world;
    float d = length(toLamp);
    float3 l = toLamp / max(d, 1e-4);
    float falloff = 1.0 / (1.0 + d * d * 0.0002);
    float facing = saturate(dot(n, l));
    float3 mirror = tex2D(CaveSampler, SphereMap(reflect(-l, n))).rgb;
    float glow = saturate((fTime - growOffset) * growSpeed * 25.0);
    float3 albedo = tex2D(BaseSampler, i.tc).rgb * 0.5 + 0.5;
    // Pale stone: the light's colour only tints it.
    float3 tint = lerp(vDiffuse.rgb, float3(0.9, 0.92, 0.95), 0.6);
    float3 c = vAmbient.rgb * albedo + tint * albedo * facing * falloff * 1.5;
    c += mirror * tint * (0.25 + 0.3 * glow) + vSpecular.rgb * pow(facing, 30.0) * falloff * 0.5;
    return c;
}

// Hides what lies above the rising line and returns the glow of the seam just below it.
float Dissolve(StoneOut i)
{
    float ripple = (tex2D(NormalSampler, i.tc * 2.0).g - 0.5) * 0.04;
    float above = saturate(limit / 8.0) * 1.08 - 0.04 - (i.height + ripple);
    clip(above);
    return saturate(1.0 - above * 25.0) * step(limit, 8.0);
}

// The plinth stands in the pool: turned over by the mirror it would float on the water as a pale
// slab, so the mirror keeps only what has risen above the water line (world z = 0, up is -z).
float4 StoneReflPS(StoneOut i) : COLOR
{
    clip(-i.world.z);
    float edge = Dissolve(i);
    return float4((CaveStone(i) + edge * vDiffuse.rgb) * float3(0.7, 0.8, 0.95), 1.0);
}

float4 StonePS(StoneOut i) : COLOR
{
    float edge = Dissolve(i);
    return float4(CaveStone(i) + edge * vDiffuse.rgb * 1.5, 1.0);
}

float4 UnderWaterPS(StoneOut i) : COLOR
{
    float3 n = normalize(i.normal + 1e-5);
    float light = saturate(dot(n, SunDir)) * 0.7 + 0.3;
    float3 mirror = tex2D(CaveSampler, SphereMap(n)).rgb;
    float3 albedo = tex2D(BaseSampler, i.tc).rgb * 0.5 + 0.5;
    float3 c = vAmbient.rgb * albedo + vDiffuse.rgb * albedo * light + mirror * vSpecular.rgb * 0.15;
    float haze = saturate(i.depth / 900.0) * 0.6;
    return float4(lerp(c, float3(0.2, 0.28, 0.4), haze), 1.0);
}

technique StatueRefl
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 CaveStoneVS();
        PixelShader = compile ps_3_0 StoneReflPS();
    }
}

technique Statue
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 CaveStoneVS();
        PixelShader = compile ps_3_0 StonePS();
    }
}

technique StatueUnderWater
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 SeaStoneVS();
        PixelShader = compile ps_3_0 UnderWaterPS();
    }
}
