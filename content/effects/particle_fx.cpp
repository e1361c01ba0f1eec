// Camera-facing particles. The CPU writes every corner already placed in world space; the
// vertex carries the corner number, two per-particle random numbers (seed, spread) and the
// scene's two free parameters, which the techniques read as:
//   Blend / Refl / Combine*  : A = brightness
//   BlendFog                 : A = brightness, faded into fogColor with distance
//   Cloud / Cloud2           : A = shading variation, B = fade (0..1)
//   Cloud3 (leaves)          : A = position in the colour gradient, B = opacity

float4x4 ViewProj;
float fTime = 0.0;
float4 amplitude = float4(1.0, 1.0, 1.0, 1.0);
float fogStart = 100000.0;
float fogEnd = 200000.0;
float4 fogColor = float4(0.0, 0.0, 0.0, 0.0);
// x: contrast of the cloud shading, y: depth of the twinkle.
float4 hack = float4(0.35, 0.1, 0.0, 0.0);
// The quad is cut down to the part of the sprite that can show, and its texture coordinates
// with it: x, y its width and height as fractions of the particle's square; z 1 where the shader
// turns the sprite inside its quad, 0 where the quad comes already turned with the sprite.
float4 spriteQuad = float4(1.0, 1.0, 1.0, 0.0);

texture BaseTexture;
texture GradientTexture;

sampler2D BaseSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Clamp; AddressV = Clamp; };
sampler2D GradientSampler = sampler_state { Texture = <GradientTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };

struct ParticleVertex
{
    float4 pos : POSITION;     // world-space corner, w = corner number 0..3
    float4 data : TEXCOORD0;   // seed, spread, param A, param B
};

struct ParticleOut
{
    float4 pos : POSITION;
    float2 uv : TEXCOORD0;
    float4 data : TEXCOORD1;   // seed, spread, param A, param B
    float fog : TEXCOORD2;     // 0 near .. 1 at fogEnd
};

// Corners 0..3 are right-top, left-top, right-bottom, left-bottom.
float2 CornerUV(float corner)
{
    float2 full = float2(fmod(corner + 1.0, 2.0), corner >= 2.0 ? 1.0 : 0.0);
    return (full - 0.5) * spriteQuad.xy + 0.5;
}

// Turns the sprite's texture about its centre so that identical puffs do not line up.
float2 Spin(float2 uv, float angle)
{
    float s = sin(angle);
    float c = cos(angle);
    float2 d = uv - 0.5;
    return float2(c * d.x - s * d.y, s * d.x + c * d.y) + 0.5;
}

ParticleOut Project(ParticleVertex v, float spin)
{
    ParticleOut o;
    o.pos = mul(float4(v.pos.xyz, 1.0), ViewProj);
    o.uv = Spin(CornerUV(v.pos.w), spin);
    o.data = v.data;
    o.fog = saturate((o.pos.w - fogStart) / max(fogEnd - fogStart, 1.0));
    return o;
}

ParticleOut SpriteVS(ParticleVertex v)
{
    return Project(v, 0.0);
}

ParticleOut SpinVS(ParticleVertex v) { return Project(v, spriteQuad.z * (v.data.x + fTime * v.data.y)); }

float Twinkle(float4 data)
{
    return 1.0 - hack.y + hack.y * 2.0 * sin(fTime * (2.0 + 3.0 * abs(data.y)) + data.x);
}

// Works for both white sprites with an alpha mask and grey sprites without alpha.
float Coverage(float4 texel)
{
    return texel.a * max(texel.r, max(texel.g, texel.b));
}

float4 BlendPS(ParticleOut i) : COLOR
{
    float4 t = tex2D(BaseSampler, i.uv);
    float k = i.data.z * Twinkle(i.data) * (1.0 - i.fog) * amplitude.a * t.a;
    return float4(t.rgb * amplitude.rgb * k, 1.0);
}

float4 ReflPS(ParticleOut i) : COLOR
{
    float4 c = BlendPS(i);
    return float4(c.rgb * 0.55, 1.0);
}

float4 BlendFogPS(ParticleOut i) : COLOR
{
    float4 t = tex2D(BaseSampler, i.uv);
    float a = saturate(Coverage(t) * i.data.z * amplitude.a * Twinkle(i.data));
    float3 c = lerp(t.rgb * amplitude.rgb, fogColor.rgb, i.fog * fogColor.a);
    return float4(c, a * (1.0 - i.fog));
}

struct CloudOut {
    float4 pos : POSITION;
    float2 uv : TEXCOORD0;
    float4 base : TEXCOORD1;   // rgb: colour where the texel is black; a: opacity of a full texel
    float3 scale : TEXCOORD2;  // what a white texel adds to the colour
};

// Everything of the cloud's colour but the texel is affine in the corner's values (the light in
// the texture's v, the fade and fog per particle and corner), so the vertices work it out and the
// interpolation hands each pixel the same numbers.
CloudOut CloudVS(ParticleVertex v)
{
    ParticleOut p = SpinVS(v);
    CloudOut o;
    o.pos = p.pos;
    o.uv = p.uv;
    // Moonlight from above: tops of the puffs brighter, bellies in shade.
    float light = lerp(1.0 + hack.x, 1.0 - hack.x, p.uv.y) * (0.85 + 0.3 * p.data.z);
    // Moonlit, not sunlit: the puffs stay well below white so the night keeps its depth.
    o.base = float4(amplitude.rgb * light * 0.45, saturate(p.data.w) * 0.6 * amplitude.a * (1.0 - p.fog));
    o.scale = amplitude.rgb * light * 0.15;
    return o;
}

float4 CloudPS(CloudOut i) : COLOR
{
    float4 t = tex2D(BaseSampler, i.uv);
    return float4(i.base.rgb + i.scale * t.rgb, Coverage(t) * i.base.a);
}

float4 Cloud2PS(ParticleOut i) : COLOR
{
    float4 t = tex2D(BaseSampler, i.uv);
    float k = Coverage(t) * saturate(i.data.w) * 0.35 * (1.0 - i.fog);
    return float4(amplitude.rgb * (0.8 + 0.4 * i.data.z) * k, 1.0);
}

struct LeafOut {
    float4 pos : POSITION;
    float2 uv : TEXCOORD0;
    float4 tint : TEXCOORD1;  // rgb: the leaf's colour; a: opacity of a full texel
};

// A leaf's colour is one place in the gradient for the whole leaf, so the vertices look it up
// (at the top level, as a lookup at one place in a pixel shader does) rather than every pixel.
LeafOut LeafVS(ParticleVertex v)
{
    ParticleOut p = SpinVS(v);
    LeafOut o;
    o.pos = p.pos;
    o.uv = p.uv;
    float3 tint = tex2Dlod(GradientSampler, float4(saturate(p.data.z), 0.5, 0.0, 0.0)).rgb;
    o.tint = float4(tint * amplitude.rgb * 1.4, saturate(p.data.w) * amplitude.a * (1.0 - p.fog));
    return o;
}

float4 LeafPS(LeafOut i) : COLOR
{
    float4 t = tex2D(BaseSampler, i.uv);
    return float4(t.rgb * i.tint.rgb, t.a * i.tint.a);
}

float4 CombinePS(ParticleOut i) : COLOR
{
    float4 t = tex2D(BaseSampler, i.uv);
    float twinkle = Twinkle(i.data) * (1.0 + 2.0 * hack.y * sin(fTime * 5.0 + i.data.x * 7.0));
    float k = i.data.z * twinkle * (1.0 - i.fog) * amplitude.a;
    return float4(t.rgb * t.a * amplitude.rgb * k * 1.5, 1.0);
}

float4 CombineReflPS(ParticleOut i) : COLOR
{
    float4 c = CombinePS(i);
    return float4(c.rgb * 0.5, 1.0);
}

technique ParticlesBlend
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = false; ZFunc = LessEqual;
        AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; BlendOp = Add;
        VertexShader = compile vs_3_0 SpriteVS();
        PixelShader = compile ps_3_0 BlendPS();
    }
}

technique ParticlesRefl
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = false; ZFunc = LessEqual;
        AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; BlendOp = Add;
        VertexShader = compile vs_3_0 SpriteVS();
        PixelShader = compile ps_3_0 ReflPS();
    }
}

technique ParticlesBlendFog
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = false; ZFunc = LessEqual;
        AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; BlendOp = Add;
        VertexShader = compile vs_3_0 SpinVS();
        PixelShader = compile ps_3_0 BlendFogPS();
    }
}

technique ParticlesCloud
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = false; ZFunc = LessEqual;
        AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; BlendOp = Add;
        VertexShader = compile vs_3_0 CloudVS();
        PixelShader = compile ps_3_0 CloudPS();
    }
}

technique ParticlesCloud2
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = false; ZFunc = LessEqual;
        AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; BlendOp = Add;
        VertexShader = compile vs_3_0 SpinVS();
        PixelShader = compile ps_3_0 Cloud2PS();
    }
}

technique ParticlesCloud3
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = false; ZFunc = LessEqual;
        AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; BlendOp = Add;
        AlphaTestEnable = true; AlphaFunc = Greater; AlphaRef = 8;
        VertexShader = compile vs_3_0 LeafVS();
        PixelShader = compile ps_3_0 LeafPS();
    }
}

technique ParticlesCombine
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = false; ZFunc = LessEqual;
        AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; BlendOp = Add;
        VertexShader = compile vs_3_0 SpriteVS();
        PixelShader = compile ps_3_0 CombinePS();
    }
}

technique ParticlesCombineRefl
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = false; ZFunc = LessEqual;
        AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; BlendOp = Add;
        VertexShader = compile vs_3_0 SpriteVS();
        PixelShader = compile ps_3_0 CombineReflPS();
    }
}
