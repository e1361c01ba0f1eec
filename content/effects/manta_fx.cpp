// Mantas: a flat black silhouette for the night skies, and a lit variant for the canyon with
// caustics and underwater fog. The wings flap in the vertex shader; the mesh's span runs along
// its y axis and its back faces -z.

float4x4 WorldMatrix;
float4x4 WorldViewProj;
float4x4 MatrixRot;
float fTime = 0.0;
float4 vecEye = float4(0.0, 0.0, 0.0, 1.0);
float growOffset = 4.0;
float growSpeed = 0.04;
float4 ampl = float4(1.0, 1.0, 1.0, 1.0);
float ampl2 = 0.0;
float wingOffset = 0.0;
float4 vDiffuse = float4(0.0, 0.0, 0.0, 0.0);
float4 vAmbient = float4(0.0, 0.0, 0.0, 0.0);
float4 vSpecular = float4(1.0, 1.0, 1.0, 1.0);
float4 fogColor = float4(0.0, 0.0, 0.0, 0.0);
float4 fogPos = float4(1000.0, 4500.0, 0.0, 0.0);

static const float3 SunDir = float3(0.25, 0.93, 0.27);

texture BaseTexture;
texture CausticsTexture;

sampler2D BaseSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };
sampler2D CausticsSampler = sampler_state { Texture = <CausticsTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };

struct MeshVertex
{
    float4 pos : POSITION;
    float4 tc : TEXCOORD0;
    float4 normal : NORMAL;
};

struct MantaOut
{
    float4 pos : POSITION;
    float2 tc : TEXCOORD0;
    float3 normal : TEXCOORD1;
    float3 world : TEXCOORD2;
    float depth : TEXCOORD3;
};

// Slow, heavy strokes: one beat up, one down, the tips lagging behind the body.
float3 Flap(float3 p, float phase)
{
    float span = abs(p.y);
    float stroke = sin(fTime * 1.5707963 + phase - span * 0.08);
    p.z -= stroke * span * 0.24;
    p.x += sin(fTime * 0.8 + phase) * span * 0.03;
    return p;
}

MantaOut Transform(MeshVertex v, float phase)
{
    MantaOut o;
    float4 p = float4(Flap(v.pos.xyz, phase), 1.0);
    o.pos = mul(p, WorldViewProj);
    o.tc = v.tc.xy;
    o.normal = mul(v.normal.xyz, (float3x3)WorldMatrix);
    o.world = mul(p, WorldMatrix).xyz;
    o.depth = o.pos.w;
    return o;
}

MantaOut BlackVS(MeshVertex v)
{
    return Transform(v, 0.0);
}

// The mesh's body centre (file units): the mesh sits off its origin for the opening scene.
static const float3 BodyCentre = float3(-3.0, 0.0, 3.5);

// In the canyon the followers ("ampl2" above 0) swim hundreds of units off, at a third of the
// lead's scale; grown about their own centre they read as mantas the eye can follow out of the
// haze and over the camera.
MantaOut HitVS(MeshVertex v)
{
    MeshVertex grown = v;
    grown.pos.xyz = BodyCentre + (v.pos.xyz - BodyCentre) * (1.0 + ampl2 * 10.0);
    return Transform(grown, wingOffset);
}

float Fog(float depth)
{
    return saturate((depth - fogPos.x) / max(fogPos.y - fogPos.x, 1.0)) * fogColor.a;
}

float4 BlackPS(MantaOut i) : COLOR
{
    float3 n = normalize(mul(i.normal, (float3x3)MatrixRot) + 1e-5);
    float3 c = vAmbient.rgb + vDiffuse.rgb * saturate(dot(n, SunDir));
    return float4(lerp(c, fogColor.rgb, Fog(i.depth)), 1.0);
}

float4 HitPS(MantaOut i) : COLOR
{
    float3 toEye = normalize(-vecEye.xyz - i.world + 1e-5);
    // The body is thin and drawn from both sides: the side seen is the one facing the eye, so
    // from above the back shows and from below the belly, whichever way the mesh's normals run.
    float3 n = normalize(i.normal + 1e-5);
    n = dot(n, toEye) < 0.0 ? -n : n;
    float grown = lerp(0.2, 1.0, saturate((fTime - growOffset) * growSpeed * 25.0));
    float diffuse = saturate(dot(n, SunDir)) * 0.8 + 0.2;
    float highlight = pow(saturate(dot(reflect(-SunDir, n), toEye)), 24.0);
    float3 detail = lerp(float3(1.0, 1.0, 1.0), tex2D(BaseSampler, i.tc).rgb, 0.3);
    // A dark back that the caustics play over, a pale belly; the outline glows faintly, so the
    // shape stands against the rock and the water alike.
    float back = saturate(n.y * 2.0 + 0.5);
    float3 skin = lerp(float3(0.75, 0.85, 0.95), float3(0.22, 0.26, 0.32), back);
    float3 caustics = tex2D(CausticsSampler, i.world.xz * 0.004 + i.tc * 0.2).rgb * saturate(n.y + 0.3);
    float rim = pow(1.0 - saturate(dot(n, toEye)), 6.0);
    float3 c = vAmbient.rgb + vDiffuse.rgb * skin * detail * diffuse * grown * 1.4 + caustics * lerp(0.55, 0.22, back) + vSpecular.rgb * highlight * 0.35;
    // "ampl2" sets the followers apart from the lead: darker, so that far off against the
    // lit water they still read as manta shapes rather than melting into the haze.
    c *= ampl.rgb * saturate(1.0 - ampl2 * 1.5);
    c += float3(0.3, 0.5, 0.65) * rim * 0.4;
    float fog = Fog(i.depth) * 0.8;
    return float4(lerp(c, fogColor.rgb, fog), 1.0);
}

technique MantaBlack
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 BlackVS();
        PixelShader = compile ps_3_0 BlackPS();
    }
}

technique MantaHit
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 HitVS();
        PixelShader = compile ps_3_0 HitPS();
    }
}
