// Fixed-function replacement
#define STAGES 7
#ifdef NO_SPECULAR
#define SPECULAR_POWER 0
#else
#define SPECULAR_POWER 16.0f
#endif

struct TexTraf {
    int iSource;
    int iTrafType;
    float4x4 matTraf;
};
struct MaterialColours {
    float4 Diffuse; float4 Ambient; float4 Specular; float4 Emissive;
    float Power;
};

uniform TexTraf textrafs[STAGES];
int iTexTrafNum = 0;
MaterialColours Material = { {1, 1, 1, 1}, {0.2, 0.2, 0.2, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, SPECULAR_POWER };
float4x4 matWorldViewProj : WORLDVIEWPROJECTION;
float3 lightDir[8] < string UIName = "Light directions"; >;
bool bLighting = true;
static float hidden = 3;
half fogStart = -1.5e1, fogEnd = .5;
texture tex0 < string ResourceName = "a.png"; >;
sampler2D sampler0 = sampler_state { Texture = <tex0>; MinFilter = Linear; };

float4 Transform(float4 p : POSITION) : POSITION
{
    return mul(p, matWorldViewProj);
}

technique DX9FixedFuncReplacementEffect
{
    pass P0 { VertexShader = compile vs_2_0 Transform(); Lighting = TRUE; }
    pass P1 { }
}
technique DX9FixedFuncReplacementEffectNoLs { pass P0 { } }
