// The rocks of the spiral tower: textured stone lit by the moon, pulled towards the silhouette
// colour "color" by its alpha so the tower reads as a dark shape against the sky.

float4x4 WorldMatrix = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
float4x4 WorldViewProj;
float fTime = 0.0;
float4 color = float4(0.0, 0.0, 0.0, 0.75);

static const float3 MoonDir = float3(-0.35, 0.45, -0.82);

texture BaseTexture;

sampler2D BaseSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };

struct MeshVertex
{
    float4 pos : POSITION;
    float4 tc : TEXCOORD0;
    float4 normal : NORMAL;
};

struct RockOut
{
    float4 pos : POSITION;
    float2 tc : TEXCOORD0;
    float3 normal : TEXCOORD1;
};

RockOut RockVS(MeshVertex v)
{
    RockOut o;
    o.pos = mul(v.pos, WorldViewProj);
    o.tc = v.tc.xy;
    o.normal = mul(v.normal.xyz, (float3x3)WorldMatrix);
    return o;
}

float4 RockPS(RockOut i) : COLOR
{
    float3 n = normalize(i.normal + 1e-5);
    float light = saturate(dot(n, MoonDir)) * 0.9 + 0.12;
    float shimmer = 0.9 + 0.1 * sin(fTime * 0.5 + n.x * 3.0);
    float3 stone = tex2D(BaseSampler, i.tc).rgb * float3(0.75, 0.82, 1.0) * light * shimmer;
    return float4(lerp(stone, color.rgb, color.a), 1.0);
}

technique Building
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 RockVS();
        PixelShader = compile ps_3_0 RockPS();
    }
}
