// Video feedback: draws the previous frame back over the picture, slightly zoomed and turned,
// so bright shapes leave fading trails.

float fTime = 0.0;
float4 feedback = float4(0.92, 1.01, 0.003, 0.0); // decay, zoom, turn per frame

texture BaseTexture;

sampler2D FrameSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };

struct QuadVertex
{
    float4 pos : POSITION;
    float4 tc : TEXCOORD0;
};

struct FeedbackOut
{
    float4 pos : POSITION;
    float2 tc : TEXCOORD0;
};

FeedbackOut FeedbackVS(QuadVertex v)
{
    FeedbackOut o;
    o.pos = v.pos;
    float s = sin(feedback.z + sin(fTime * 0.1) * 0.001);
    float c = cos(feedback.z);
    float2 d = (v.tc.xy - 0.5) / feedback.y;
    o.tc = float2(c * d.x - s * d.y, s * d.x + c * d.y) + 0.5;
    return o;
}

float4 FeedbackPS(FeedbackOut i) : COLOR
{
    return float4(tex2D(FrameSampler, i.tc).rgb, feedback.x);
}

technique Feedback
{
    pass P0
    {
        CullMode = None; ZEnable = false; ZWriteEnable = false;
        AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = One; BlendOp = Add;
        VertexShader = compile vs_3_0 FeedbackVS();
        PixelShader = compile ps_3_0 FeedbackPS();
    }
}
