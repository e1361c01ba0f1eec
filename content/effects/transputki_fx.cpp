// One layer of the huge glass tube: additive, the layer texture tiled and scrolled by "texMul"
// (tiles in xy, offset in zw; the mesh's u runs along the tube, v around it) over the mesh's own
// texture, fading out in the distance so the tube's far end dissolves into the sky. The pattern
// is drawn out into streaks along the tube and crossed by glass ribs, so a layer's scrolling
// reads as speed. "ampl" dims the outer layers.

float4x4 WorldMatrix;
float4x4 WorldViewProj;
float fTime = 0.0;
float ampl = 1.0;
float4 texMul = float4(4.0, 2.0, 0.0, 0.0);

static const float3 GlassTint = float3(0.5, 0.7, 1.0);

texture BaseTexture;
texture TransTexture;

sampler2D BaseSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };
sampler2D TransSampler = sampler_state { Texture = <TransTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };

struct MeshVertex
{
    float4 pos : POSITION;
    float4 tc : TEXCOORD0;
    float4 normal : NORMAL;
};

struct GlassOut
{
    float4 pos : POSITION;
    float2 tc : TEXCOORD0;
    float2 layer : TEXCOORD1;
    float fade : TEXCOORD2;
    float band : TEXCOORD3;
};

GlassOut GlassVS(MeshVertex v)
{
    GlassOut o;
    o.pos = mul(v.pos, WorldViewProj);
    o.tc = v.tc.xy;
    o.layer = v.tc.xy * texMul.xy + texMul.zw;
    o.fade = exp(-o.pos.w * 0.0006);
    float along = mul(v.pos, WorldMatrix).z;
    o.band = 0.5 + 0.5 * sin(along * 0.004 + fTime * 1.5);
    return o;
}

float4 GlassPS(GlassOut i) : COLOR
{
    // Streaks: the soft pattern stretched along the tube, two scales laid over each other.
    float4 coarse = tex2D(TransSampler, i.layer * float2(1.0, 5.0));
    float4 fine = tex2D(TransSampler, i.layer * float2(2.0, 11.0) + float2(0.37, 0.21));
    float cover = coarse.a * max(coarse.r, max(coarse.g, coarse.b)) * 0.7 + fine.a * fine.g * 0.45;
    // Ribs of the glass, three to a tile along the tube.
    float across = frac(i.layer.x * 3.0) - 0.5;
    float rib = exp(-across * across * 500.0);
    float3 base = tex2D(BaseSampler, i.tc).rgb;
    float3 c = (base * 0.3 + 0.7) * GlassTint * (cover * (0.5 + 0.3 * i.band) + rib * 0.35 + 0.03);
    return float4(c * ampl * i.fade, 1.0);
}

technique TransPutki
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = false; ZFunc = LessEqual;
        AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; BlendOp = Add;
        VertexShader = compile vs_3_0 GlassVS();
        PixelShader = compile ps_3_0 GlassPS();
    }
}
