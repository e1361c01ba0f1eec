// Depth-as-colour writer for a light's shadow target: draws a mesh from the light's point of
// view and stores its normalised distance, ready for a shadow lookup.

float4x4 WorldViewProj;
float4 depthRange = float4(0.1, 3000.0, 0.0, 0.0);

struct MeshVertex
{
    float4 pos : POSITION;
};

struct DepthOut
{
    float4 pos : POSITION;
    float depth : TEXCOORD0;
};

DepthOut DepthVS(MeshVertex v)
{
    DepthOut o;
    o.pos = mul(v.pos, WorldViewProj);
    o.depth = (o.pos.w - depthRange.x) / (depthRange.y - depthRange.x);
    return o;
}

float4 DepthPS(DepthOut i) : COLOR
{
    float d = saturate(i.depth);
    // Split across two channels so an 8-bit target keeps some precision.
    float hi = floor(d * 255.0) / 255.0;
    return float4(hi, (d - hi) * 255.0, 0.0, 1.0);
}

technique ShadowDepth
{
    pass P0
    {
        CullMode = None; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; AlphaBlendEnable = false;
        VertexShader = compile vs_3_0 DepthVS();
        PixelShader = compile ps_3_0 DepthPS();
    }
}
