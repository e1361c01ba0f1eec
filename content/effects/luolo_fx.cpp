// Cave walls lit by a lamp at the camera (the eye sits at minus "vecEye"): bump-mapped rock
// whose light falls off into the dark, wet and glistening near the water line at z = "zLevel".
// The mirrored pass is bluer, like light seen through water.

float4x4 WorldMatrix;
float4x4 WorldViewProj;
float4 vecEye = float4(0.0, 0.0, 0.0, 1.0);
float fTime = 0.0;
float zLevel = 0.0;
float growOffset = -400.0;
float growSpeed = 0.04;
float4 vDiffuse = float4(0.25, 0.45, 0.75, 1.0);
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
    float4 tangent : TANGENT;
};

struct RockOut
{
    float4 pos : POSITION;
    float2 tc : TEXCOORD0;
    float3 normal : TEXCOORD1;
    float3 tangent : TEXCOORD2;
    float3 world : TEXCOORD3;
};

RockOut RockVS(MeshVertex v)
{
    RockOut o;
    o.pos = mul(v.pos, WorldViewProj);
    o.tc = v.tc.xy;
    o.normal = mul(v.normal.xyz, (float3x3)WorldMatrix);
    o.tangent = mul(v.tangent.xyz, (float3x3)WorldMatrix);
    o.world = mul(v.pos, WorldMatrix).xyz;
    return o;
}

float3 Rock(RockOut i)
{
    float3 n = normalize(i.normal + 1e-5);
    float3 t = normalize(i.tangent - n * dot(i.tangent, n) + 1e-5);
    float3 bump = tex2D(NormalSampler, i.tc * 3.0).rgb * 2.0 - 1.0;
    n = normalize(n * bump.z + (t * bump.x + cross(n, t) * bump.y) * 0.8);

    float3 toLamp = -vecEye.xyz - i.world;
    float d = length(toLamp);
    float3 l = toLamp / max(d, 1e-4);
    float falloff = 1.0 / (1.0 + d * d * 0.00015);
    // A little sharper than Lambert, so the lamp models the ribs and hollows of the rock.
    float diffuse = pow(saturate(dot(n, l)), 1.5) * falloff * 1.35;
    float wet = exp(-abs(i.world.z - zLevel) * 0.3);
    float highlight = pow(saturate(dot(reflect(-l, n), l)), 16.0 + 48.0 * wet) * (0.2 + 0.8 * wet) * falloff;
    float lit = saturate((fTime - growOffset) * growSpeed * 25.0);
    float flicker = 0.95 + 0.05 * sin(fTime * 7.0) * sin(fTime * 2.3);

    // The pool throws the lamp's light back up: rock that looks down at the water (up is -z)
    // shimmers with it, strongest low over the water, so stalactites and the vault's underside
    // stand out cold against the dark instead of melting into one murky blue.
    float towardsWater = saturate(n.z * 0.8 + 0.2);
    float above = saturate(1.0 - max(zLevel - i.world.z, 0.0) / 90.0);
    // Thin wandering lines where two slow waves cross zero, like light off a rippled pool.
    float2 p = i.world.xy * 0.15;
    float waves = sin(p.x + fTime * 0.9 + sin(p.y * 1.3 + fTime * 0.5)) + sin(p.y * 1.1 - fTime * 0.7 + sin(p.x * 0.8));
    float shimmer = pow(saturate(1.0 - abs(waves) * 0.8), 6.0) * 1.2;
    float bounce = towardsWater * above * (0.35 + 1.5 * shimmer) * (0.4 + 0.6 * falloff);

    float3 albedo = tex2D(BaseSampler, i.tc).rgb;
    float3 c = vAmbient.rgb * albedo + (vDiffuse.rgb * albedo * diffuse * 1.6 * flicker + vSpecular.rgb * highlight * 0.5) * lit;
    return c + float3(0.25, 0.55, 0.7) * albedo * bounce * lit;
}

float4 RockPS(RockOut i) : COLOR
{
    return float4(Rock(i), 1.0);
}

// The mirror shows only what stands above the water: rock below the line, turned over by the
// reflection, would otherwise hang in the pool as pale slabs in front of the mirrored vault.
float4 RockReflPS(RockOut i) : COLOR
{
    clip(zLevel - i.world.z);
    // Its light is dimmer and bluer than the direct pass's; the water shows the mirror at only
    // about half strength, so the vault is brightened here to stay readable in the pool.
    return float4(Rock(i) * float3(1.2, 1.35, 1.5), 1.0);
}

technique LuoloRefl
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 RockVS();
        PixelShader = compile ps_3_0 RockReflPS();
    }
}

technique Luolo
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 RockVS();
        PixelShader = compile ps_3_0 RockPS();
    }
}
