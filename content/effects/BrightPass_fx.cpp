// Post-processing: bright pass, 4x4 down-sample, separable 9-tap blur and the final combine with
// bloom, film grain and the show's fade/flash envelopes. Every pass draws a quad that is already
// in clip space.

float4x4 matWorldViewProj;
float fTime = 0.0;

float4 tcDownSampleOffsets[16];
float HBloomWeights[9];
float HBloomOffsets[9];
float VBloomWeights[9];
float VBloomOffsets[9];

float Intensity = 0.0;
float GlobalAmplitudeMul = 1.0;
float GlobalAmplitudeAdd = 0.0;
float4 NoiseAmpl = float4(1.0, 1.0, 1.0, 1.0);
float4 trans = float4(0.0, 0.0, 0.0, 0.0);

// Bright-pass curve: knee centred on the threshold so highlights bloom without a hard edge.
static const float BloomThreshold = 0.55;
static const float BloomKnee = 0.3;
static const float BloomStrength = 0.9;
static const float GrainStrength = 0.045;

texture texScene;
texture texBloom;
texture texNoise;
texture GradientRandomTexture;

sampler2D SceneSampler = sampler_state { Texture = <texScene>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
sampler2D BloomSampler = sampler_state { Texture = <texBloom>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
sampler2D NoiseSampler = sampler_state { Texture = <texNoise>; MinFilter = Point; MagFilter = Point; MipFilter = None; AddressU = Wrap; AddressV = Wrap; };
sampler2D GradeSampler = sampler_state { Texture = <GradientRandomTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Wrap; AddressV = Clamp; };

struct QuadVertex
{
    float4 pos : POSITION;
    float4 tc : TEXCOORD0;
};

struct QuadOut
{
    float4 pos : POSITION;
    float2 tc : TEXCOORD0;
};

QuadOut QuadVS(QuadVertex v)
{
    QuadOut o;
    o.pos = v.pos;
    o.tc = v.tc.xy;
    return o;
}

QuadOut BrightVS(QuadVertex v)
{
    QuadOut o;
    o.pos = mul(v.pos, matWorldViewProj);
    o.tc = v.tc.xy;
    return o;
}

float Luminance(float3 c)
{
    return dot(c, float3(0.2126, 0.7152, 0.0722));
}

float4 BrightPS(QuadOut i) : COLOR
{
    float3 c = max(tex2D(SceneSampler, i.tc).rgb, 0.0);
    float l = Luminance(c);
    float soft = clamp(l - BloomThreshold + BloomKnee, 0.0, 2.0 * BloomKnee);
    soft = soft * soft / (4.0 * BloomKnee + 1e-4);
    float weight = max(soft, l - BloomThreshold) / max(l, 1e-4);
    return float4(c * weight, 1.0);
}

float4 DownSamplePS(QuadOut i) : COLOR
{
    float3 sum = 0.0;
    for (int k = 0; k < 16; k++)
        sum += tex2D(SceneSampler, i.tc + tcDownSampleOffsets[k].xy).rgb;
    return float4(sum * (1.0 / 16.0), 1.0);
}

float4 BlurHorPS(QuadOut i) : COLOR
{
    float3 sum = 0.0;
    for (int k = 0; k < 9; k++)
        sum += HBloomWeights[k] * tex2D(SceneSampler, i.tc + float2(HBloomOffsets[k], 0.0)).rgb;
    return float4(sum, 1.0);
}

float4 BlurVerPS(QuadOut i) : COLOR
{
    float3 sum = 0.0;
    for (int k = 0; k < 9; k++)
        sum += VBloomWeights[k] * tex2D(SceneSampler, i.tc + float2(0.0, VBloomOffsets[k])).rgb;
    return float4(sum, 1.0);
}

// Rolls values above 0.8 off smoothly instead of clipping them, so bloom-boosted highlights keep
// some colour.
float3 Shoulder(float3 c)
{
    float3 over = max(c - 0.8, 0.0);
    return min(c, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));
}

float4 PostProcessPS(QuadOut i) : COLOR
{
    float pulse = saturate(Intensity / 3.0);
    float3 scene = tex2D(SceneSampler, i.tc).rgb;
    float3 bloom = tex2D(BloomSampler, i.tc).rgb;
    float3 c = scene * (1.0 + 0.04 * pulse) + bloom * BloomStrength * (1.0 + 0.3 * pulse);

    // A slow grade and vignette keep the frame from looking flat.
    float2 centred = i.tc - 0.5;
    float vignette = 1.0 - 0.55 * dot(centred, centred);
    float3 grade = tex2D(GradeSampler, float2(i.tc.x * 0.25 + fTime * 0.002, 0.5)).rgb;
    c *= vignette * lerp(float3(1.0, 1.0, 1.0), grade * 1.6 + 0.2, 0.06);
    c = Shoulder(c);

    // Grain: noise texels roughly one per pixel, jumping to a fresh place every frame.
    float grain = tex2D(NoiseSampler, i.tc * float2(1.0, 0.75) + trans.xy).r - 0.5;
    c += grain * GrainStrength * NoiseAmpl.rgb * (0.35 + 0.65 * sqrt(saturate(Luminance(c))));

    c = c * GlobalAmplitudeMul + GlobalAmplitudeAdd;

    // Sub-LSB dither so the dark gradients of the sky do not band on 8-bit output.
    float dither = tex2D(NoiseSampler, i.tc * float2(1.0, 0.75) + trans.yx + 0.37).r - 0.5;
    return float4(saturate(c + dither / 255.0), 1.0);
}

technique BrightPass
{
    pass P0
    {
        CullMode = None; ZEnable = false; ZWriteEnable = false; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 BrightVS();
        PixelShader = compile ps_3_0 BrightPS();
    }
}

technique DownSample
{
    pass P0
    {
        CullMode = None; ZEnable = false; ZWriteEnable = false; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 DownSamplePS();
    }
}

technique BlurHor
{
    pass P0
    {
        CullMode = None; ZEnable = false; ZWriteEnable = false; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 BlurHorPS();
    }
}

technique BlurVer
{
    pass P0
    {
        CullMode = None; ZEnable = false; ZWriteEnable = false; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 BlurVerPS();
    }
}

technique PostProcess1
{
    pass P0
    {
        CullMode = None; ZEnable = false; ZWriteEnable = false; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 PostProcessPS();
    }
}
