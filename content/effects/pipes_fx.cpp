// Tubes swept along paths. Their vertices are already in world space and "WorldViewProj" is the
// whole transform; "WorldMatrix" is either that same matrix or the identity and carries nothing
// the shaders need. The camera sits at minus "vecEye"; "lightPos" is a direction (mirrored draws
// get a mirrored one).

float4x4 WorldMatrix;
float4x4 WorldViewProj;
float fTime = 0.0;
float4 lightPos = float4(0.0, 0.0, 1.0, 0.0);
float4 vecEye = float4(0.0, 0.0, 0.0, 1.0);
float4 vDiffuse = float4(0.3, 0.55, 1.0, 1.0);
float4 vAmbient = float4(0.1, 0.1, 0.15, 1.0);
float4 vSpecular = float4(1.0, 1.0, 1.0, 1.0);
float fogStart = 100000.0;
float fogEnd = 200000.0;
float4 fogColor = float4(0.0, 0.0, 0.0, 1.0);

struct PipeVertex
{
    float4 pos : POSITION;
    // Face normals of the generated tubes point towards the tube's axis; the shaders turn them
    // outwards. w: path parameter of the ring (parameter tubes only).
    float4 normal : NORMAL;
};

struct PipeOut
{
    float4 pos : POSITION;
    float3 normal : TEXCOORD0;
    float3 toEye : TEXCOORD1;
    float fog : TEXCOORD2;
    float along : TEXCOORD3;
};

PipeOut Sweep(float3 p, float3 n, float along)
{
    PipeOut o;
    o.pos = mul(float4(p, 1.0), WorldViewProj);
    o.normal = n;
    o.toEye = -vecEye.xyz - p;
    o.fog = saturate((o.pos.w - fogStart) / max(fogEnd - fogStart, 1.0));
    o.along = along;
    return o;
}

PipeOut PipeVS(PipeVertex v)
{
    return Sweep(v.pos.xyz, -v.normal.xyz, 0.0);
}

// Hair-thin tubes fall apart into dotted lines a few steps away; these grow with distance to
// about a pixel's width (at the usual fields of view and heights) and keep whole lines.
PipeOut ThinVS(PipeVertex v)
{
    float3 n = -normalize(v.normal.xyz + 1e-6);
    float depth = mul(float4(v.pos.xyz, 1.0), WorldViewProj).w;
    return Sweep(v.pos.xyz + n * max(0.0, depth * 0.0035 - 0.1), n, 0.0);
}

// The whole tube snakes sideways in waves that run along it, more widely towards its far end,
// with a slow swell pushed through it. Each tube's own shade ("vDiffuse".g) sets its phase, so
// the tubes do not move in step.
PipeOut WigglyVS(PipeVertex v)
{
    float3 n = -normalize(v.normal.xyz + 1e-6);
    float u = v.normal.w;
    float phase = vDiffuse.g * 13.0;
    float3 wave = float3(sin(u * 23.0 - fTime * 1.3 + phase), sin(u * 17.0 + fTime * 0.9 + phase * 1.7),
                         sin(u * 29.0 - fTime * 1.1 + phase * 2.3));
    float swell = pow(saturate(sin(u * 40.0 - fTime * 2.0)), 4.0) * 0.35;
    return Sweep(v.pos.xyz + wave * (1.5 + 6.0 * u) + n * swell, n, u);
}

struct Lighting
{
    float diffuse;
    float specular;
    float rim;
};

Lighting Light(PipeOut i)
{
    Lighting l;
    float3 n = normalize(i.normal + 1e-6);
    float3 e = normalize(i.toEye + 1e-6);
    float3 ld = normalize(lightPos.xyz + 1e-6);
    l.diffuse = saturate(dot(n, ld)) * 0.75 + 0.25;
    l.specular = pow(saturate(dot(reflect(-ld, n), e)), 32.0);
    l.rim = pow(1.0 - saturate(abs(dot(n, e))), 2.0);
    return l;
}

float4 SolidPS(PipeOut i) : COLOR
{
    Lighting l = Light(i);
    float3 c = vAmbient.rgb + vDiffuse.rgb * l.diffuse + vSpecular.rgb * l.specular * 0.6;
    c += vDiffuse.rgb * l.rim * 0.5 * vDiffuse.a;
    return float4(lerp(c, fogColor.rgb, i.fog), 1.0);
}

float4 BlackPS(PipeOut i) : COLOR
{
    Lighting l = Light(i);
    float3 c = vAmbient.rgb + vDiffuse.rgb * l.rim * 0.3 + vSpecular.rgb * l.specular;
    return float4(lerp(c, fogColor.rgb, i.fog), 1.0);
}

// The tubes glow magenta-red: each tube's own warm shade (red with more or less green) only
// moves its hue between crimson and pink.
float4 WigglyPS(PipeOut i) : COLOR
{
    Lighting l = Light(i);
    float pulse = pow(frac(i.along * 6.0 - fTime * 0.25), 12.0);
    float3 tint = float3(vDiffuse.r, vDiffuse.g * 0.08, 0.15 + vDiffuse.g * 0.45);
    float3 c = vAmbient.rgb + tint * (l.diffuse + l.rim * 0.8 + pulse * 1.5) + vSpecular.rgb * l.specular * 0.5;
    return float4(lerp(c, fogColor.rgb, i.fog), 1.0);
}

technique PipesSolidNormal
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 PipeVS();
        PixelShader = compile ps_3_0 SolidPS();
    }
}

technique PipesSolidNormalBlack
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 ThinVS();
        PixelShader = compile ps_3_0 BlackPS();
    }
}

technique PipesSolidNormalWiggly
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 WigglyVS();
        PixelShader = compile ps_3_0 WigglyPS();
    }
}
