// Glowing boxes and bars: additive light with bright edges and a band of light that runs up
// the box; "amplitude" drives the glow, "diffuse" its colour and opacity.

float4x4 World;
float4x4 WorldViewProj;
float fTime = 0.0;
float amplitude = 0.0;
// Alpha scales the light that is added; it does not cover what lies behind.
float4 diffuse = float4(0.05, 0.1, 0.65, 1.0);
float fogStart = 100000.0;
float fogEnd = 200000.0;

texture BaseTexture;

sampler2D BaseSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };

struct MeshVertex
{
    float4 pos : POSITION;
    float4 tc : TEXCOORD0;
};

struct BoxOut
{
    float4 pos : POSITION;
    float2 tc : TEXCOORD0;
    float band : TEXCOORD1;
    float fade : TEXCOORD2;
};

BoxOut BoxVS(MeshVertex v)
{
    BoxOut o;
    o.pos = mul(v.pos, WorldViewProj);
    o.tc = v.tc.xy;
    float3 world = mul(v.pos, World).xyz;
    // One wave spans about 1571 world units along z (2 pi / 0.004) and moves towards +z by 750
    // units per unit of fTime. The result is remapped from -1..1 to 0..1.
    o.band = sin(dot(world, float3(0.0, 0.0, 0.004)) - fTime * 3.0) * 0.5 + 0.5;
    // Full light up to fogStart, none from fogEnd: with the defaults a depth of 150000 gives 0.5.
    // The max avoids dividing by zero when both are equal.
    o.fade = 1.0 - saturate((o.pos.w - fogStart) / max(fogEnd - fogStart, 1.0));
    return o;
}

float4 BoxPS(BoxOut i) : COLOR
{
    float2 e = abs(i.tc - 0.5) * 2.0;
    float edge = pow(max(e.x, e.y), 6.0);
    float surface = tex2D(BaseSampler, i.tc).r;
    float glow = 0.25 + amplitude * 5.0 + i.band * (0.3 + amplitude * 2.0);
    float3 c = diffuse.rgb * (glow * (0.6 + 0.4 * surface) + edge * (1.0 + amplitude * 8.0));
    return float4(c * diffuse.a * i.fade, 1.0);
}

// Adding light gives the same sum in any order, so depth is tested against solid things but not
// written.
technique Box
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = false; ZFunc = LessEqual;
        AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; BlendOp = Add;
        VertexShader = compile vs_3_0 BoxVS();
        PixelShader = compile ps_3_0 BoxPS();
    }
}
