// Thin lines along paths: a flat colour, brighter where the line comes close to the camera and
// fading with distance so the far ends melt into the dark.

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
    o.fade = saturate(600.0 / max(o.pos.w, 1.0));
    return o;
}

float4 LinePS(LineOut i) : COLOR
{
    return float4(vDiffuse.rgb * (0.35 + 0.65 * i.fade), vDiffuse.a);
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
