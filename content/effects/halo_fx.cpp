// The huge halo rings: wide flat bands of pale blue light added to the picture, brightest along
// the band's middle, with a few finer stripes, soft rims and a shimmer that runs round the ring.
// Only "WorldViewProj" and the mesh texture are set, so everything runs off the mesh itself:
// texture u goes round the ring, v across the band.

float4x4 WorldViewProj;

texture BaseTexture;

sampler2D BaseSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };

struct MeshVertex
{
    float4 pos : POSITION;
    float4 tc : TEXCOORD0;
    float4 normal : NORMAL;
};

struct RingOut
{
    float4 pos : POSITION;
    float2 tc : TEXCOORD0;
    float fade : TEXCOORD1;
    float band : TEXCOORD2;
};

RingOut RingVS(MeshVertex v)
{
    RingOut o;
    o.pos = mul(v.pos, WorldViewProj);
    o.tc = v.tc.xy;
    o.fade = saturate(1.6 - o.pos.w / 2500.0);
    o.band = v.tc.y * 2.0 - 1.0;
    return o;
}

float4 RingPS(RingOut i) : COLOR
{
    float3 t = tex2D(BaseSampler, i.tc).rgb;
    float across = abs(i.band);
    float body = smoothstep(1.0, 0.55, across);
    float core = exp(-across * across * 30.0);
    float stripes = pow(abs(sin(across * 11.0)), 12.0) * 0.5;
    float shimmer = 0.8 + 0.2 * sin(i.tc.x * 25.0 + across * 6.0);
    float k = (0.1 * body + 0.45 * core + 0.15 * stripes * body) * shimmer * i.fade;
    return float4((t * 0.3 + 0.7) * float3(0.45, 0.6, 1.0) * k, 1.0);
}

technique Halo
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = false; ZFunc = LessEqual;
        AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; BlendOp = Add;
        VertexShader = compile vs_3_0 RingVS();
        PixelShader = compile ps_3_0 RingPS();
    }
}
