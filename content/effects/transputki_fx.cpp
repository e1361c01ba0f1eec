// One layer of the huge glass tube: additive, the layer texture tiled and scrolled by "texMul"
// (tiles in xy, offset in zw) over the mesh's own texture, fading out in the distance so the
// tube's far end dissolves into the sky. "ampl" dims the outer layers.

float4x4 WorldMatrix;
float4x4 WorldViewProj;
float fTime = 0.0;
float ampl = 1.0;
float4 texMul = float4(4.0, 2.0, 0.0, 0.0);

static const float3 GlassTint = float3(0.35, 0.45, 1.0);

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
    float4 layer = tex2D(TransSampler, i.layer);
    float3 base = tex2D(BaseSampler, i.tc).rgb;
    float cover = layer.a * max(layer.r, max(layer.g, layer.b));
    float3 c = (base * 0.6 + 0.4) * GlassTint * cover * (0.35 + 0.25 * i.band);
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
