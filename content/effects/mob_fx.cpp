// "Mob": the credits meshes. They glow additively with the flicker brightness "vDiffuse", flash
// with "vAmbient", and dissolve along their prepared growth values (TEXCOORD.z, falling with
// the vertex order): the dissolve starts at beat grow.y and takes grow.x beats, and the parts
// that go drift off along their normals by up to "growOffset". "growSpeed" only seeds the
// dissolve's noise so each mesh breaks up differently.
// "DemoName": the title, solid and lit, written in from its left end: "grow" = (beats the
// sweep takes, beat it starts, -, -), with a pale glow on the growing edge. The title mesh
// carries its reading position (0 at the left end, 1 at the right) in texture u.

float4x4 World;
float4x4 WorldMatrix;
float4x4 WorldViewProj;
float fTime = 0.0;
float growOffset = 0.0;
float growSpeed = 0.0;
float4 grow = float4(1.0, 0.0, 0.0, 0.0);
float ampl = 1.0;
float4 vAmbient = float4(0.1411765, 0.1411765, 0.1411765, 0.3);
float4 vDiffuse = float4(0.6705883, 0.8941177, 1.0, 1.0);

static const float3 KeyLight = float3(0.3, -0.35, -0.89);   // world up is -z

texture BaseTexture;
texture GradientRandom;

sampler2D BaseSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };
sampler2D RandomSampler = sampler_state { Texture = <GradientRandom>; MinFilter = Point; MagFilter = Point; MipFilter = None; AddressU = Wrap; AddressV = Wrap; };

struct MeshVertex
{
    float4 pos : POSITION;
    float4 tc : TEXCOORD0;   // z: growth value
    float4 normal : NORMAL;
};

struct MobOut
{
    float4 pos : POSITION;
    float2 tc : TEXCOORD0;
    float3 normal : TEXCOORD1;
    float growth : TEXCOORD2;
    float3 world : TEXCOORD3;
};

float Dissolve()
{
    return saturate((fTime - grow.y) / max(grow.x, 1e-3));
}

MobOut MobVS(MeshVertex v)
{
    MobOut o;
    float gone = saturate((Dissolve() - v.tc.z) * 8.0);
    float3 p = v.pos.xyz + normalize(v.normal.xyz + 1e-5) * gone * growOffset * 0.1;
    o.pos = mul(float4(p, 1.0), WorldViewProj);
    o.tc = v.tc.xy;
    o.normal = mul(v.normal.xyz, (float3x3)WorldMatrix);
    o.growth = v.tc.z;
    o.world = mul(float4(p, 1.0), World).xyz;
    return o;
}

// Fragments whose growth value has been passed disappear, with a ragged noisy edge.
float EdgeGlow(MobOut i)
{
    float noise = tex2D(RandomSampler, i.tc * 3.0 + frac(growSpeed * 0.0137)).r;
    float left = i.growth - Dissolve() + (noise - 0.5) * 0.04 * step(1e-4, Dissolve());
    clip(left);
    return saturate(1.0 - left * 40.0) * step(1e-4, Dissolve());
}

float4 MobPS(MobOut i) : COLOR
{
    float edge = EdgeGlow(i);
    float3 n = normalize(i.normal + 1e-5);
    float light = saturate(dot(n, KeyLight)) * 0.6 + 0.4;
    float3 surface = tex2D(BaseSampler, i.tc).rgb;
    float shimmer = 0.9 + 0.1 * sin(fTime * 6.0 + i.world.x * 0.01);
    float3 c = vDiffuse.rgb * surface * light * shimmer + vAmbient.rgb * vAmbient.a + edge * float3(0.4, 0.6, 1.0);
    return float4(c * ampl, 1.0);
}

MobOut DemoNameVS(MeshVertex v)
{
    MobOut o;
    o.pos = mul(v.pos, WorldViewProj);
    o.tc = v.tc.xy;
    o.normal = mul(v.normal.xyz, (float3x3)WorldMatrix);
    o.growth = v.tc.x;
    o.world = mul(v.pos, World).xyz;
    return o;
}

float4 DemoNamePS(MobOut i) : COLOR
{
    float written = saturate((fTime - grow.y) / max(grow.x, 1e-3)) * 1.1;
    float left = written - i.growth;
    clip(left);
    float edge = saturate(1.0 - left * 12.0) * step(written, 1.05);
    float3 n = normalize(i.normal + 1e-5);
    // A soft fill keeps the faces turned from the key light readable against black.
    float light = saturate(dot(n, KeyLight)) * 0.6 + 0.45;
    float rim = pow(1.0 - saturate(abs(n.z)), 3.0);
    float3 surface = lerp(float3(1.0, 1.0, 1.0), tex2D(BaseSampler, i.tc).rgb, 0.5);
    float sweep = pow(saturate(sin(i.world.x * 0.002 - fTime * 0.5)), 24.0);
    float3 c = vAmbient.rgb + vDiffuse.rgb * surface * (light + sweep * 0.5) + rim * vDiffuse.rgb * 0.3;
    c += edge * edge * float3(0.8, 0.9, 1.0) * 1.5;
    return float4(c * ampl, 1.0);
}

technique Mob
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = false; ZFunc = LessEqual;
        AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; BlendOp = Add;
        VertexShader = compile vs_3_0 MobVS();
        PixelShader = compile ps_3_0 MobPS();
    }
}

technique DemoName
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 DemoNameVS();
        PixelShader = compile ps_3_0 DemoNamePS();
    }
}
