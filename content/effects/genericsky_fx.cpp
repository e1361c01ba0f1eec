// Star domes around the camera. Two layers of the star image: starParN_1 is a layer's colour
// (w: a floor subtracted from the texture so only the brighter stars show), starParN_2 its
// tiling (xy) and drift (zw). "Sky2" adds a faint nebula tint from layer 1; "Sky3" lays the
// stars over a colour gradient that follows the dome's height.

float4x4 World;
float4x4 WorldViewProj;
float fTime = 0.0;
float4 starPar1_1 = float4(0.0, 0.0, 0.0, 0.0);
float4 starPar1_2 = float4(4.0, 4.0, 0.0, 0.0);
float4 starPar2_1 = float4(0.5, 0.5, 0.5, 0.004);
float4 starPar2_2 = float4(2.0, 2.0, 0.0, 0.0);

// The greetings' horizon: the water's haze (reflective_fx.cpp) is the same colour.
static const float3 HorizonHaze = float3(0.42, 0.26, 0.46);

texture SkyTexture;
texture GradientTexture;
texture BaseTexture;

sampler2D StarSampler = sampler_state { Texture = <SkyTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };
sampler2D GradientSampler = sampler_state { Texture = <GradientTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
sampler2D BaseSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };

struct MeshVertex
{
    float4 pos : POSITION;
    float4 tc : TEXCOORD0;
};

struct DomeOut
{
    float4 pos : POSITION;
    float2 tc : TEXCOORD0;
    float height : TEXCOORD1;
};

DomeOut DomeVS(MeshVertex v)
{
    DomeOut o;
    o.pos = mul(v.pos, WorldViewProj);
    o.tc = v.tc.xy;
    float3 d = mul(float4(v.pos.xyz, 0.0), World).xyz;
    o.height = d.z / max(length(d), 1e-4) * 0.5 + 0.5;
    return o;
}

float3 StarLayer(float2 tc, float4 colour, float4 tiling)
{
    float3 s = tex2D(StarSampler, tc * tiling.xy + tiling.zw).rgb;
    float twinkle = 0.85 + 0.15 * sin(fTime * 2.0 + tc.x * 40.0 + tc.y * 23.0);
    return max(s - colour.w * 32.0, 0.0) * colour.rgb * 2.5 * twinkle;
}

float4 Sky2PS(DomeOut i) : COLOR
{
    float3 nebula = StarLayer(i.tc, starPar1_1, starPar1_2);
    float3 stars = StarLayer(i.tc, starPar2_1, starPar2_2);
    float3 dome = tex2D(BaseSampler, i.tc).rgb * 0.02;
    return float4(nebula + stars + dome, 1.0);
}

// The dusk sky over open water: deep blue overhead warming to the gradient's far end at the
// horizon, where it thickens into haze (the stars fade out into it) and carries on a little
// below the horizon line, so the sky meets the water's own haze without an edge.
float4 Sky3PS(DomeOut i) : COLOR
{
    float elevation = 1.0 - i.height * 2.0;
    float3 grad = tex2D(GradientSampler, float2(0.5, lerp(0.86, 0.04, pow(saturate(elevation), 0.45)))).rgb;
    float haze = exp(-abs(elevation) * 14.0);
    float3 sky = lerp(grad, HorizonHaze, haze * 0.6) * lerp(1.0, 0.55, saturate(-elevation * 6.0));
    float3 stars = StarLayer(i.tc, starPar2_1, starPar2_2) * (1.0 - grad.g * 0.5) * saturate(elevation * 5.0);
    float3 dome = tex2D(BaseSampler, i.tc).rgb * 0.02;
    return float4(sky + stars + dome, 1.0);
}

technique Sky2
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = false; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 DomeVS();
        PixelShader = compile ps_3_0 Sky2PS();
    }
}

technique Sky3
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = false; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 DomeVS();
        PixelShader = compile ps_3_0 Sky3PS();
    }
}
