// The two small cave creatures: soft, breathing bodies that glow from within from beat
// "growOffset" on (full after 1 / (25 * "growSpeed") beats), with a bright rim against the dark
// cave. Normals turn with "MatrixRot", the creature's own rotation.

float4x4 WorldMatrix;
float4x4 WorldViewProj;
float4x4 MatrixRot;
float4 vecEye = float4(0.0, 0.0, 0.0, 1.0);
float fTime = 0.0;
float growOffset = 10.0;
float growSpeed = 0.01;
float4 vDiffuse = float4(0.75, 0.65, 0.25, 1.0);
float4 vAmbient = float4(0.1, 0.1, 0.1, 1.0);
float4 vSpecular = float4(1.0, 1.0, 1.0, 1.0);

texture BaseTexture;
texture NormalTexture;

sampler2D BaseSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };
sampler2D NormalSampler = sampler_state { Texture = <NormalTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };

struct MeshVertex
{
    float4 pos : POSITION;
    float4 tc : TEXCOORD0;
    float4 normal : NORMAL;
};

struct BodyOut
{
    float4 pos : POSITION;
    float2 tc : TEXCOORD0;
    float3 normal : TEXCOORD1;
    float3 world : TEXCOORD2;
    // Runs from -1 to 1; carried to the pixel stage so that the inner glow swells in step with the
    // body.
    float pulse : TEXCOORD3;
};

BodyOut BodyVS(MeshVertex v)
{
    BodyOut o;
    float size = length(v.pos.xyz);
    // The phase lags with distance from the mesh origin, so the breath travels outwards, one full
    // wave spanning about 126 units (2 pi / 0.05).
    float pulse = sin(fTime * 3.0 - size * 0.05);
    float3 p = v.pos.xyz * (1.0 + 0.04 * pulse);
    o.pos = mul(float4(p, 1.0), WorldViewProj);
    o.tc = v.tc.xy;
    o.normal = mul(v.normal.xyz, (float3x3)MatrixRot);
    o.world = mul(float4(p, 1.0), WorldMatrix).xyz;
    o.pulse = pulse;
    return o;
}

float3 Body(BodyOut i)
{
    // The small bias keeps normalize from dividing by zero when the interpolated normal is zero.
    float3 n = normalize(i.normal + 1e-5);
    float3 toEye = normalize(-vecEye.xyz - i.world + 1e-5);
    // Both sides are drawn, so a normal turned away from the eye clamps to 0 here, which gives
    // full rim and no highlight.
    float facing = saturate(dot(n, toEye));
    float rim = pow(1.0 - facing, 2.5);
    float highlight = pow(facing, 40.0);
    // With the defaults this is 0 until fTime 10, 0.5 at 12 and stays at 1 from 14 on.
    float glow = saturate((fTime - growOffset) * growSpeed * 25.0);
    // Only the blue channel is read, as a brightness from 0.6 to 1; the normal itself is not bent.
    float skin = tex2D(NormalSampler, i.tc * 2.0 + fTime * 0.02).b * 0.4 + 0.6;
    float3 albedo = tex2D(BaseSampler, i.tc).rgb * 0.5 + 0.5;
    // The body term rises from 0.6 face-on to 1.2 at the outline. The glow skips albedo and skin,
    // adding 0.2 to 0.4 of vDiffuse when full.
    return vAmbient.rgb + vDiffuse.rgb * albedo * (facing * 0.6 + rim * 1.2) * skin
         + vDiffuse.rgb * glow * (0.3 + 0.1 * i.pulse) + vSpecular.rgb * highlight * 0.4;
}

float4 BodyPS(BodyOut i) : COLOR
{
    return float4(Body(i), 1.0);
}

float4 BodyReflPS(BodyOut i) : COLOR
{
    return float4(Body(i) * float3(0.7, 0.8, 0.95), 1.0);
}

technique LilluRefl
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 BodyVS();
        PixelShader = compile ps_3_0 BodyReflPS();
    }
}

technique Lillu
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 BodyVS();
        PixelShader = compile ps_3_0 BodyPS();
    }
}
