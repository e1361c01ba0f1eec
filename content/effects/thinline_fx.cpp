// Thin lines along paths: a faint flat colour added to the picture, brighter where the line
// comes close to the camera and fading with distance, and towards the far ends of lines that
// wander a long way from where they start, so many lines together stay a soft veil of threads.

float4x4 WorldMatrix;
float4x4 WorldViewProj;
float4 vDiffuse = float4(0.4745098, 0.5647059, 1.0, 1.0);

struct LineVertex
{
    float4 pos : POSITION;
};

struct LineOut
{
    float4 pos : POSITION;
    float fade : TEXCOORD0;
};

LineOut LineVS(LineVertex v)
{
    LineOut o;
    o.pos = mul(float4(v.pos.xyz, 1.0), WorldViewProj);
    float reach = length(v.pos.xyz) / 500.0;
    o.fade = saturate(600.0 / max(o.pos.w, 1.0)) * exp(-reach * reach);
    return o;
}

float4 LinePS(LineOut i) : COLOR
{
    return float4(vDiffuse.rgb * (0.05 + 0.6 * i.fade), vDiffuse.a);
}

technique ThinLine
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = false; ZFunc = LessEqual;
        AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = One; BlendOp = Add;
        VertexShader = compile vs_3_0 LineVS();
        PixelShader = compile ps_3_0 LinePS();
    }
}
