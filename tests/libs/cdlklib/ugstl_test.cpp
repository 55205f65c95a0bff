// Binary STL files from faceted models of a part and its components, and the visible layers.
#include "libs/cdlklib/ugstl.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_facet.h"
#include "platform/nxopen/uf_layer.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "tests/libs/cdlklib/cdlk_fixture.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/platform/nxopen/occt_reference.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A file that cannot be opened gives an empty string, which then fails the caller's size check
// rather than stopping here.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
// Reads four bytes with the lowest first, as binary STL stores them: 04 00 00 00 gives 4. The cast
// to unsigned char matters, since a byte such as 0xFF would otherwise be sign-extended where char
// is signed and fill the higher bits.
uint32_t U32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}
float F32(const std::string& b, size_t at) {
    const uint32_t bits = U32(b, at);
    float f;
    // Copies the bits instead of casting the pointer, which stays within the language's aliasing
    // rules.
    std::memcpy(&f, &bits, 4);
    return f;
}

class Stl : public cdlktest::Session {
public:
    // A part of one flat square sheet, 10 × 10 in the XY plane at the origin: two triangles.
    NXOpen::Part* SquarePart(const std::string& name) {
        NXOpen::Part* part = nxtest::NewPart((dir.path() / name).string());
        // The sheet below is made in the work part, so the new part has to become that first.
        NXOpen::Session::GetSession()->Parts()->SetWork(part);
        double knots[4] = {0, 0, 1, 1};
        // Four poles of x, y, z and weight: the corners (0, 0), (10, 0), (0, 10) and (10, 10) at
        // height 0. With order 2 the edges are straight, and two poles plus order 2 need the four
        // knots above in each direction.
        double poles[16] = {0, 0, 0, 1, 10, 0, 0, 1, 0, 10, 0, 1, 10, 10, 0, 1};
        tag_t sheet = 0;
        int kf = 0, pf = 0;
        EXPECT_EQ(UF_MODL_create_bsurf(2, 2, 2, 2, knots, knots, poles, &sheet, &kf, &pf), 0);
        return part;
    }
    std::string File(const std::string& name) { return (dir.path() / name).string(); }
};

// Two components, two triangles each, at their own placements: 84 + 50 · 4 bytes, the header text
// padded with zeros, the count, and each component's vertices moved by its occurrence transform.
// A component whose part is not loaded is warned about and adds nothing.
TEST_F(Stl, AssemblyBytesAndAMissingComponent) {
    NXOpen::Part* a = SquarePart("a.prt");
    NXOpen::Part* b = SquarePart("b.prt");
    NXOpen::Part* gone = SquarePart("gone.prt");
    // Saved first so that it can be added by its path and closed afterwards; the component then
    // refers to a part that is not loaded.
    gone->SaveAs(File("gone.prt"))->Dispose();
    NXOpen::Part* top = nxtest::NewPart(File("top.prt"));
    NXOpen::Session::GetSession()->Parts()->SetWork(top);
    auto* assembly = top->ComponentAssembly();
    NXOpen::PartLoadStatus* status = nullptr;
    const NXOpen::Matrix3x3 identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
    const NXOpen::Matrix3x3 quarter{0, 1, 0, -1, 0, 0, 0, 0, 1}; // x axis along +y
    assembly->AddComponent(a, "", "A", NXOpen::Point3d{100, 0, 0}, identity, -1, &status);
    // The square's corner (10, 0, 0) turns to (0, 10, 0) and lands at (0, 60, 5), and (0, 10, 0)
    // lands at (-10, 50, 5), which gives the ranges checked for B below.
    assembly->AddComponent(b, "", "B", NXOpen::Point3d{0, 50, 5}, quarter, -1, &status);
    assembly->AddComponent(File("gone.prt"), "", "GONE", NXOpen::Point3d{}, identity, -1, &status);
    gone->Close(NXOpen::BasePart::CloseWholeTreeFalse, NXOpen::BasePart::CloseModifiedCloseModified, nullptr);

    TviaCadXchg::creationWarningRecorderC warnings;
    const std::string path = File("top.stl");
    // Another part than the exported one is on display, with an unusual view, so a display or view
    // that was not restored would show up.
    ASSERT_EQ(UF_PART_set_display_part(a->Tag()), 0);
    NXOpen::View* view = a->Views()->WorkView();
    view->SetRotationTranslationScale(identity, NXOpen::Point3d{3, 4, 5}, 0.25);
    ASSERT_EQ(putFacetsStl(mzComStringC::fromUtf8(path.c_str()), top->Tag()), 1);
    EXPECT_EQ(UF_PART_ask_display_part(), a->Tag()) << "the display part is put back";
    EXPECT_EQ(view->Scale(), 0.25) << "and the view it fitted";
    EXPECT_EQ(view->Origin().X, 3);
    const std::string bytes = Bytes(path);
    // 84 is the 80-byte header plus the 4-byte count. A triangle takes 50 bytes: 12 for the
    // normal, 36 for three vertices and 2 for the attribute field.
    ASSERT_EQ(bytes.size(), 84u + 50 * 4);
    EXPECT_EQ(bytes.substr(0, 17), "Created by NXOpen");
    EXPECT_EQ(bytes.substr(17, 63), std::string(63, '\0'));
    EXPECT_EQ(U32(bytes, 80), 4u);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // Triangle k starts here: the normal's z is at +8, the vertices follow from +12 in steps
        // of 12, and the attribute bytes are at +48.
        const size_t at = 84 + 50 * k;
        EXPECT_EQ(bytes.substr(at + 48, 2), std::string(2, '\0'));
        EXPECT_NEAR(std::fabs(F32(bytes, at + 8)), 1.0f, 1e-6) << "the normal of a flat square is ±z";
        for (int v = 0; v < 3; ++v) {
            const float x = F32(bytes, at + 12 + 12 * v), y = F32(bytes, at + 16 + 12 * v),
                        z = F32(bytes, at + 20 + 12 * v);
            if (k < 2) { // A: moved by (100, 0, 0)
                EXPECT_GE(x, 100.0f);
                EXPECT_LE(x, 110.0f);
                EXPECT_GE(y, 0.0f);
                EXPECT_LE(y, 10.0f);
                EXPECT_EQ(z, 0.0f);
            } else { // B: turned a quarter about z, then moved by (0, 50, 5)
                EXPECT_GE(x, -10.0f);
                EXPECT_LE(x, 0.0f);
                EXPECT_GE(y, 50.0f);
                EXPECT_LE(y, 60.0f);
                EXPECT_EQ(z, 5.0f);
            }
        }
    }
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].level, 25);
    EXPECT_EQ(warnings.warnings()[0].source, "STL engine");
    EXPECT_EQ(warnings.warnings()[0].message.rfind("Missing part file '", 0), 0u)
        << warnings.warnings()[0].message;
}

// A part without bodies writes nothing; a write that fails is a failure and leaves no file of ours.
TEST_F(Stl, NothingToWriteAndFailedWrites) {
    NXOpen::Part* empty = nxtest::NewPart(File("empty.prt"));
    NXOpen::Session::GetSession()->Parts()->SetWork(empty);
    EXPECT_EQ(putFacetsStl(mzComStringC::fromUtf8(File("empty.stl").c_str()), empty->Tag()), 0);
    EXPECT_FALSE(std::filesystem::exists(File("empty.stl")));

    NXOpen::Part* square = SquarePart("sq.prt");
    // Made after the empty part's export, so the count covers the failed writes: one for the
    // missing folder and one for the full device.
    TviaCadXchg::creationWarningRecorderC warnings;
    EXPECT_EQ(putFacetsStl(mzComStringC::fromUtf8(File("no/such/folder.stl").c_str()), square->Tag()), 0);
    if (std::filesystem::exists("/dev/full")) {
        // A full file system: the data never reach the disk.
        EXPECT_EQ(putFacetsStl(mzComStringC("/dev/full"), square->Tag()), 0);
        EXPECT_TRUE(std::filesystem::exists("/dev/full")) << "a device is never removed";
        ASSERT_EQ(warnings.warnings().size(), 2u);
    }
    for (const auto& w : warnings.warnings()) {
        EXPECT_EQ(w.level, 25);
        EXPECT_EQ(w.source, "STL engine");
        EXPECT_EQ(w.message.rfind("Failed to write to file '", 0), 0u);
    }
}

// A visible VLT_LOD_ model alone is written; with "ForceCreateNew3DPreviews" the bodies are
// faceted anew. Quadrilateral models add nothing.
TEST_F(Stl, LevelOfDetailModelsAndQuadrilaterals) {
    NXOpen::Part* part = SquarePart("lod.prt");
    tag_t lod = 0;
    ASSERT_EQ(UF_FACET_create_model(part->Tag(), &lod), 0);
    // One triangle against the sheet's two: the facet count tells which source was used, 1 for the
    // detail model and 2 for the sheet.
    double tri[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    ASSERT_EQ(UF_FACET_add_facet_to_model(lod, 3, tri, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(UF_FACET_model_edits_done(lod), 0);
    ASSERT_EQ(UF_OBJ_set_name(lod, "VLT_LOD_1"), 0);
    stlFacetsT facets;
    findFacets(part->Tag(), facets, matrixC4x4<double>::identity(), 0);
    ASSERT_EQ(facets.count(), 1u) << "the detail model alone";
    EXPECT_EQ(facets[0].normal[2], 1.0);

    // Layer status 4 hides the model: the sheet is faceted anew.
    ASSERT_EQ(UF_OBJ_set_layer(lod, 20), 0);
    // The sheet stays visible because only the detail model was moved to layer 20.
    ASSERT_EQ(UF_LAYER_set_status(20, UF_LAYER_INACTIVE_LAYER), 0);
    stlFacetsT hidden;
    findFacets(part->Tag(), hidden, matrixC4x4<double>::identity(), 0);
    EXPECT_EQ(hidden.count(), 2u);

    tag_t quad = 0;
    ASSERT_EQ(UF_FACET_create_model(part->Tag(), &quad), 0);
    double four[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    ASSERT_EQ(UF_FACET_add_facet_to_model(quad, 4, four, nullptr, nullptr, nullptr), 0);
    stlFacetsT none;
    // Called on the model itself, so the sheet's triangles cannot enter the count.
    findVerts(quad, none, matrixC4x4<double>::identity());
    EXPECT_EQ(none.count(), 0u);
}

// The detail model is visible and named as in the test before, but with the setting on it is
// passed over and the sheet's two triangles come back.
TEST_F(Stl, ForcedPreviewsFacetTheBodiesAnew) {
    WriteSetupFile("cadlink.cfg", "[INTERFACE]\nForceCreateNew3DPreviews = 1\n");
    NXOpen::Part* part = SquarePart("forced.prt");
    tag_t lod = 0;
    ASSERT_EQ(UF_FACET_create_model(part->Tag(), &lod), 0);
    double tri[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    ASSERT_EQ(UF_FACET_add_facet_to_model(lod, 3, tri, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(UF_OBJ_set_name(lod, "VLT_LOD_1"), 0);
    stlFacetsT facets;
    findFacets(part->Tag(), facets, matrixC4x4<double>::identity(), 0);
    EXPECT_EQ(facets.count(), 2u);
}

TEST_F(Stl, CollectVisibleLayers) {
    NXOpen::Part* part = nxtest::NewPart(File("layers.prt"));
    NXOpen::Session::GetSession()->Parts()->SetWork(part);
    const int layers[] = {1, 2, 256};
    for (const int layer : layers) {
        // Blocks of side 5 stand 20 apart per layer number, at x = 20, 40 and 5120, so they do not
        // touch.
        NXOpen::Body* body = nxtest::Block(part, layer * 20.0, 0, 0, 5, 5, 5)->GetBodies().front();
        ASSERT_EQ(UF_OBJ_set_layer(body->Tag(), layer), 0);
    }
    ASSERT_EQ(UF_LAYER_set_status(2, UF_LAYER_INACTIVE_LAYER), 0);
    // Layer 2 holds a body but is inactive, so it is left out; the result runs in ascending order.
    EXPECT_EQ(collectVisibleLayers(part), (std::vector<int>{1, 256}));
}

} // namespace

namespace {

// NX's STL creator writes the bodies; a part without bodies shows the message and writes nothing;
// the export leaves the part as it was.
TEST_F(Stl, SavePartAsStl) {
    NXOpen::Part* block = nxtest::NewPart(File("block.prt"));
    NXOpen::Session::GetSession()->Parts()->SetWork(block);
    nxtest::Block(block, 0, 0, 0, 10, 20, 30);
    NXOpen::Part* empty = nxtest::NewPart(File("none.prt"));
    // The empty part is the work part while the block is exported, so the check below can tell
    // whether the export put it back.
    NXOpen::Session::GetSession()->Parts()->SetWork(empty);

    unsigned int tag = block->Tag();
    const std::string path = File("block.stl");
    ASSERT_EQ(savePartAsSTL(tag, mzComStringC::fromUtf8(path.c_str()), 1), 1);
    // 10 × 20 × 30 is 6000, read back from the file with a tolerance of 6.
    EXPECT_NEAR(nxtest::OcctVolume(path), 6000, 6000 * 1e-3);
    EXPECT_EQ(NXOpen::Session::GetSession()->Parts()->Work(), empty) << "the work part is put back";

    unsigned int none = empty->Tag();
    // Marks the log's end, so that the search below covers just the lines written from this call
    // on.
    const size_t from = core.log().size();
    EXPECT_EQ(savePartAsSTL(none, mzComStringC::fromUtf8(File("none.stl").c_str()), 1), 0);
    EXPECT_FALSE(std::filesystem::exists(File("none.stl")));
    bool shown = false;
    for (const auto& line : TraceAt(kTraceLevelInfo, from))
        shown |= line.find("Found no valid bodies in the model to create facets from.") != std::string::npos;
    EXPECT_TRUE(shown);
}

} // namespace
