// The engine model of a document: merged parts with their materials, the part-label record, and
// a KMZ archive loaded through the loader object with its texture read from the archive.
#include "formats/collada/collada_archive.h"
#include "formats/collada/collada_loader.h"
#include "formats/collada/collada_model.h"

#include "collada_fixture.h"

#include "engine/render/all_globals.h"
#include "engine/render/model_geometry.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/material.h"
#include "engine/scene/model.h"
#include "tests/engine/scene/texture_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"

#include <gtest/gtest.h>

namespace {

using colladatest::Document;
using colladatest::Geometry;
using colladatest::Libraries;

// The size is passed explicitly and the document is read from the string's own buffer, so the
// string has to outlive the call.
HRESULT LoadBytes(const std::string& xml, Model_** model) {
    return LoadColladaModel(reinterpret_cast<const BYTE*>(xml.data()), static_cast<DWORD>(xml.size()), model);
}

// Without an image the green effect is a plain colour. With one, its diffuse texture is found in
// steps: sampler "smp" names surface "surf", which names image "img", which holds the path. The
// red effect is the same in both forms.
std::string Effects(const std::string& textureImage = "") {
    const std::string diffuse =
        textureImage.empty() ? "<color>0 1 0 1</color>" : "<texture texture=\"smp\" texcoord=\"uv\"/>";
    const std::string params =
        textureImage.empty()
            ? ""
            : "<newparam sid=\"surf\"><surface type=\"2D\"><init_from>img</init_from></surface>"
              "</newparam><newparam sid=\"smp\"><sampler2D><source>surf</source></sampler2D>"
              "</newparam>";
    return (textureImage.empty() ? ""
                                 : "<library_images><image id=\"img\"><init_from>" + textureImage +
                                       "</init_from></image></library_images>") +
           "<library_effects><effect id=\"red\"><profile_COMMON><technique><lambert><diffuse><color>1 0 0 "
           "1</color>"
           "</diffuse></lambert></technique></profile_COMMON></effect><effect id=\"green\"><profile_COMMON>" +
           params + "<technique><phong><diffuse>" + diffuse +
           "</diffuse></phong></technique></profile_COMMON></effect></library_effects><library_materials>"
           "<material id=\"m1\"><instance_effect url=\"#red\"/></material><material id=\"m2\">"
           "<instance_effect url=\"#green\"/></material></library_materials>";
}

// A geometry of two one-triangle elements with the symbols s0 and s1, instantiated by nodes A
// (s0 red, s1 green) and B (s0 green, s1 red).
std::string TwoNodeDocument(const std::string& textureImage = "") {
    // Each element is one half of the unit square, so a count of triangles tells directly how many
    // elements were taken over.
    const std::string elements =
        "<triangles count=\"1\" material=\"s0\"><input semantic=\"VERTEX\" source=\"#g-v\" offset=\"0\"/>"
        "<p>0 1 2</p></triangles><triangles count=\"1\" material=\"s1\"><input semantic=\"VERTEX\" "
        "source=\"#g-v\" offset=\"0\"/><p>0 2 3</p></triangles>";
    const auto instance = [](const char* s0, const char* s1) {
        return std::string("<instance_geometry url=\"#g\"><bind_material><technique_common>") +
               "<instance_material symbol=\"s0\" target=\"" + s0 +
               "\"/><instance_material symbol=\"s1\" target=\"" + s1 +
               "\"/></technique_common></bind_material></instance_geometry>";
    };
    // The node order matters to the tests: A comes first, so red, bound to its first element, is
    // the first material to appear.
    return Document(
        "<up_axis>Z_UP</up_axis>",
        Libraries(Geometry("g", "G", "0 0 0  1 0 0  1 1 0  0 1 0", elements), Effects(textureImage)),
        "<node name=\"A\">" + instance("#m1", "#m2") + "</node><node name=\"B\">" + instance("#m2", "#m1") +
            "</node>");
}

// Summed over all sections, so the result does not depend on how the model divides its triangles
// among them.
UINT Faces(const Model_& model) {
    UINT faces = 0;
    for (size_t s = 0; s < model.SectionCount(); ++s)
        faces += model.Section(s)->mesh->GetNumFaces();
    return faces;
}

// Loading needs a running engine, which the fixture supplies; the end of RefusalsLeaveNoModel
// stops it and expects the same document to fail.
class ColladaModel : public wq5test::ComEngineTest {};

TEST_F(ColladaModel, PartsMergedByMaterialWithTheirMaterialsAndLabels) {
    Model_* model = nullptr;
    ASSERT_EQ(LoadBytes(TwoNodeDocument(), &model), S_OK);
    ASSERT_NE(model, nullptr);
    // Two nodes with two triangles each. Merging by material leaves two parts of two triangles
    // instead of four parts of one.
    EXPECT_EQ(Faces(*model), 4u);
    ASSERT_EQ(model->parts.size(), 2u);
    // Red first (it appears first), A's s0 then B's s1; green: A's s1 then B's s0.
    const struct { float red, green; } colours[] = {{1, 0}, {0, 1}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const ModelPartEntry& part = model->parts[i];
        EXPECT_EQ(part.triangleCount, 2u);
        EXPECT_EQ(part.groupWords[0], -1);
        EXPECT_EQ(part.groupWords[1], -1);
        ASSERT_NE(part.material, nullptr);
        EXPECT_EQ(part.material->d3dMaterial.Diffuse.r, colours[i].red);
        EXPECT_EQ(part.material->d3dMaterial.Diffuse.g, colours[i].green);
        EXPECT_EQ(part.material->refCount, 1); // the model's own; the load gave its references back
    }
    ASSERT_EQ(model->dataRecords.size(), 1u);
    const ModelDataRecord& labels = model->dataRecords[0];
    EXPECT_EQ(labels.type, kColladaPartLabelRecordType);
    // Both parts carry the names of the node and geometry that came first, A and G, although each
    // also holds a triangle of node B.
    const std::string label = " A G et.alt.";
    // Each entry ends with a zero byte and one more closes the record: 16 + 16 + 1 = 33 bytes. The
    // zeros are built with std::string(n, '\0') because appending a "\0" literal would add
    // nothing.
    const std::string expected =
        "DE" + label + "\x01" + std::string(1, '\0') + "DE" + label + "\x01" + std::string(2, '\0');
    // The record contains zero bytes, so the string is made with its size; a plain C string would
    // end at the first of them.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(labels.data), labels.size), expected);
    model->Release();
}

TEST_F(ColladaModel, RefusalsLeaveNoModel) {
    std::string lower = TwoNodeDocument();
    // Both tags are changed, the opening one from the front and the closing one from the back, so
    // the text stays well-formed XML. The refusal then comes from the root's name, which is
    // compared with regard to case.
    lower.replace(lower.find("<COLLADA"), 8, "<collada");
    lower.replace(lower.rfind("</COLLADA>"), 10, "</collada>");
    // The first two documents parse but give no model and return E_FAIL; the unclosed root fails
    // in the parser, whose own result code is passed through.
    const struct {
        const char* what;
        std::string xml;
        HRESULT result;
    } cases[] = {
        {"lower-case root", lower, E_FAIL},
        {"nothing instantiated", Document("", Libraries(Geometry("g", "G", "0 0 0", "")), ""), E_FAIL},
        {"not XML", "<COLLADA>", static_cast<HRESULT>(0xC00CE56D)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as a non-null value that must not be used, so the null check below proves that a
        // failed load writes the pointer.
        Model_* model = reinterpret_cast<Model_*>(1);
        const HRESULT hr = LoadBytes(c.xml, &model);
        EXPECT_EQ(hr, c.result) << std::hex << hr;
        EXPECT_EQ(model, nullptr);
    }
    EXPECT_EQ(LoadBytes(TwoNodeDocument(), nullptr), E_INVALIDARG);
    EXPECT_EQ(ReadColladaDocument(nullptr, nullptr), E_INVALIDARG);

    // Without a started engine there is neither a material nor a device for the model.
    wq5test::StopEngine();
    // This comes after the other refusals, since without the engine every load would fail and
    // their results would prove nothing.
    Model_* model = nullptr;
    EXPECT_EQ(LoadBytes(TwoNodeDocument(), &model), E_FAIL);
    EXPECT_EQ(model, nullptr);
}

// The engine's model loading of a name, as far as the archive step needs it: the bytes through the
// loader table, the model from them.
HRESULT LoadNamedModel(const char* name, Model_** model) {
    LoadEntry* entry = nullptr;
    // No entry is handed over unless the result is kLoaderLoaded, so this early return has nothing
    // to destroy.
    if (CurrentEngine()->loaders.ResolveName(kLoaderKindModel, name, false, &entry) != kLoaderLoaded)
        return E_FAIL;
    // The document is read from the entry's memory, so the entry may only be destroyed after this
    // call; the result is kept aside until then.
    const HRESULT hr = LoadColladaModel(entry->data, entry->size, model);
    CurrentEngine()->loaders.DestroyEntry(entry);
    return hr;
}

TEST_F(ColladaModel, ArchiveDocumentWithItsTextureFromTheArchive) {
    wq5test::TempDir dir;
    wq5test::ZipWriter zip;
    // The first name contains ".dae" but does not end in it and must be passed over, although it
    // comes first. The document behind it has an upper-case extension and sits in a folder, which
    // its texture path has to leave again.
    zip.Add("readme.dae.txt", "<COLLADA/>", 0)
        .Add("models/house.DAE", TwoNodeDocument("../images/a.bmp"))
        .Add("images/a.bmp", wq5test::Bmp8Bytes(2, 2, {10, 20, 30, 40}), 0);
    const std::string path = dir.write("x.kmz", zip.Finish()).string();
    CColladaLoader* loader = new CColladaLoader;
    // LoadModelFromArchiveFile reaches LoadNamedModel through this hook, so it has to be set
    // before the load.
    SetColladaModelLoader(&LoadNamedModel);

    Model_* model = nullptr;
    ASSERT_EQ(LoadModelFromArchiveFile(path.c_str(), &model), S_OK);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(Faces(*model), 4u);
    ASSERT_EQ(model->parts.size(), 2u);
    // Parts follow the order in which materials appear, so the second one is green, the effect
    // that has the texture.
    Material_* textured = model->parts[1].material;
    ASSERT_NE(textured, nullptr);
    ASSERT_NE(textured->colorTexture, nullptr);
    char* requested = nullptr;
    // The returned name is an array that the caller has to free with delete[].
    ASSERT_EQ(textured->colorTexture->GetLoadNames(&requested, nullptr), S_OK);
    // The name joins the archive's path, the document's folder and the texture path as written.
    // The ".." is still in it, yet the entry images/a.bmp is found, so it is resolved during the
    // lookup. Letter case is ignored in the comparison.
    EXPECT_STRCASEEQ(requested, ("*3#" + path + "*models/../images/a.bmp").c_str());
    delete[] requested;
    EXPECT_EQ(model->parts[0].material->colorTexture, nullptr);
    // The document's own archive served the texture: nothing was opened again, and the archive
    // base is gone with the load.
    EXPECT_EQ(loader->Registration().archivesOpened, 0);
    EXPECT_EQ(ArchiveBase(), "");
    // The model goes first and the loader last, after its registration has been read above.
    model->Release();
    loader->Release();
}

} // namespace
