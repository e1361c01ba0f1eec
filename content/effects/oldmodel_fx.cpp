// Trees that grow from the trunk out: each vertex carries the order in which the mesh's faces
// first use it (TEXCOORD.z, 0..1); a tree starts at beat grow.y and is complete grow.x beats
// later, with a pale glow at the growing tips. "color" is the bark's ambient floor, "ampl.x"
// switches the tree's light for the finale's flicker, and "World" (the sky's turn) carries the
// moon round with the sky. Tree meshes stand along their y axis. "Trees" (the finale) lights
// the bark in its own colour from the moon and from the light pool at the foot, nearly all of
// it going out while "ampl.x" is 0, like a failing lamp.

float4x4 World = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
float4x4 WorldViewProj;
float fTime = 0.0;
float4 grow = float4(32.0, 0.0, 0.0, 0.0);
float4 color = float4(0.045, 0.045, 0.045, 0.0);
float4 ampl = float4(1.0, 1.0, 1.0, 1.0);
float4 fogColor = float4(0.0, 0.0, 0.0, 0.0);
float4 fogPos = float4(1000.0, 4500.0, 0.0, 0.0);

static const float3 MoonDir = float3(0.35, 0.85, 0.4);

texture BaseTexture;

sampler2D BaseSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };

struct MeshVertex
{
    float4 pos : POSITION;
    float4 tc : TEXCOORD0;   // z: growth order
    float4 normal : NORMAL;
};

struct TreeOut
{
    float4 pos : POSITION;
    float2 tc : TEXCOORD0;
    float3 normal : TEXCOORD1;
    float growth : TEXCOORD2;
    float depth : TEXCOORD3;
};

float Grown()
{
    return saturate((fTime - grow.y) / max(grow.x, 1e-3));
}

TreeOut TreeVS(MeshVertex v)
{
    TreeOut o;
    // Freshly grown parts swell out of the branch they sprout from.
    float fresh = saturate((v.tc.z - Grown()) * 20.0 + 1.0);
    float3 p = v.pos.xyz - v.normal.xyz * fresh * 0.05;
    o.pos = mul(float4(p, 1.0), WorldViewProj);
    o.tc = v.tc.xy;
    o.normal = v.normal.xyz;
    o.growth = v.tc.z;
    o.depth = o.pos.w;
    return o;
}

float4 TreePS(TreeOut i) : COLOR
{
    float left = Grown() - i.growth;
    clip(left);
    float3 n = normalize(i.normal + 1e-5);
    float3 moon = normalize(mul(MoonDir, (float3x3)World));
    float light = saturate(dot(n, moon)) * 0.7 + 0.3;
    float3 bark = tex2D(BaseSampler, i.tc).rgb * light * float3(0.55, 0.62, 0.8) * ampl.x + color.rgb;
    float tip = saturate(1.0 - left * 30.0) * step(Grown(), 0.999);
    float3 c = bark + tip * float3(0.35, 0.55, 0.9);
    float fog = saturate((i.depth - fogPos.x) / max(fogPos.y - fogPos.x, 1.0)) * fogColor.a;
    return float4(lerp(c, fogColor.rgb, fog), 1.0);
}

static const float3 BarkColour = float3(0.32, 0.27, 0.24);

float4 FlickerPS(TreeOut i) : COLOR
{
    float left = Grown() - i.growth;
    clip(left);
    float3 n = normalize(i.normal + 1e-5);
    float3 moon = normalize(mul(MoonDir, (float3x3)World));
    // Light from the pool below reaches the undersides (the mesh's -y).
    float light = saturate(dot(n, moon)) * 0.5 + saturate(-n.y) * 0.6 + 0.25;
    // A failed light leaves the bark faintly moonlit: a trunk near the camera then stays a tree
    // instead of a black slab across the picture.
    float lamp = lerp(0.4, 1.0, ampl.x);
    float3 bark = BarkColour * light * float3(0.7, 0.8, 1.0) * lamp + color.rgb;
    float tip = saturate(1.0 - left * 30.0) * step(Grown(), 0.999);
    float3 c = bark + tip * float3(0.35, 0.55, 0.9) * ampl.x;
    float fog = saturate((i.depth - fogPos.x) / max(fogPos.y - fogPos.x, 1.0)) * fogColor.a;
    return float4(lerp(c, fogColor.rgb, fog), 1.0);
}

technique TreesGrow
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 TreeVS();
        PixelShader = compile ps_3_0 TreePS();
    }
}

technique Trees
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 TreeVS();
        PixelShader = compile ps_3_0 FlickerPS();
    }
}
