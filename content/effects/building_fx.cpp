// The rocks of the spiral tower: dark stone against the night sky, pulled towards the silhouette
// colour "color" by its alpha. What keeps each stone from reading as a flat hole in the sky is
// light that survives that pull: moonlight on the faces that look up and a cold rim where the
// stone turns away from the viewer. Both are worked out in the rock's own space (its +y is up in
// every scene that draws it) and from "WorldViewProj" alone, so they need no other matrix.

float4x4 WorldMatrix = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
float4x4 WorldViewProj;
float fTime = 0.0;
float4 color = float4(0.0, 0.0, 0.0, 0.75);

static const float3 MoonDir = float3(-0.3, 0.85, 0.42);
static const float3 MoonColour = float3(0.55, 0.68, 0.95);

texture BaseTexture;

// The nearest mip level is plenty for stones a few pixels across, at half a trilinear tap's cost.
sampler2D BaseSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Point; AddressU = Wrap; AddressV = Wrap; };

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
    float3 viewNormal : TEXCOORD2;
    float3 viewRay : TEXCOORD3;
};

RockOut RockVS(MeshVertex v)
{
    RockOut o;
    o.pos = mul(v.pos, WorldViewProj);
    o.tc = v.tc.xy;
    o.normal = v.normal.xyz;
    // Clip x, y and w are view x, y and depth up to the projection's scale on x and y, which
    // applies alike to the normal and the ray to the eye: enough to tell where a face turns
    // away from the viewer.
    float4 n = mul(float4(v.normal.xyz, 0.0), WorldViewProj);
    o.viewNormal = float3(n.x, n.y, n.w);
    o.viewRay = float3(o.pos.x, o.pos.y, o.pos.w);
    return o;
}

float4 RockPS(RockOut i) : COLOR
{
    float3 n = normalize(i.normal + 1e-5);
    float facing = abs(dot(normalize(i.viewNormal + 1e-5), normalize(i.viewRay + 1e-5)));
    float3 stone = tex2D(BaseSampler, i.tc).rgb * float3(0.55, 0.6, 0.72);
    float moon = saturate(dot(n, normalize(MoonDir)));
    float3 body = lerp(stone * (moon * 0.9 + 0.12), color.rgb, color.a);
    float rim = pow(1.0 - facing, 3.0);
    float3 light = MoonColour * stone * (moon * moon * 0.4 + rim * 0.45 + 0.04);
    float shimmer = 0.92 + 0.08 * sin(fTime * 0.5 + n.x * 3.0);
    return float4(body + light * color.a * shimmer, 1.0);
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
