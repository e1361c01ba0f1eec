// Night sky dome: a colour gradient from horizon to zenith, stars, and two cloud layers that
// turn with the sky ("World"). The dome lies at the far end of the depth range and writes no
// depth: drawn after the opaque ground it shades only the pixels still left, and whatever is
// drawn later lies in front of it. World up is -z.

float4x4 World;
float4x4 WorldViewProj;
float fTime = 0.0;

texture SkyTexture;
texture Sky2Texture;
texture GradientTexture;
texture Gradient2Texture;
texture StarsTexture;
texture BaseTexture;

sampler2D CloudSampler = sampler_state { Texture = <SkyTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };
sampler2D Cloud2Sampler = sampler_state { Texture = <Sky2Texture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };
sampler2D GradientSampler = sampler_state { Texture = <GradientTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
sampler2D Gradient2Sampler = sampler_state { Texture = <Gradient2Texture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
sampler2D StarsSampler = sampler_state { Texture = <StarsTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };
sampler2D BaseSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };

struct MeshVertex
{
    float4 pos : POSITION;
    float4 tc : TEXCOORD0;
};

struct SkyOut
{
    float4 pos : POSITION;
    float3 dir : TEXCOORD0;
    float2 tc : TEXCOORD1;
};

SkyOut SkyVS(MeshVertex v)
{
    SkyOut o;
    o.pos = mul(v.pos, WorldViewProj);
    // Just short of the far plane, where nothing the scenes draw reaches, so no clipping eats it.
    o.pos.z = o.pos.w * 0.9999999;
    o.dir = mul(float4(v.pos.xyz, 0.0), World).xyz;
    o.tc = v.tc.xy;
    return o;
}

float4 SkyPS(SkyOut i) : COLOR
{
    float3 d = normalize(i.dir + 1e-5);
    float height = saturate(-d.z);
    // Project onto a flat cloud deck above the viewer; the deck thins out towards the horizon.
    float2 deck = d.xy / (height + 0.25);
    float3 low = tex2D(GradientSampler, float2(0.5, 1.0 - height)).rgb;
    float3 high = tex2D(Gradient2Sampler, float2(height, 0.5)).rgb;
    float3 c = lerp(low, high, 0.5) * 0.8;

    float clouds = tex2D(CloudSampler, deck * 0.35 + float2(fTime * 0.003, 0.0)).r;
    clouds *= tex2D(Cloud2Sampler, deck * 0.8 - float2(0.0, fTime * 0.002)).g * 1.6;
    clouds = saturate(clouds * height * 1.5);
    float3 stars = tex2D(StarsSampler, deck * 1.5).rgb * (1.0 - clouds) * height;
    float3 detail = tex2D(BaseSampler, i.tc).rgb;
    c += stars * 1.2 + clouds * float3(0.32, 0.36, 0.5) + detail * 0.03;
    return float4(c, 1.0);
}

technique Sky
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = false; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 SkyVS();
        PixelShader = compile ps_3_0 SkyPS();
    }
}
