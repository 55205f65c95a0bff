/*
 * Drives an ID3DXEffect from source text to a finished pass, checking at each stage the values,
 * handles and result codes that a caller gets back. The fixture compiles kSource into a new effect
 * before each test, so a value set in one test is not seen in the next. Declarations and defaults
 * are checked first, then setting and reading back, then the technique and pass sequence with its
 * call log, and last the preprocessor and error text. Parameters are mostly addressed by path
 * strings such as "textrafs[3].iSource", which are accepted in place of handles.
 */
#include "platform/d3dx9/d3dx9effect.h"
#include "platform/d3dx9/policy.h"

#include "mesh_fixture.h"

#include <cstring>
#include <string>

namespace {

// The shape of the fixed-function replacement effect: per-stage texture transforms in an array
// of structures, a material structure, counts, a texture with its sampler, and two techniques.
const char kSource[] = R"(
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
)";

class D3dxEffect : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        Com<ID3DXBuffer> errors;
        // sizeof counts the literal's terminating null, so that byte is handed over as part of the
        // source too. A failed ASSERT here keeps the test body from running, and the compiler's
        // message, if there is one, is printed with it.
        ASSERT_EQ(D3DXCreateEffect(device_, kSource, sizeof kSource, nullptr, nullptr, 0, nullptr,
                                   effect_.out(), errors.out()),
                  D3D_OK)
            << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
    }
    void TearDown() override {
        // Released before the base class tears down; left to the member's destructor, the effect
        // would outlive DeviceTest::TearDown.
        effect_.reset();
        DeviceTest::TearDown();
    }
    Com<ID3DXEffect> effect_;
};

// Compiles a piece of source for its result code alone: the effect is dropped on return. With
// `errors` given, it receives the message text, or an empty string when no buffer came back, so a
// caller can search it either way. The length passed leaves out the terminating null, unlike the
// fixture's.
HRESULT Compile(IDirect3DDevice9* device, const std::string& source, std::string* errors = nullptr,
                const D3DXMACRO* defines = nullptr) {
    Com<ID3DXEffect> effect;
    Com<ID3DXBuffer> buffer;
    const HRESULT hr = D3DXCreateEffect(device, source.data(), static_cast<UINT>(source.size()), defines,
                                        nullptr, 0, nullptr, effect.out(), buffer.out());
    if (errors) *errors = buffer ? static_cast<const char*>(buffer->GetBufferPointer()) : "";
    return hr;
}

} // namespace

TEST_F(D3dxEffect, DeclarationsBecomeParameters) {
    D3DXEFFECT_DESC desc{};
    effect_->GetDesc(&desc);
    // Each declarator counts, not each statement: fogStart and fogEnd share a line but are two of
    // the ten, and the texture and its sampler are one each. The annotations on lightDir and tex0
    // are not in the count.
    EXPECT_EQ(desc.Parameters, 10u); // the static variable is not a parameter
    EXPECT_EQ(desc.Techniques, 2u);

    D3DXPARAMETER_DESC p{};
    ASSERT_EQ(effect_->GetParameterDesc("textrafs", &p), D3D_OK);
    EXPECT_EQ(p.Class, D3DXPC_STRUCT);
    EXPECT_EQ(p.Elements, 7u);
    EXPECT_EQ(p.StructMembers, 3u);
    EXPECT_EQ(p.Bytes, 7u * (4 + 4 + 64));
    ASSERT_EQ(effect_->GetParameterDesc("textrafs[6].matTraf", &p), D3D_OK);
    EXPECT_EQ(p.Class, D3DXPC_MATRIX_COLUMNS);
    EXPECT_EQ(p.Rows, 4u);
    EXPECT_STREQ(p.Name, "matTraf");
    ASSERT_EQ(effect_->GetParameterDesc("Material", &p), D3D_OK);
    EXPECT_EQ(p.Bytes, 68u); // the size of D3DMATERIAL9
    ASSERT_EQ(effect_->GetParameterDesc("tex0", &p), D3D_OK);
    EXPECT_EQ(p.Type, D3DXPT_TEXTURE);
    ASSERT_EQ(effect_->GetParameterDesc("lightDir[2]", &p), D3D_OK);
    EXPECT_EQ(p.Columns, 3u);
    EXPECT_EQ(effect_->GetParameterDesc("hidden", &p), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect_->GetParameterDesc("textrafs[7]", &p), D3DERR_INVALIDCALL);

    // Handles by name, by element and member, by semantic: all the same parameter.
    const D3DXHANDLE byName = effect_->GetParameterByName(nullptr, "textrafs[3].iSource");
    const D3DXHANDLE element =
        effect_->GetParameterElement(effect_->GetParameterByName(nullptr, "textrafs"), 3);
    // Checked first because the comparisons below would also hold between two nulls.
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(effect_->GetParameterByName(element, "iSource"), byName);
    EXPECT_EQ(effect_->GetParameter(element, 0), byName);
    // The source spells the semantic in capitals, so the match must ignore case. The handle that
    // comes back can itself be read as the parameter's name.
    EXPECT_STREQ(effect_->GetParameterBySemantic(nullptr, "WorldViewProjection"), "matWorldViewProj");
    EXPECT_EQ(effect_->GetParameterByName(nullptr, "nothing"), nullptr);

    // Defaults from the initialisers.
    INT n = 7;
    ASSERT_EQ(effect_->GetInt("iTexTrafNum", &n), D3D_OK);
    EXPECT_EQ(n, 0);
    BOOL lighting = FALSE;
    effect_->GetBool("bLighting", &lighting);
    EXPECT_TRUE(lighting);
    float f = 0;
    effect_->GetFloat("Material.Power", &f);
    EXPECT_EQ(f, 16.f);
    // Reading a vector as one float gives its first component, here the red 0.2 of {0.2, 0.2, 0.2,
    // 1}.
    effect_->GetFloat("Material.Ambient", &f);
    EXPECT_FLOAT_EQ(f, 0.2f);
    effect_->GetFloat("fogStart", &f);
    EXPECT_EQ(f, -15.f);
    effect_->GetFloat("fogEnd", &f);
    EXPECT_EQ(f, 0.5f);
}

TEST_F(D3dxEffect, ValuesRoundTripWithTheirTypes) {
    for (int stage = 0; stage < 7; ++stage) {
        const std::string base = "textrafs[" + std::to_string(stage) + "]";
        ASSERT_EQ(effect_->SetInt((base + ".iSource").c_str(), stage), D3D_OK);
        ASSERT_EQ(effect_->SetInt((base + ".iTrafType").c_str(), 3), D3D_OK);
    }
    INT n = 0;
    effect_->GetInt("textrafs[5].iSource", &n);
    EXPECT_EQ(n, 5);

    D3DXMATRIX m, back;
    D3DXMatrixTranslation(&m, 1, 2, 3);
    // A translation by (1, 2, 3) has its 1 in _41. Setting it transposed and reading it plainly
    // moves that 1 to _14 and leaves _41 zero; reading it transposed as well undoes the swap and
    // gives m again.
    ASSERT_EQ(effect_->SetMatrixTranspose("textrafs[2].matTraf", &m), D3D_OK);
    ASSERT_EQ(effect_->GetMatrix("textrafs[2].matTraf", &back), D3D_OK);
    EXPECT_EQ(back._14, 1.f); // stored transposed
    EXPECT_EQ(back._41, 0.f);
    ASSERT_EQ(effect_->GetMatrixTranspose("textrafs[2].matTraf", &back), D3D_OK);
    EXPECT_EQ(back, m);
    EXPECT_EQ(effect_->SetMatrix("iTexTrafNum", &m), D3DERR_INVALIDCALL);

    // The material arrives as the 68 bytes of D3DMATERIAL9.
    const D3DMATERIAL9 material{
        {0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, 32.f};
    ASSERT_EQ(effect_->SetValue("Material", &material, sizeof material), D3D_OK);
    D3DMATERIAL9 read{};
    ASSERT_EQ(effect_->GetValue("Material", &read, sizeof read), D3D_OK);
    EXPECT_EQ(std::memcmp(&read, &material, sizeof read), 0);
    float power = 0;
    effect_->GetFloat("Material.Power", &power);
    EXPECT_EQ(power, 32.f);
    char tooLarge[72] = {};
    EXPECT_EQ(effect_->SetValue("Material", tooLarge, sizeof tooLarge), D3DERR_INVALIDCALL);

    // Conversions between the scalar types, vectors, arrays.
    ASSERT_EQ(effect_->SetFloat("iTexTrafNum", 4.75f), D3D_OK);
    effect_->GetInt("iTexTrafNum", &n);
    EXPECT_EQ(n, 4);
    ASSERT_EQ(effect_->SetInt("bLighting", 0), D3D_OK);
    BOOL b = TRUE;
    effect_->GetBool("bLighting", &b);
    EXPECT_FALSE(b);
    const D3DXVECTOR4 dir(1, 2, 3, 4);
    ASSERT_EQ(effect_->SetVector("lightDir[1]", &dir), D3D_OK);
    D3DXVECTOR4 got;
    effect_->GetVector("lightDir[1]", &got);
    EXPECT_EQ(got, D3DXVECTOR4(1, 2, 3, 0)); // three components are stored
    float all[24] = {};
    // The array is packed three floats to an element, 8 x 3 = 24 in all, so lightDir[1] fills
    // indices 3 to 5 with 1, 2, 3.
    ASSERT_EQ(effect_->GetFloatArray("lightDir", all, 24), D3D_OK);
    EXPECT_EQ(all[3], 1.f);
    EXPECT_EQ(all[5], 3.f);
    EXPECT_EQ(effect_->SetInt("unknown", 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect_->SetInt("textrafs[1]", 1), D3DERR_INVALIDCALL); // a structure

    // Textures are held with a reference.
    Com<IDirect3DTexture9> texture;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.out(), nullptr),
              D3D_OK);
    ASSERT_EQ(effect_->SetTexture("tex0", texture.get()), D3D_OK);
    // AddRef returns the new count: the test's reference, the effect's and the one just added make
    // 3. The Release after it puts the count back.
    EXPECT_EQ(texture->AddRef(), 3u);
    texture->Release();
    IDirect3DBaseTexture9* held = nullptr;
    ASSERT_EQ(effect_->GetTexture("tex0", &held), D3D_OK);
    EXPECT_EQ(held, texture.get());
    // GetTexture hands out a reference of its own. Without this Release the count further down
    // would be 3, not 2.
    held->Release();
    EXPECT_EQ(effect_->SetTexture("bLighting", texture.get()), D3DERR_INVALIDCALL);
    effect_->SetTexture("tex0", nullptr);
    EXPECT_EQ(texture->AddRef(), 2u);
    texture->Release();
}

TEST_F(D3dxEffect, TechniquesValidateFromThePolicyAndPassesAreRecorded) {
    EXPECT_STREQ(effect_->GetCurrentTechnique(), "DX9FixedFuncReplacementEffect");
    D3DXTECHNIQUE_DESC t{};
    ASSERT_EQ(effect_->GetTechniqueDesc("DX9FixedFuncReplacementEffect", &t), D3D_OK);
    EXPECT_EQ(t.Passes, 2u);
    EXPECT_STREQ(effect_->GetTechnique(1), "DX9FixedFuncReplacementEffectNoLs");
    EXPECT_EQ(effect_->GetTechniqueByName("Other"), nullptr);

    EXPECT_EQ(effect_->ValidateTechnique("DX9FixedFuncReplacementEffect"), D3D_OK);
    // The validator decides by device and technique name, so one technique can be refused without
    // any change to the effect's source.
    platform::d3dx9::SetTechniqueValidator([&](IDirect3DDevice9* d, const std::string& name) {
        EXPECT_EQ(d, device_);
        return name == "DX9FixedFuncReplacementEffect" ? D3DERR_UNSUPPORTEDCOLOROPERATION : D3D_OK;
    });
    EXPECT_EQ(effect_->ValidateTechnique("DX9FixedFuncReplacementEffect"), D3DERR_UNSUPPORTEDCOLOROPERATION);
    EXPECT_EQ(effect_->ValidateTechnique(effect_->GetTechnique(1)), D3D_OK);
    D3DXHANDLE next = nullptr;
    // A null start searches from the first technique. That one is now refused, so the second is
    // returned; searching on from the second still succeeds but yields null, which marks the end.
    ASSERT_EQ(effect_->FindNextValidTechnique(nullptr, &next), D3D_OK);
    EXPECT_STREQ(next, "DX9FixedFuncReplacementEffectNoLs");
    ASSERT_EQ(effect_->FindNextValidTechnique(next, &next), D3D_OK);
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(effect_->SetTechnique("Other"), D3DERR_INVALIDCALL);

    platform::d3d9::EnableCallLog(true);
    ASSERT_EQ(effect_->SetTechnique("DX9FixedFuncReplacementEffect"), D3D_OK);
    UINT passes = 0;
    EXPECT_EQ(effect_->BeginPass(0), D3DERR_INVALIDCALL); // not begun
    ASSERT_EQ(effect_->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
    EXPECT_EQ(passes, 2u);
    EXPECT_EQ(effect_->Begin(&passes, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect_->SetTechnique("DX9FixedFuncReplacementEffectNoLs"), D3DERR_INVALIDCALL);
    // Passes need not run in order: pass 1 is opened without pass 0.
    ASSERT_EQ(effect_->BeginPass(1), D3D_OK);
    EXPECT_EQ(effect_->BeginPass(0), D3DERR_INVALIDCALL);
    effect_->CommitChanges();
    EXPECT_EQ(effect_->End(), D3DERR_INVALIDCALL); // a pass is open
    ASSERT_EQ(effect_->EndPass(), D3D_OK);
    ASSERT_EQ(effect_->End(), D3D_OK);
    effect_->OnLostDevice();
    effect_->OnResetDevice();
    // Refused calls are recorded too, in the order made: BeginPass(0) before Begin, the second
    // Begin, the change of technique, the nested BeginPass and the early End. Begin's number is
    // its flags, 1 for D3DXFX_DONOTSAVESTATE, not the pass count of 2.
    const std::vector<std::string> expected = {"SetTechnique(DX9FixedFuncReplacementEffect)",
                                               "BeginPass(0)",
                                               "Begin(1)",
                                               "Begin(0)",
                                               "SetTechnique(DX9FixedFuncReplacementEffectNoLs)",
                                               "BeginPass(1)",
                                               "BeginPass(0)",
                                               "CommitChanges()",
                                               "End()",
                                               "EndPass()",
                                               "End()",
                                               "OnLostDevice()",
                                               "OnResetDevice()"};
    EXPECT_EQ(platform::d3dx9::EffectCalls(effect_.get()), expected);
    platform::d3dx9::ClearEffectCalls(effect_.get());
    EXPECT_TRUE(platform::d3dx9::EffectCalls(effect_.get()).empty());
}

TEST_F(D3dxEffect, PreprocessorAndErrors) {
    // A null definition still defines the name, which is what #ifdef asks, so SPECULAR_POWER
    // becomes 0. The entry with a null name ends the list.
    const D3DXMACRO defines[] = {{"NO_SPECULAR", nullptr}, {nullptr, nullptr}};
    Com<ID3DXEffect> effect;
    ASSERT_EQ(D3DXCreateEffect(device_, kSource, sizeof kSource, defines, nullptr, 0, nullptr, effect.out(),
                               nullptr),
              D3D_OK);
    float power = 1;
    effect->GetFloat("Material.Power", &power);
    EXPECT_EQ(power, 0.f);

    // A is not defined, so the #if is false even though its second half names A, and the #elif
    // branch is compiled.
    EXPECT_EQ(Compile(device_, "#if defined(A) && A > 2\nint x;\n#elif 1\nfloat y;\n#endif\n"), D3D_OK);
    struct Bad {
        const char* source;
        const char* line;
    } bad[] = {
        {"float4 a;\nfloat4 b\n", "(2)"},
        {"#include \"other.fx\"\n", "(1)"},
        {"int a;\n\nunknown_t b;\n", "(3)"},
        {"struct S { int a; };\nS s[0];\n", "(2)"},
        {"technique T {\n pass P { \n", "(2)"},
        {"#ifdef X\nint a;\n", "missing #endif"},
        {"/* unterminated", "(1)"},
        {"float big[65536]; float more[2];", "too large"},
        {"texture many[70000];", "(1)"},
        {"int s = \"text", "(1)"},
    };
    for (const Bad& b : bad) {
        std::string errors;
        EXPECT_EQ(Compile(device_, b.source, &errors), E_FAIL) << b.source;
        EXPECT_NE(errors.find(b.line), std::string::npos) << b.source << " -> " << errors;
    }
    EXPECT_EQ(D3DXCreateEffect(nullptr, kSource, sizeof kSource, nullptr, nullptr, 0, nullptr, effect.out(),
                               nullptr),
              D3DERR_INVALIDCALL);
}
