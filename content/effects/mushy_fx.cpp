// The mushroom: warm, bump-lit skin that starts to glow from within at beat "growOffset"
// (reaching full glow after 1 / (25 * "growSpeed") beats) and ripples by "vdisturb". Ripples
// are measured relative to the mesh's own size, so they read the same at any scale. The camera
// mostly sees the cap from above, so the cap carries what says "mushroom": a dark crown paling
// towards a light rolled margin, fine radial fibres and pale warts; the gills underneath and
// the stem are painted from the model's own coordinates (cap underside at y = 0, stem below).

float4x4 WorldMatrix;
float4x4 WorldViewProj;
float4 vecEye = float4(0.0, 0.0, 0.0, 1.0);
float fTime = 0.0;
float growOffset = 6.0;
float growSpeed = 0.02;
float vdisturb = 0.0;
float4 vDiffuse = float4(0.88235295, 0.45882353, 0.0, 1.0);
float4 vAmbient = float4(0.1, 0.1, 0.1, 1.0);
float4 vSpecular = float4(1.0, 1.0, 1.0, 1.0);

static const float3 KeyLight = float3(0.4, 0.8, -0.45);

texture BaseTexture;
texture NormalTexture;

sampler2D BaseSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };
sampler2D NormalSampler = sampler_state { Texture = <NormalTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };

struct MeshVertex
{
    float4 pos : POSITION;
    float4 tc : TEXCOORD0;
    float4 normal : NORMAL;
    float4 tangent : TANGENT;
};

struct SkinOut
{
    float4 pos : POSITION;
    float2 tc : TEXCOORD0;
    float3 normal : TEXCOORD1;
    float3 tangent : TEXCOORD2;
    float3 world : TEXCOORD3;
    float ripple : TEXCOORD4;
    float3 local : TEXCOORD5;
};

SkinOut SkinVS(MeshVertex v)
{
    SkinOut o;
    float3 n = normalize(v.normal.xyz + 1e-5);
    float size = length(v.pos.xyz);
    float3 dir = v.pos.xyz / max(size, 1e-4);
    float ripple = sin(dir.y * 14.0 - fTime * 2.5) * sin(atan2(dir.z, dir.x) * 6.0 + fTime * 0.7);
    // Drawn a little inside its vertices, so the sparks that rest on them are not cut in half.
    float3 p = v.pos.xyz + n * (ripple * vdisturb * 0.004 * size - 4.0);
    o.pos = mul(float4(p, 1.0), WorldViewProj);
    o.tc = v.tc.xy;
    o.normal = mul(n, (float3x3)WorldMatrix);
    o.tangent = mul(v.tangent.xyz, (float3x3)WorldMatrix);
    o.world = mul(float4(p, 1.0), WorldMatrix).xyz;
    o.ripple = ripple * saturate(vdisturb / 16.0);
    o.local = v.pos.xyz;
    return o;
}

// Pale warts scattered over the cap: one per cell of the texture grid, at a random place in its
// cell, kept in about half the cells.
float Warts(float2 tc)
{
    float2 grid = tc * float2(5.0, 7.0);
    float2 cell = floor(grid);
    float2 jitter = frac(sin(float2(dot(cell, float2(127.1, 311.7)), dot(cell, float2(269.5, 183.3)))) * 43758.55);
    float keep = step(0.45, frac(jitter.x * 7.31 + jitter.y * 3.17));
    float d = length(grid - cell - (0.25 + 0.5 * jitter));
    return keep * smoothstep(0.2, 0.12, d * (0.8 + 0.5 * jitter.y));
}

float3 Albedo(float3 local, float2 tc)
{
    float r = length(local.xz);
    float angle = atan2(local.z, local.x);
    float toRim = saturate(r / 262.0);
    float fibres = 0.86 + 0.14 * sin(angle * 90.0 + sin(angle * 9.0) * 4.0 + toRim * 6.0);
    float3 cap = lerp(float3(0.36, 0.07, 0.02), float3(0.92, 0.4, 0.08), pow(toRim, 1.6)) * fibres;
    cap = lerp(cap, float3(1.0, 0.78, 0.5), smoothstep(0.9, 0.99, toRim) * 0.7);
    cap = lerp(cap, float3(0.98, 0.9, 0.76), Warts(tc) * smoothstep(0.97, 0.6, toRim) * smoothstep(0.12, 0.3, toRim));
    float gillLines = pow(abs(cos(angle * 64.0)), 3.0);
    float3 gills = float3(0.78, 0.62, 0.44) * (0.35 + 0.65 * gillLines) * lerp(0.6, 1.0, toRim);
    float3 stem = float3(0.86, 0.78, 0.64) * (0.88 + 0.12 * sin(angle * 36.0 + local.y * 0.05));
    float3 below = lerp(stem, gills, smoothstep(45.0, 60.0, r) * step(-14.0, local.y));
    return lerp(below, cap, smoothstep(4.0, 12.0, local.y));
}

float4 SkinPS(SkinOut i) : COLOR
{
    float3 n = normalize(i.normal + 1e-5);
    float3 t = normalize(i.tangent - n * dot(i.tangent, n) + 1e-5);
    float3 bump = tex2D(NormalSampler, i.tc * 4.0 + float2(0.0, fTime * 0.01)).rgb * 2.0 - 1.0;
    n = normalize(n * bump.z + (t * bump.x + cross(n, t) * bump.y) * 0.35);

    float3 toEye = normalize(-vecEye.xyz - i.world + 1e-5);
    float3 l = normalize(KeyLight);
    float diffuse = saturate(dot(n, l));
    float highlight = pow(saturate(dot(reflect(-l, n), toEye)), 20.0);
    float rim = pow(1.0 - saturate(dot(n, toEye)), 3.0);
    float glow = saturate((fTime - growOffset) * growSpeed * 25.0);

    float3 skin = Albedo(i.local, i.tc) * (tex2D(BaseSampler, i.tc).rgb * 0.3 + 0.7);
    // Kept darker than the sparks of the same colour that settle on it, so they stay visible.
    float3 c = vAmbient.rgb * skin + skin * (diffuse * 0.6 + 0.08) + vSpecular.rgb * highlight * 0.15;
    c += vDiffuse.rgb * (rim * 0.35 + glow * (0.08 + 0.1 * i.ripple));
    return float4(c, 1.0);
}

technique Mushy
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 SkinVS();
        PixelShader = compile ps_3_0 SkinPS();
    }
}
