#include "engine/render/resources.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/material.h"
#include "engine/scene/records/material_blob.h"
#include "engine/scene/texture_effects.h"
#include "platform/testing/seams.h"
#include "tests/engine/scene/texture_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using wq5test::TexturePtr;

class Materials : public wq5test::TextureTest {};

struct MaterialReleaser {
    void operator()(Material_* m) const {
        if (m) QVReleaseMaterial(&m);
    }
};
using MaterialPtr = std::unique_ptr<Material_, MaterialReleaser>;

struct RecordFreer {
    void operator()(MaterialRecord* r) const { FreeMaterialRecord(&r); }
};
using RecordPtr = std::unique_ptr<MaterialRecord, RecordFreer>;

char* Text(const char* s) {
    return CopyName(s).release();
}

// A record as a database would hold one: colours, layers with identity matrices and wrap modes.
MaterialRecord BaseRecord() {
    MaterialRecord r{};
    r.diffuse = {0.2f, 0.4f, 0.6f, 1.0f};
    r.ambient = {0.2f, 0.2f, 0.2f, 1.0f};
    r.specular = {1.0f, 1.0f, 1.0f, 1.0f};
    r.emissive = {0.0f, 0.0f, 0.0f, 1.0f};
    r.power = 20.0f;
    r.reflectionStrength = 1.0f;
    r.bumpStrength = 1.0f;
    r.transparency = 0.5f;
    for (int i = 0; i < kTextureLayerCount; ++i)
        r.layers[i] = IdentityTextureLayer(i == kFourthLayer ? 0 : 1);
    return r;
}

std::vector<BYTE> BlobOf(const MaterialRecord& r) {
    BYTE* blob = nullptr;
    DWORD size = 0;
    EXPECT_EQ(MaterialRecordToBlob(&r, &blob, &size), S_OK);
    std::vector<BYTE> bytes(blob, blob + size);
    delete[] blob;
    return bytes;
}

// Blob bytes through the material and back to a record.
RecordPtr ThroughMaterial(const std::vector<BYTE>& blob, Material_** kept = nullptr) {
    MaterialRecord* decoded = nullptr;
    EXPECT_EQ(MaterialRecordFromBlob(blob.data(), static_cast<DWORD>(blob.size()), &decoded), S_OK);
    if (!decoded) return nullptr;
    auto* material = new Material_(*decoded, nullptr);
    FreeMaterialRecord(&decoded);
    MaterialRecord* out = nullptr;
    EXPECT_EQ(GetMaterialRecord(material, &out), S_OK);
    if (kept)
        *kept = material;
    else
        material->Release();
    return RecordPtr(out);
}

TEST_F(Materials, BlobCornerCases) {
    struct Case {
        const char* what;
        std::function<void(MaterialRecord&)> change;
        std::function<void(std::vector<BYTE>&)> patch;
        std::function<void(const MaterialRecord&, const Material_&)> check;
    };
    const Case cases[] = {
        {"alpha mode 7 reads as 2", nullptr, [](std::vector<BYTE>& b) { b[49] = 7; },
         [](const MaterialRecord& r, const Material_& m) {
             EXPECT_EQ(r.alphaMode, 2);
             EXPECT_EQ(m.alphaMode, 2);
         }},
        {"bump name with bump from colour",
         [](MaterialRecord& r) {
             r.bumpTextureName = Text("bump.png");
             r.bumpFromColor = 1;
         },
         [](std::vector<BYTE>& b) {
             EXPECT_TRUE(b[37] & (kBlobHasBumpTexture >> 8)) << "the flag is written";
             EXPECT_EQ(std::string(b.begin() + 96, b.end()).find("bump.png"), std::string::npos)
                 << "the name is not";
         },
         [](const MaterialRecord& r, const Material_& m) {
             EXPECT_EQ(r.bumpTextureName, nullptr);
             EXPECT_EQ(r.bumpFromColor, 1);
             EXPECT_TRUE(m.flags & kMaterialBumpFromColor);
         }},
        {"power 0.5 becomes 5", [](MaterialRecord& r) { r.power = 0.5f; }, nullptr,
         [](const MaterialRecord& r, const Material_&) { EXPECT_EQ(r.power, 5.0f); }},
        {"power 0 stays", [](MaterialRecord& r) { r.power = 0.0f; }, nullptr,
         [](const MaterialRecord& r, const Material_&) { EXPECT_EQ(r.power, 0.0f); }},
        {"power -2 becomes 5", [](MaterialRecord& r) { r.power = -2.0f; }, nullptr,
         [](const MaterialRecord& r, const Material_&) { EXPECT_EQ(r.power, 5.0f); }},
        {"power 1 stays", [](MaterialRecord& r) { r.power = 1.0f; }, nullptr,
         [](const MaterialRecord& r, const Material_&) { EXPECT_EQ(r.power, 1.0f); }},
        {"projected colour layer and layer 3 share the header",
         [](MaterialRecord& r) {
             r.hasLayer[0] = r.hasLayer[3] = 1;
             r.layers[0].matrix._14 = 2.0f;
             r.layers[0].matrix._31 = 0.5f;
             r.layers[3].matrix._14 = 3.0f;
             r.layers[3].matrix._31 = 0.25f;
             r.layers[3].matrix._44 = 4.0f;
         },
         [](std::vector<BYTE>& b) { EXPECT_EQ(b[48], 1); },
         [](const MaterialRecord& r, const Material_& m) {
             const D3DMATRIX* both[] = {&r.layers[0].matrix, &m.Layer(kColorLayer)->matrix};
             for (const D3DMATRIX* layer : both) {
                 EXPECT_EQ(layer->_14, 3.0f);
                 EXPECT_EQ(layer->_31, 0.25f);
                 EXPECT_EQ(layer->_44, 4.0f);
             }
         }},
        {"effect indices the table lacks become 0",
         [](MaterialRecord& r) {
             r.hasLayer[0] = r.hasLayer[2] = 1;
             r.layers[0].effectOn = 1;
             r.layers[0].effectIndex = 3;
             r.layers[2].effectIndex = 2; // effect off
         },
         nullptr,
         [](const MaterialRecord& r, const Material_&) {
             EXPECT_EQ(r.layers[0].effectIndex, 0);
             EXPECT_EQ(r.layers[2].effectIndex, 0);
         }},
        {"a layer 1 under bump from colour is not kept",
         [](MaterialRecord& r) {
             r.hasLayer[1] = 1;
             r.bumpFromColor = 1;
             r.layers[1].matrix._11 = 7.0f;
         },
         nullptr,
         [](const MaterialRecord& r, const Material_& m) {
             EXPECT_EQ(m.Layer(kBumpLayer), nullptr);
             EXPECT_FALSE(m.flags & kMaterialLayer1);
             EXPECT_EQ(r.layers[1].matrix._11, 1.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MaterialRecord record = BaseRecord();
        if (c.change) c.change(record);
        std::vector<BYTE> blob = BlobOf(record);
        ClearMaterialRecord(&record);
        if (c.patch) c.patch(blob);
        Material_* material = nullptr;
        RecordPtr back = ThroughMaterial(blob, &material);
        ASSERT_TRUE(back);
        c.check(*back, *material);
        material->Release();
    }
}

TEST_F(Materials, RecordRoundTripThroughAMaterial) {
    MaterialRecord r = BaseRecord();
    r.name = Text("Marble");
    r.keepDiffuse = r.alphaTest = r.flag4 = r.additiveReflection = 1;
    r.layered = r.layeredModulate = r.flag200000 = r.flag400000 = 1;
    r.hasSettingsBlock = 1;
    for (int i = 0; i < kSettingsValueCount; ++i)
        r.settings[i] = 3 * i - 7;
    r.settingsExtra = 11;
    r.hasLayer[0] = r.hasLayer[3] = 1;
    r.layers[0].matrix._41 = 0.5f;
    r.layers[0].effectOn = 1;
    r.layers[0].effectIndex = kSpiralTexEffect;
    r.layers[0].effectParams[1] = 0.2f;
    r.layers[3].addressU = 3;
    r.transparencyOn = 1;
    r.transparency = 0.25f;
    r.diffuse.a = 0.5f;
    r.stateCleared = 1;
    r.extraFlag = 1;
    r.extraValue = -9;
    r.alphaMode = 1;
    auto* material = new Material_(r, nullptr);
    EXPECT_EQ(material->d3dMaterial.Diffuse.a, 1.0f) << "the diffuse-alpha switch is off";
    EXPECT_EQ(material->baseDiffuse.a, 0.5f);
    EXPECT_EQ(material->stateFlag, 0);
    ASSERT_NE(material->settingsBlock, nullptr);
    EXPECT_EQ(material->settingsBlock->extra, 11);
    RecordPtr back;
    {
        MaterialRecord* out = nullptr;
        ASSERT_EQ(GetMaterialRecord(material, &out), S_OK);
        back.reset(out);
    }
    BYTE equal = 0;
    MaterialRecordsEqual(&r, back.get(), &equal);
    EXPECT_EQ(equal, 1);
    EXPECT_EQ(back->layered, 1);
    EXPECT_EQ(back->flag400000, 1);
    EXPECT_EQ(back->stateCleared, 1);
    EXPECT_EQ(back->extraValue, -9);
    EXPECT_EQ(back->hasLayer[3], 1);
    EXPECT_EQ(back->layers[3].addressU, 3);
    // A clone is the same material.
    Material_* clone = material->Clone();
    EXPECT_TRUE(clone->IsEquivalent(*material, true));
    EXPECT_EQ(clone->d3dMaterial.Diffuse.a, material->d3dMaterial.Diffuse.a);
    EXPECT_NE(clone->Layer(kColorLayer), material->Layer(kColorLayer)) << "layers are the clone's own";
    clone->Release();

    // With the switch on, the diffuse alpha is kept.
    BYTE on = 1;
    ExchangeDiffuseAlphaSwitch(&on);
    auto* keeping = new Material_(r, nullptr);
    EXPECT_EQ(keeping->d3dMaterial.Diffuse.a, 0.5f);
    keeping->Release();
    material->Release();
    ClearMaterialRecord(&r);
}

TEST_F(Materials, ConstructorsAndDefaults) {
    Material_ plain(0.1f, 0.2f, 0.3f, 0.4f, 1);
    EXPECT_EQ(plain.flags, kMaterialFlag4);
    EXPECT_EQ(plain.d3dMaterial.Diffuse.b, 0.3f);
    EXPECT_EQ(plain.d3dMaterial.Specular.r, 0.0f);
    EXPECT_EQ(plain.transparency, 0.5f);
    EXPECT_EQ(plain.reflectionStrength, 1.0f);

    platform::testing::SetTicks(123456);
    Texture_* small = nullptr;
    const std::vector<BYTE> pixels(8 * 2 * 4, 0x80);
    ASSERT_EQ(CreateTextureFromPixels(pixels.data(), nullptr, 8, 2, nullptr, &small, nullptr), S_OK);
    TexturePtr texture(small);
    D3DMATERIAL9 colors = kDefaultMaterialColors;
    colors.Power = 0.25f;
    Material_ general(&colors, small, small, nullptr, 0, 0, 1, 0.5f, 2.0f, 1, 0);
    EXPECT_EQ(small->refCount, 3);
    EXPECT_EQ(general.creationTime, 123456u);
    EXPECT_EQ(general.flags, kMaterialAlphaTest | kMaterialLayer0 | kMaterialLayer2);
    EXPECT_EQ(general.d3dMaterial.Power, 5.0f);
    EXPECT_EQ(general.d3dMaterial.Diffuse.r, 1.0f) << "white under a colour texture";
    EXPECT_EQ(general.baseDiffuse.r, 0.5f);
    ASSERT_NE(general.Layer(kColorLayer), nullptr);
    EXPECT_EQ(general.Layer(kColorLayer)->pointFilter, 1) << "8 texels wide counts as small here";
    const D3DMATRIX& reflection = general.Layer(kReflectionLayer)->matrix;
    EXPECT_EQ(reflection._11, 0.5f);
    EXPECT_EQ(reflection._22, 0.5f);
    EXPECT_EQ(reflection._33, 1.0f);
    EXPECT_EQ(reflection._41, 0.25f);
    EXPECT_EQ(reflection._42, 0.25f);

    // A record with the same texture: 8 wide is not small for a record's layer.
    MaterialRecord r = BaseRecord();
    Material_ fromRecord(r, nullptr);
    EXPECT_EQ(fromRecord.Layer(kColorLayer), nullptr);

    // The default material of the engine.
    Material_* grey = engine->GetDefaultMaterial();
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->d3dMaterial.Diffuse.r, 0.5f);
    EXPECT_EQ(grey->d3dMaterial.Diffuse.a, 1.0f);
    EXPECT_EQ(engine->GetDefaultMaterial(), grey);
}

TEST_F(Materials, LoadingBlobsAndImagesByName) {
    files.write("Tex/Wood.png", wq5test::PngBytes(2, 1, {0xFF000000, 0xFFFFFFFF}));
    files.write("Tex/Height.png", wq5test::PngBytes(2, 2, {0xFF000010, 0xFF000020, 0xFF000030, 0xFF000040}));
    MaterialRecord r = BaseRecord();
    r.colorTextureName = Text("wood.png");
    r.bumpTextureName = Text("height.png");
    r.alphaTest = 1;
    std::vector<BYTE> blob = BlobOf(r);
    files.write("Mats/Wood.qpm", std::string(blob.begin(), blob.end()));
    files.write("Mats/Broken.qpm", "neither a blob nor an image");
    ClearMaterialRecord(&r);
    ASSERT_EQ(SetTextureSearchPaths("M:\\Tex", FALSE), S_OK);
    ASSERT_EQ(SetMaterialSearchPaths("M:\\Mats", FALSE), S_OK);

    Material_* raw = nullptr;
    ASSERT_EQ(LoadMaterialEx("wood.qpm", &raw, FALSE), S_OK);
    MaterialPtr wood(raw);
    ASSERT_NE(raw->colorTexture, nullptr);
    EXPECT_EQ(raw->d3dMaterial.Diffuse.r, 1.0f);
    ASSERT_NE(raw->bumpTexture, nullptr);
    Texture_* source = raw->GetBumpSource();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(wq5test::LevelDesc(raw->bumpTexture).Format, D3DFMT_V8U8);
    QVReleaseTexture(&source);
    // A 2 x 1 colour texture is small: its layer keeps texels sharp.
    ASSERT_NE(raw->Layer(kColorLayer), nullptr);
    EXPECT_EQ(raw->Layer(kColorLayer)->pointFilter, 1);
    EXPECT_TRUE(raw->flags & kMaterialLayer0);
    // The record names the files the textures came from.
    MaterialRecord out{};
    ASSERT_EQ(UpdateMaterialRecord(raw, &out), S_OK);
    EXPECT_STREQ(out.colorTextureName, "M:\\TEX>WOOD.PNG");
    EXPECT_STREQ(out.bumpTextureName, "M:\\TEX>HEIGHT.PNG");
    ClearMaterialRecord(&out);
    // Picking: the black texel is the colour key.
    const D3DXVECTOR2 a(0, 0), b(1, 0), c(0, 1);
    EXPECT_TRUE(raw->IsColorKeyedAt(0.25f, 0.0f, a, b, c));
    EXPECT_FALSE(raw->IsColorKeyedAt(0.75f, 0.0f, a, b, c));
    EXPECT_TRUE(raw->IsColorKeyedAt(1.25f, 0.0f, a, b, c)) << "wrapped round";

    Material_* again = nullptr;
    ASSERT_EQ(LoadMaterialEx("M:\\MATS>WOOD.QPM", &again, FALSE), S_OK);
    EXPECT_EQ(again, raw);
    EXPECT_EQ(raw->refCount, 2);
    QVReleaseMaterial(&again);
    EXPECT_EQ(engine->DefaultLoader(kLoaderKindMaterial)->record.currentFolder, "M:")
        << "the text before the last separator";

    // An image file is a material of its own with the default colours.
    ASSERT_EQ(SetMaterialSearchPaths("M:\\Mats;M:\\Tex", FALSE), S_OK);
    files.write("Tex/Plain.png", wq5test::PngBytes(1, 1, {0xFF808080}));
    ASSERT_EQ(LoadMaterialEx("plain.png", &raw, FALSE), S_OK);
    MaterialPtr image(raw);
    ASSERT_NE(raw->colorTexture, nullptr);
    EXPECT_EQ(raw->d3dMaterial.Diffuse.r, 1.0f);
    EXPECT_EQ(raw->baseDiffuse.r, 0.5f);
    EXPECT_EQ(raw->baseDiffuse.b, 0.2f);
    EXPECT_EQ(raw->colorTexture->refCount, 1);
    Material_* cached = nullptr;
    ASSERT_EQ(LoadMaterialEx("plain.png", &cached, FALSE), S_OK);
    EXPECT_EQ(cached, raw) << "image materials are cached like blobs";
    QVReleaseMaterial(&cached);

    EXPECT_EQ(LoadMaterialEx("broken.qpm", &raw, FALSE), E_FAIL);
    EXPECT_EQ(raw, nullptr);
    EXPECT_LT(LoadMaterialEx("missing.qpm", &raw, FALSE), 0);
    EXPECT_EQ(LoadMaterialEx(nullptr, &raw, FALSE), E_INVALIDARG);
}

TEST_F(Materials, ReflectionOnlyAndBumpFromColour) {
    files.write("Env.png", wq5test::PngBytes(16, 16, std::vector<uint32_t>(256, 0xFF336699)));
    SetTextureSearchPaths("M:\\", FALSE);
    MaterialRecord r = BaseRecord();
    r.colorTextureName = Text("env.png");
    r.reflectionOnly = 1;
    r.additiveReflection = 1;
    r.bumpFromColor = 1;
    r.specular.a = 0.75f;
    auto* material = new Material_(r, nullptr);
    EXPECT_EQ(material->colorTexture, nullptr);
    ASSERT_NE(material->reflectionTexture, nullptr);
    EXPECT_EQ(material->bumpTexture, nullptr) << "no colour texture to derive it from";
    EXPECT_FALSE(material->flags & kMaterialAdditiveReflection);
    EXPECT_TRUE(material->flags & kMaterialLayer2);
    EXPECT_EQ(material->d3dMaterial.Specular.r, 0.0f);
    EXPECT_EQ(material->d3dMaterial.Diffuse.g, 1.0f);
    EXPECT_EQ(material->d3dMaterial.Ambient.r, 0.0f);
    EXPECT_EQ(material->d3dMaterial.Ambient.a, 0.75f);
    EXPECT_TRUE(TextureLayersEqual(*material->Layer(kReflectionLayer), ReflectionTextureLayer()));
    MaterialRecord* back = nullptr;
    GetMaterialRecord(material, &back);
    EXPECT_EQ(back->colorTextureName, nullptr);
    EXPECT_STREQ(back->reflectionTextureName, "M:>ENV.PNG");
    FreeMaterialRecord(&back);
    material->Release();

    r.reflectionOnly = 0;
    material = new Material_(r, nullptr);
    ASSERT_NE(material->colorTexture, nullptr);
    ASSERT_NE(material->bumpTexture, nullptr);
    EXPECT_EQ(material->bumpTexture->bumpSource, material->colorTexture);
    GetMaterialRecord(material, &back);
    EXPECT_EQ(back->bumpTextureName, nullptr) << "a derived bump map has no name of its own";
    FreeMaterialRecord(&back);
    material->Release();
    ClearMaterialRecord(&r);
}

TEST_F(Materials, Equivalence) {
    files.write("A.png", wq5test::PngBytes(1, 1, {0xFF112233}));
    files.write("B.png", wq5test::PngBytes(1, 1, {0xFF445566}));
    SetTextureSearchPaths("M:\\", FALSE);
    auto make = [](const std::function<void(MaterialRecord&)>& change) {
        MaterialRecord r = BaseRecord();
        r.colorTextureName = Text("a.png");
        r.hasLayer[0] = 1;
        change(r);
        auto* m = new Material_(r, nullptr);
        ClearMaterialRecord(&r);
        return MaterialPtr(m);
    };
    MaterialPtr base = make([](MaterialRecord&) {});
    // Both materials load the same texture object; its layer counts only when asked to compare
    // the layers of a shared texture.
    struct Case {
        const char* what;
        std::function<void(MaterialRecord&)> change;
        bool equivalent;
        bool comparingSharedLayers;
    };
    const Case cases[] = {
        {"same values", [](MaterialRecord&) {}, true, true},
        {"ambient alpha", [](MaterialRecord& r) { r.ambient.a = 0.0f; }, true, true},
        {"diffuse alpha", [](MaterialRecord& r) { r.diffuse.a = 0.5f; }, false, false},
        {"flags", [](MaterialRecord& r) { r.flag4 = 1; }, false, false},
        {"other texture file",
         [](MaterialRecord& r) {
             delete[] r.colorTextureName;
             r.colorTextureName = Text("b.png");
         },
         false, false},
        {"colour layer", [](MaterialRecord& r) { r.layers[0].matrix._41 = 0.5f; }, true, false},
        {"border colour without border mode", [](MaterialRecord& r) { r.layers[0].borderColor = 5; }, true,
         true},
        {"effect values of an effect that is off", [](MaterialRecord& r) { r.layers[0].effectSpeed = 3.0f; },
         true, true},
        {"transparency not in force", [](MaterialRecord& r) { r.transparency = 0.9f; }, true, true},
    };
    for (const Case& c : cases) {
        MaterialPtr other = make(c.change);
        EXPECT_EQ(base->IsEquivalent(*other, false), c.equivalent) << c.what;
        EXPECT_EQ(base->IsEquivalent(*other, true), c.comparingSharedLayers) << c.what;
    }
    // Transparency counts once it is in force.
    MaterialPtr t1 = make([](MaterialRecord& r) { r.transparencyOn = 1; });
    MaterialPtr t2 = make([](MaterialRecord& r) {
        r.transparencyOn = 1;
        r.transparency = 0.1f;
    });
    EXPECT_FALSE(t1->IsEquivalent(*t2, false));
    // A material with an attached model shares nothing.
    EXPECT_TRUE(base->IsEquivalent(*base, false));
}

TEST_F(Materials, ColourKeyHitsWithLayers) {
    files.write("Key.png", wq5test::PngBytes(2, 2, {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}));
    SetTextureSearchPaths("M:\\", FALSE);
    MaterialRecord r = BaseRecord();
    r.colorTextureName = Text("key.png");
    r.alphaTest = 1;
    r.hasLayer[0] = 1;
    r.layers[0].addressU = r.layers[0].addressV = 4; // border
    r.layers[0].borderColor = 0xFE000000;
    r.layers[0].matrix._11 = 0.5f; // u halved: u = 1.5 lands in the right column
    auto* material = new Material_(r, nullptr);
    const D3DXVECTOR2 a(0, 0), b(1, 0), c(0, 1);
    EXPECT_TRUE(material->IsColorKeyedAt(0.25f, 0.25f, a, b, c)) << "u 0.125, v 0.25: the black texel";
    EXPECT_FALSE(material->IsColorKeyedAt(1.5f, 0.25f, a, b, c)) << "u 0.75: white";
    EXPECT_TRUE(material->IsColorKeyedAt(3.0f, 0.25f, a, b, c)) << "outside: the border colour is keyed";
    material->flags &= ~kMaterialAlphaTest;
    EXPECT_FALSE(material->IsColorKeyedAt(0.25f, 0.25f, a, b, c)) << "only with the alpha test";
    material->Release();
    ClearMaterialRecord(&r);
}

TEST_F(Materials, AlternativesAndFlatEntries) {
    MaterialRecord r = BaseRecord();
    const std::vector<BYTE> blob = BlobOf(r);
    files.write("Mats/Main.qpm", std::string(blob.begin(), blob.end()));
    files.write("Mats/Night.qpm", std::string(blob.begin(), blob.end()));
    SetMaterialSearchPaths("M:\\Mats", FALSE);
    struct Alternatives {
        static int Read(const LoaderRequest*, BYTE**, DWORD*, char**, DWORD*) { return kLoaderNotMine; }
        static void Free(void*, BYTE*, char*, DWORD, LoadedPart_*) {}
        static int List(void*, const char* name, IqornVector<LoaderAlternativeStruct_TYP>* out) {
            if (std::string(name).find("MAIN") == std::string::npos) return kLoaderNotMine;
            out->PushBack({"night.qpm", 2});
            out->PushBack({"gone.qpm", 3});
            return 0;
        }
    };
    const LoaderCallbacks callbacks{
        Alternatives::Read, Alternatives::Free, nullptr, nullptr, nullptr, Alternatives::List, nullptr};
    Loader_* loader = nullptr;
    ASSERT_EQ(CreateLoader(kLoaderKindMaterial, &callbacks, TRUE, &loader), S_OK);
    Material_* raw = nullptr;
    ASSERT_EQ(LoadMaterialEx("main.qpm", &raw, FALSE), S_OK);
    MaterialPtr main(raw);
    ASSERT_EQ(raw->alternatives.size(), 1u);
    EXPECT_EQ(raw->alternatives[0].second, 2);
    EXPECT_NE(raw->alternatives[0].first, raw);

    EXPECT_EQ(QVMaterialAddRef(raw), S_OK);
    EXPECT_EQ(raw->refCount, 2);
    Material_* extra = raw;
    EXPECT_EQ(QVReleaseMaterial(&extra), S_OK);
    EXPECT_EQ(extra, nullptr);
    EXPECT_EQ(QVReleaseMaterial(nullptr), E_INVALIDARG);
    EXPECT_EQ(GetMaterialRecord(nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(UnregisterMaterialFileLoader(), S_OK);
    EXPECT_LT(LoadMaterialEx("night2.qpm", &raw, FALSE), 0);
    EXPECT_EQ(RegisterMaterialFileLoader("M:\\Mats", FALSE), S_OK);
    main.reset();
    DestroyLoader(&loader);
}

TEST_F(Materials, LightTexturesFromResources) {
    engine->LoadLightEffectTexturesA();
    ASSERT_EQ(engine->lightEffectTexturesA.size(), 3u);
    for (LoadedPart_* t : engine->lightEffectTexturesA)
        EXPECT_EQ(t, nullptr) << "no resources yet";

    const std::string png = wq5test::PngBytes(2, 1, {0xFF000000, 0xFF808080});
    engine::SetResource("texfile", 204, std::vector<BYTE>(png.begin(), png.end()));
    engine::SetResource("TexFile", 205, {});
    engine->LoadLightEffectTexturesB();
    ASSERT_EQ(engine->lightEffectTexturesB.size(), 4u);
    EXPECT_EQ(engine->lightEffectTexturesB[0], nullptr);
    ASSERT_NE(engine->lightEffectTexturesB[1], nullptr);
    EXPECT_EQ(engine->lightEffectTexturesB[2], nullptr) << "an empty resource";
    auto* texture = static_cast<Texture_*>(engine->lightEffectTexturesB[1]);
    EXPECT_EQ(wq5test::Texels32(texture)[0], 0xFE000000u) << "black is keyed";
    EXPECT_GT(texture->DefaultTexture()->GetLevelCount(), 1u) << "a full chain";
    // Loaded once: a later resource does not change the list.
    engine::SetResource("TexFile", 203, std::vector<BYTE>(png.begin(), png.end()));
    engine->LoadLightEffectTexturesB();
    EXPECT_EQ(engine->lightEffectTexturesB[0], nullptr);
}

} // namespace

namespace {

// Parts left to the engine: the loader table destroys what it holds, and the parts it destroys
// let go of the parts it does not hold (here a derived bump map). The leak checker of the test
// build sees anything left over.
TEST_F(Materials, TeardownLeavesNothingBehind) {
    files.write("Wood.png", wq5test::PngBytes(2, 2, std::vector<uint32_t>(4, 0xFF406080)));
    MaterialRecord r = BaseRecord();
    r.colorTextureName = Text("wood.png");
    r.bumpFromColor = 1;
    const std::vector<BYTE> blob = BlobOf(r);
    files.write("Wood.qpm", std::string(blob.begin(), blob.end()));
    ClearMaterialRecord(&r);
    SetTextureSearchPaths("M:\\", FALSE);
    SetMaterialSearchPaths("M:\\", FALSE);
    Material_* loaded = nullptr;
    ASSERT_EQ(LoadMaterialEx("wood.qpm", &loaded, FALSE), S_OK);
    ASSERT_NE(loaded->bumpTexture, nullptr);
    EXPECT_EQ(loaded->bumpTexture->entry, nullptr);
    // The same material once more, released into the cache.
    Material_* cached = nullptr;
    ASSERT_EQ(LoadMaterialEx("M:\\>WOOD.QPM", &cached, FALSE), S_OK);
    QVReleaseMaterial(&cached);
    wq5test::StopEngine();
    EXPECT_EQ(CurrentEngine(), nullptr);
}

} // namespace
