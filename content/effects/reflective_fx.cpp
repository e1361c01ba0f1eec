// The water plane: samples the mirrored scene (rendered into "ReflectiveTexture" with the same
// projection) at the fragment's own screen position, rippled by two drifting copies of the
// cloud normal map; a Fresnel term blends from dark deep water to the reflection at grazing
// angles. The plane lies in z = 0 with its normal along z.

float4x4 inv_view_matrix;
float4x4 viewmatrix;
float4x4 WorldMatrix;
float4x4 WorldView;
float4x4 WorldViewProj;
float4 eye_position = float4(0.0, 0.0, -100.0, 1.0);
float fTime = 0.0;

static const float3 DeepWater = float3(0.005, 0.015, 0.05);
// Far water mirrors the sky low over the horizon, so a wide sheet of water glows in the sky's
// haze colour towards its far edge (genericsky_fx.cpp's horizon); water only tens of units
// across, like the cave's pool, never reaches that distance.
static const float3 HorizonHaze = float3(0.42, 0.26, 0.46);

texture ReflectiveTexture;
texture CloudNormalTexture;
texture BaseTexture;

sampler2D MirrorSampler = sampler_state { Texture = <ReflectiveTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
sampler2D RippleSampler = sampler_state { Texture = <CloudNormalTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };
sampler2D BaseSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };

struct MeshVertex
{
    float4 pos : POSITION;
    float4 tc : TEXCOORD0;
};

struct WaterOut
{
    float4 pos : POSITION;
    float4 screen : TEXCOORD0;
    float3 world : TEXCOORD1;
    float2 tc : TEXCOORD2;
    float viewDepth : TEXCOORD3;
};

WaterOut WaterVS(MeshVertex v)
{
    WaterOut o;
    o.pos = mul(v.pos, WorldViewProj);
    o.screen = o.pos;
    o.world = mul(v.pos, WorldMatrix).xyz;
    o.tc = v.tc.xy;
    o.viewDepth = mul(v.pos, WorldView).z;
    return o;
}

float4 WaterPS(WaterOut i) : COLOR
{
    float2 ripple = tex2D(RippleSampler, i.world.xy * 0.004 + float2(fTime * 0.01, 0.0)).xy
                  + tex2D(RippleSampler, i.world.yx * 0.007 - float2(0.0, fTime * 0.013)).xy - 1.0;
    // Ripples shrink with distance so the far water does not shimmer into noise.
    float strength = 0.03 / (1.0 + max(i.viewDepth, 0.0) * 0.002);
    float2 uv = i.screen.xy / i.screen.w * float2(0.5, -0.5) + 0.5 + ripple * strength;
    float3 mirror = tex2D(MirrorSampler, uv).rgb;

    float3 toEye = normalize(eye_position.xyz - i.world + 1e-5);
    float3 n = normalize(float3(ripple * 0.15, 1.0));
    float facing = abs(dot(n, float3(toEye.xy, abs(toEye.z))));
    float fresnel = 0.45 + 0.55 * pow(1.0 - saturate(facing), 3.0);
    float3 floorTint = tex2D(BaseSampler, i.tc * 8.0).rgb * 0.03;
    float skyGlow = saturate((i.viewDepth - 100.0) / 1000.0);
    float3 c = lerp(DeepWater + floorTint, mirror, fresnel);
    c += HorizonHaze * (skyGlow * skyGlow * 0.9 + skyGlow * 0.1) * (1.0 - saturate(dot(mirror, 0.6)));
    return float4(c, 1.0);
}

technique Reflective
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 WaterVS();
        PixelShader = compile ps_3_0 WaterPS();
    }
}
