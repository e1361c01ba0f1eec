// The mushroom: warm, bump-lit skin that starts to glow from within at beat "growOffset"
// (reaching full glow after 1 / (25 * "growSpeed") beats) and ripples by "vdisturb". Ripples
// are measured relative to the mesh's own size, so they read the same at any scale.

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
    return o;
}

float4 SkinPS(SkinOut i) : COLOR
{
    float3 n = normalize(i.normal + 1e-5);
    float3 t = normalize(i.tangent - n * dot(i.tangent, n) + 1e-5);
    float3 bump = tex2D(NormalSampler, i.tc * 4.0 + float2(0.0, fTime * 0.01)).rgb * 2.0 - 1.0;
    n = normalize(n * bump.z + (t * bump.x + cross(n, t) * bump.y) * 0.6);

    float3 toEye = normalize(-vecEye.xyz - i.world + 1e-5);
    float3 l = normalize(KeyLight);
    float diffuse = saturate(dot(n, l));
    float highlight = pow(saturate(dot(reflect(-l, n), toEye)), 20.0);
    float rim = pow(1.0 - saturate(dot(n, toEye)), 3.0);
    float glow = saturate((fTime - growOffset) * growSpeed * 25.0);

    float3 skin = tex2D(BaseSampler, i.tc).rgb * 0.5 + 0.5;
    // Kept darker than the sparks of the same colour that settle on it, so they stay visible.
    float3 c = vAmbient.rgb * 0.5 + vDiffuse.rgb * skin * diffuse * 0.55 + vSpecular.rgb * highlight * 0.3;
    c += vDiffuse.rgb * (rim * 0.45 + glow * (0.1 + 0.12 * i.ripple));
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
