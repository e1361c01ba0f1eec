// The huge halo rings: bands of pale light, brightest along the ring's middle, fading towards
// its edges and with distance, added to the picture. Only "WorldViewProj" and the mesh texture
// are set; the shimmer runs off the ring's own position.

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
    o.fade = saturate(1.5 - o.pos.w / 2500.0);
    // Across the band: the mesh's height relative to its radius.
    o.band = v.pos.y / max(length(v.pos.xz), 1e-3);
    return o;
}

float4 RingPS(RingOut i) : COLOR
{
    float3 t = tex2D(BaseSampler, i.tc).rgb;
    float core = exp(-i.band * i.band * 40.0);
    float3 c = (t * 0.5 + 0.5) * float3(0.45, 0.55, 1.0) * (0.15 + 0.6 * core) * i.fade;
    return float4(c, 1.0);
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
