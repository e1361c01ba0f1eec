// The terrain. "Splash": a night landscape under a projected, soft-shadowed spotlight with
// rings of light spreading from a few points. "Splash2": the finale's terrain, bump-lit, with
// pools of light at the foot of the trees and fog. The terrain mesh lies with its y axis up
// (its world transform is a quarter turn about x, so world = (x, z, -y) and world up is -z).

float4x4 inv_view_matrix;
float4x4 viewmatrix;
float4x4 WorldMatrix;
float4x4 worldInverseTransposeMatrix;
float4x4 WorldView;
float4x4 WorldViewProj;
float4x4 ProjectionMatrix;
float4 eye_position = float4(0.0, 0.0, 0.0, 1.0);
float4 vecEye = float4(0.0, 0.0, 0.0, 1.0);
float fTime = 0.0;
float cloudDensity = 0.0;
float4 splashPoints[10];
float splashTimes[4] = { 2.0, 4.0, 6.0, 8.0 };
float4 FilterSize = float4(0.0, 0.0, 0.0, 2.5 / 1024.0);
float4 JitterScale = float4(1.25 / 32.0, 1.25 / 32.0, 0.0, 0.0);
float4 Resolution = float4(1280.0, 720.0, 1.0, 1.0);
float4 fogColor = float4(0.0, 0.0, 0.0, 0.0);
float4 fogPos = float4(1000.0, 2000.0, 0.0, 0.0);

static const float3 MoonDir = float3(-0.3, 0.85, 0.42);   // terrain space, y up
static const float SplashPeriod = 8.0;

texture BaseTexture;
texture SplashTexture;
texture GradientTexture;
texture Gradient2Texture;
texture PerlinTexture;
texture ShadowMap;
texture SpotTexture;
texture Sky2Texture;
texture JitterTexture;
texture NormalTexture;
texture ColorTexture;

sampler2D BaseSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };
sampler2D SplashSampler = sampler_state { Texture = <SplashTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };
sampler2D GradientSampler = sampler_state { Texture = <GradientTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
sampler2D Gradient2Sampler = sampler_state { Texture = <Gradient2Texture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
sampler2D PerlinSampler = sampler_state { Texture = <PerlinTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };
sampler2D ShadowSampler = sampler_state { Texture = <ShadowMap>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
sampler2D SpotSampler = sampler_state { Texture = <SpotTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
sampler2D CloudSampler = sampler_state { Texture = <Sky2Texture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };
sampler2D BumpSampler = sampler_state { Texture = <PerlinTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Wrap; AddressV = Wrap; };
sampler3D JitterSampler = sampler_state { Texture = <JitterTexture>; MinFilter = Point; MagFilter = Point; MipFilter = None; AddressU = Wrap; AddressV = Wrap; AddressW = Wrap; };
sampler2D NormalSampler = sampler_state { Texture = <NormalTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };
sampler2D ColorSampler = sampler_state { Texture = <ColorTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };

struct MeshVertex
{
    float4 pos : POSITION;
    float4 tc : TEXCOORD0;
    float4 normal : NORMAL;
    float4 tangent : TANGENT;
};

struct TerrainOut
{
    float4 pos : POSITION;
    float2 tc : TEXCOORD0;
    float3 normal : TEXCOORD1;
    float3 local : TEXCOORD2;      // terrain-space position
    float4 spot : TEXCOORD3;       // projective spotlight coordinate
    float4 screen : TEXCOORD4;     // clip position, for the jitter lookup
    float splash : TEXCOORD5;
    float3 tangent : TEXCOORD6;
};

float3 TerrainToWorld(float3 p)
{
    return float3(p.x, p.z, -p.y);
}

// Each point sends out a ring of light every SplashPeriod beats, staggered by its time.
float Rings(float2 ground)
{
    float light = 0.0;
    for (int k = 0; k < 4; k++)
    {
        float age = fmod(max(fTime - splashTimes[k], 0.0), SplashPeriod);
        float d = length(ground - splashPoints[k].xz);
        float r = age * 40.0;
        light += exp(-(d - r) * (d - r) * 0.004) * exp(-age * 0.45) * step(splashTimes[k], fTime);
    }
    return light;
}

// Ten softly breathing pools of light, one at the foot of each tree, about as wide as its
// crown.
float Pools(float2 ground)
{
    float light = 0.0;
    for (int k = 0; k < 10; k++)
    {
        float d = length(ground - splashPoints[k].xz);
        float breathe = 0.75 + 0.25 * sin(fTime * 0.8 + k * 1.7);
        light += exp(-d * d * 0.000005) * breathe;
    }
    return light;
}

TerrainOut Terrain(MeshVertex v, float splash)
{
    TerrainOut o;
    o.pos = mul(v.pos, WorldViewProj);
    o.tc = v.tc.xy;
    o.normal = v.normal.xyz;
    o.tangent = v.tangent.xyz;
    o.local = v.pos.xyz;
    o.spot = mul(v.pos, ProjectionMatrix);
    o.screen = o.pos;
    o.splash = splash;
    return o;
}

TerrainOut SplashVS(MeshVertex v)
{
    return Terrain(v, Rings(v.pos.xz));
}

TerrainOut Splash2VS(MeshVertex v)
{
    return Terrain(v, Pools(v.pos.xz));
}

float Fog(float3 world, float3 eye)
{
    float d = length(world - eye);
    return saturate((d - fogPos.x) / max(fogPos.y - fogPos.x, 1.0)) * fogColor.a;
}

// Four jittered taps of the light's mask soften its edge; the jitter pattern is tied to the
// screen so it reads as fine grain rather than crawling.
float SpotShadow(float2 uv, float4 screen)
{
    float2 pixel = (screen.xy / max(screen.w, 1e-4) * 0.5 + 0.5) * Resolution.xy;
    float sum = 0.0;
    for (int k = 0; k < 4; k++)
    {
        float4 j = tex3D(JitterSampler, float3(pixel * JitterScale.xy, k * 0.25 + 0.125)) * 2.0 - 1.0;
        sum += tex2D(ShadowSampler, uv + j.xy * FilterSize.w).r;
    }
    return lerp(1.0, sum * 0.25, 0.3);
}

float4 SplashPS(TerrainOut i) : COLOR
{
    // Small-scale relief from the cloud noise (the mesh only carries the large hills): the slope
    // of the noise tilts the normal, so the moon picks out hummocks and hollows near the viewer;
    // it fades out with distance, where the unfiltered taps would only shimmer.
    float haze = saturate(i.screen.w / 16000.0);
    float2 q = i.local.xz * 0.0012;
    float h0 = tex2D(BumpSampler, q).r;
    float2 slope = float2(tex2D(BumpSampler, q + float2(0.006, 0.0)).r - h0, tex2D(BumpSampler, q + float2(0.0, 0.006)).r - h0);
    float3 n = normalize(normalize(i.normal + 1e-5) - float3(slope.x, 0.0, slope.y) * (9.0 - 9.0 * haze));
    float3 world = TerrainToWorld(i.local);
    float3 eye = inv_view_matrix[3].xyz;
    float3 toEye = normalize(eye_position.xyz - world + 1e-5);
    float3 viewNormal = mul(TerrainToWorld(n), (float3x3)viewmatrix);

    float3 ground = tex2D(BaseSampler, i.tc).rgb * (0.8 + 0.4 * h0);
    // Moonlight with real contrast between slopes facing it and slopes turned away, so the
    // land's relief shows at night; the far land sinks into the sky's blue haze.
    float facingMoon = saturate(dot(n, MoonDir));
    float moon = facingMoon * facingMoon * 0.9 + 0.06;
    float3 night = ground * moon * float3(0.15, 0.2, 0.33);
    night = lerp(night, float3(0.05, 0.1, 0.18), haze * haze * 0.8);

    float2 uv = i.spot.xy / max(i.spot.w, 1e-4);
    float inside = step(0.0, i.spot.w) * step(0.0, uv.x) * step(uv.x, 1.0) * step(0.0, uv.y) * step(uv.y, 1.0);
    // Most of the land lies outside the light's frustum: skip the pool's taps there.
    float3 spot = 0.0;
    if (inside > 0.0)
    {
        spot = tex2D(SpotSampler, uv).rgb * SpotShadow(uv, i.screen) * 1.8;
    }
    float3 spotColour = tex2D(Gradient2Sampler, float2(0.8, 0.5)).rgb * 0.5 + 0.7;
    // The pool is lit by a white lamp: the grass keeps its texture but not all of its green.
    float3 lampGround = lerp(ground, dot(ground, float3(0.3, 0.5, 0.2)) * float3(0.9, 0.95, 1.0), 0.6) + 0.05;

    // Both are absent over most of the land most of the time: taps only where they show.
    float cloudShadow = 1.0;
    if (cloudDensity > 0.0)
    {
        cloudShadow -= cloudDensity * tex2D(CloudSampler, world.xy * 0.0004 + fTime * 0.003).r;
    }
    float3 rings = 0.0;
    if (i.splash > 0.002)
    {
        rings = i.splash * tex2D(SplashSampler, i.local.xz * 0.01).r * float3(0.5, 0.75, 1.0);
    }
    float sheen = pow(1.0 - saturate(abs(viewNormal.z)), 3.0) * 0.1 * saturate(dot(n, toEye) + 1.0);

    float3 c = (night + lampGround * spot * spotColour * saturate(n.y + 0.2)) * cloudShadow + rings + sheen * float3(0.4, 0.5, 0.8);
    return float4(lerp(c, fogColor.rgb, Fog(world, eye_position.xyz)), 1.0);
}

float4 Splash2PS(TerrainOut i) : COLOR
{
    float3 n = normalize(i.normal + 1e-5);
    float3 t = normalize(i.tangent - n * dot(i.tangent, n) + 1e-5);
    float3 b = cross(n, t);
    float3 bump = tex2D(NormalSampler, i.tc * 8.0).rgb * 2.0 - 1.0;
    n = normalize(bump.x * t + bump.y * b + bump.z * n);

    float3 world = TerrainToWorld(i.local);
    float3 eye = -vecEye.xyz;
    float3 colour = tex2D(ColorSampler, i.tc).rgb * lerp(float3(1.0, 1.0, 1.0), tex2D(BaseSampler, i.tc).rgb, 0.25);
    colour *= 0.75 + 0.5 * tex2D(PerlinSampler, i.local.xz * 0.001 + fTime * 0.002).r;
    float moon = saturate(dot(n, MoonDir)) * 0.55 + 0.12;
    float3 land = colour * moon * float3(0.45, 0.55, 0.8);
    // The pools are lights of their own: they glow through the haze that hides the land.
    float3 pools = (colour * 0.8 + 0.08) * saturate(i.splash) * float3(0.75, 0.85, 1.0);
    float fog = Fog(world, eye);
    return float4(lerp(land, fogColor.rgb, fog) + pools * (1.0 - 0.6 * fog), 1.0);
}

technique Splash
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 SplashVS();
        PixelShader = compile ps_3_0 SplashPS();
    }
}

technique Splash2
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 Splash2VS();
        PixelShader = compile ps_3_0 Splash2PS();
    }
}
