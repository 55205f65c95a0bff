// Binary STL files from faceted models of a part and its components, and the visible layers.
#include "plugin/geomcore/cdlklib/ugstl.h"

#include "platform/nxopen/geom/shape_data.h"
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_facet.h"
#include "platform/nxopen/uf_layer.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/platform/nxopen/occt_reference.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Reads the whole file in binary mode, so no byte is translated. A file that cannot be opened
// gives an empty string, which the size check in the assembly test then reports.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
// Puts a little-endian number together from its highest byte down, whatever the byte order of the
// host: the bytes 04 00 00 00 give 4. The cast to unsigned char stops a byte of 0x80 or more from
// being sign-extended into the higher bits. There is no range check, so the caller must know that
// at + 3 lies within the string.
uint32_t U32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}
// Takes the bit pattern through U32 and copies it with memcpy, because reading an integer through
// a float pointer would break the aliasing rules of C++.
float F32(const std::string& b, size_t at) {
    const uint32_t bits = U32(b, at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

class Stl : public cdlktest::Session {
public:
    // A part of one flat square sheet, 10 × 10 in the XY plane at the origin: two triangles.
    NXOpen::Part* SquarePart(const std::string& name) {
        NXOpen::Part* part = nxtest::NewPart((dir.path() / name).string());
        // The work part is set before the sheet is made, since UF_MODL calls create their objects
        // in the work part. The part stays the work part afterwards, so a test that needs another
        // one must set it itself.
        NXOpen::Session::GetSession()->Parts()->SetWork(part);
        // Order 2 with two poles in each direction needs 2 + 2 = 4 knots. The doubled end knots
        // make the surface pass through its corner poles, so the sheet ends exactly at 0 and 10.
        double knots[4] = {0, 0, 1, 1};
        // Four poles of x, y, z and weight, with the first direction running fastest: (0,0),
        // (10,0), (0,10), (10,10). All weights are 1, which keeps the sheet a plain bilinear
        // square.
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
    // Saving puts the file on disk, so that it can be added to the assembly by its path further
    // down and be closed again after that.
    gone->SaveAs(File("gone.prt"))->Dispose();
    NXOpen::Part* top = nxtest::NewPart(File("top.prt"));
    NXOpen::Session::GetSession()->Parts()->SetWork(top);
    auto* assembly = top->ComponentAssembly();
    NXOpen::PartLoadStatus* status = nullptr;
    const NXOpen::Matrix3x3 identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The rows are the images of the axes, so the corner (10, 0, 0) turns to (0, 10, 0) and lands
    // at (0, 60, 5) after the move, and (0, 10, 0) turns to (-10, 0, 0) and lands at (-10, 50, 5).
    // The ranges checked for B follow from these corners.
    const NXOpen::Matrix3x3 quarter{0, 1, 0, -1, 0, 0, 0, 0, 1}; // x axis along +y
    assembly->AddComponent(a, "", "A", NXOpen::Point3d{100, 0, 0}, identity, -1, &status);
    assembly->AddComponent(b, "", "B", NXOpen::Point3d{0, 50, 5}, quarter, -1, &status);
    assembly->AddComponent(File("gone.prt"), "", "GONE", NXOpen::Point3d{}, identity, -1, &status);
    // Closed only after it has become a component: the occurrence stays in the assembly while its
    // part is no longer loaded, which is the state the warning is about.
    gone->Close(NXOpen::BasePart::CloseWholeTreeFalse, NXOpen::BasePart::CloseModifiedCloseModified, nullptr);

    // Created after the assembly is built, so that the single warning expected below can only come
    // from the export.
    TviaCadXchg::creationWarningRecorderC warnings;
    const std::string path = File("top.stl");
    // The displayed part is deliberately not the exported one. If top were displayed here, the
    // check that the display part is put back would pass even if nothing were restored.
    ASSERT_EQ(UF_PART_set_display_part(a->Tag()), 0);
    NXOpen::View* view = a->Views()->WorkView();
    // An origin and a scale that fitting the view would be unlikely to give by chance, so a view
    // left fitted shows up in the checks after the export.
    view->SetRotationTranslationScale(identity, NXOpen::Point3d{3, 4, 5}, 0.25);
    // The result is 1 although one component is missing: an unloaded part costs a warning, not the
    // export.
    ASSERT_EQ(putFacetsStl(mzComStringC::fromUtf8(path.c_str()), top->Tag()), 1);
    EXPECT_EQ(UF_PART_ask_display_part(), a->Tag()) << "the display part is put back";
    EXPECT_EQ(view->Scale(), 0.25) << "and the view it fitted";
    EXPECT_EQ(view->Origin().X, 3);
    const std::string bytes = Bytes(path);
    // 80 bytes of header and 4 of count make 84. Each facet takes 50: twelve floats for the normal
    // and three corners are 48 bytes, and 2 attribute bytes follow. Four facets give 284 bytes.
    ASSERT_EQ(bytes.size(), 84u + 50 * 4);
    EXPECT_EQ(bytes.substr(0, 17), "Created by NXOpen");
    // The text takes 17 of the 80 header bytes, so 63 must be zero. Uninitialised padding would
    // make two exports of the same part differ.
    EXPECT_EQ(bytes.substr(17, 63), std::string(63, '\0'));
    EXPECT_EQ(U32(bytes, 80), 4u);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // Within a facet the normal starts at 0, the corners at 12, 24 and 36, and the attribute
        // bytes at 48. The last facet starts at 84 + 150 = 234 and ends with the file at 284.
        const size_t at = 84 + 50 * k;
        EXPECT_EQ(bytes.substr(at + 48, 2), std::string(2, '\0'));
        // Offset 8 is the z component of the normal. The absolute value is taken because the test
        // does not fix which side of an open sheet is its front.
        EXPECT_NEAR(std::fabs(F32(bytes, at + 8)), 1.0f, 1e-6) << "the normal of a flat square is ±z";
        for (int v = 0; v < 3; ++v) {
            const float x = F32(bytes, at + 12 + 12 * v), y = F32(bytes, at + 16 + 12 * v),
                        z = F32(bytes, at + 20 + 12 * v);
            // Facets come in the order in which the components were added, two for each, so k = 0
            // and 1 belong to A and k = 2 and 3 to B. The z values are compared exactly because 0
            // and 5 have exact float forms.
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
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The rest of the message depends on the folder of the test run.
    EXPECT_EQ(warnings.warnings()[0].message.rfind("Missing part file '", 0), 0u)
        << warnings.warnings()[0].message;
}

// A part without bodies writes nothing; a write that fails is a failure and leaves no file of ours.
TEST_F(Stl, NothingToWriteAndFailedWrites) {
    NXOpen::Part* empty = nxtest::NewPart(File("empty.prt"));
    NXOpen::Session::GetSession()->Parts()->SetWork(empty);
    EXPECT_EQ(putFacetsStl(mzComStringC::fromUtf8(File("empty.stl").c_str()), empty->Tag()), 0);
    // The 0 returned for an empty part must come without a file; an STL with a count of zero would
    // be wrong here.
    EXPECT_FALSE(std::filesystem::exists(File("empty.stl")));

    NXOpen::Part* square = SquarePart("sq.prt");
    TviaCadXchg::creationWarningRecorderC warnings;
    // The folder no/such does not exist, so this failure comes from opening the file, before a
    // byte is written.
    EXPECT_EQ(putFacetsStl(mzComStringC::fromUtf8(File("no/such/folder.stl").c_str()), square->Tag()), 0);
    // This device exists on Linux only, hence the check. It opens normally and refuses the data
    // with "no space left". The square's 84 + 2 · 50 = 184 bytes can sit in a stream buffer, so
    // the error may not appear before the flush or close, and the export has to notice it even
    // then.
    if (std::filesystem::exists("/dev/full")) {
        // A full file system: the data never reach the disk.
        EXPECT_EQ(putFacetsStl(mzComStringC("/dev/full"), square->Tag()), 0);
        EXPECT_TRUE(std::filesystem::exists("/dev/full")) << "a device is never removed";
        // One warning for each of the two failed exports. The count is checked inside the branch
        // because only the first export has run where the device is missing.
        ASSERT_EQ(warnings.warnings().size(), 2u);
    }
    for (const auto& w : warnings.warnings()) {
        EXPECT_EQ(w.level, 25);
        EXPECT_EQ(w.source, "STL engine");
        EXPECT_EQ(w.message.rfind("Failed to write to file '", 0), 0u);
    }
}

// A file system that takes no more bytes part way through a regular file (the process's file size
// limit, as a full disk would): 0, a warning and no partial file. In a child, so the limit and the
// ignored signal stay there.
TEST_F(Stl, AWriteCutShortLeavesNoPartialFile) {
    NXOpen::Part* plate = nxtest::NewPart(File("cut.prt"));
    NXOpen::Session::GetSession()->Parts()->SetWork(plate);
    // A block and not the square sheet: the sheet's 184 bytes would fit under the limit of 200,
    // while the six faces of a block need at least 12 triangles, or 84 + 600 = 684 bytes.
    nxtest::Block(plate, 0, 0, 0, 10, 10, 10);
    const std::string path = File("cut.stl");
    // Empties the stdio buffers before the fork. The child would otherwise inherit pending output
    // and could write it a second time.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The default action of SIGXFSZ ends the process. With the signal ignored, a write beyond
        // the limit fails with an error instead, and the export can react to it.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{200, 200}; // the header and about two facets
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
        TviaCadXchg::creationWarningRecorderC warnings;
        const int result = putFacetsStl(mzComStringC::fromUtf8(path.c_str()), plate->Tag());
        // _exit leaves at once, without the destructors and the fixture's teardown, which would
        // otherwise run in the child on things the parent still uses. The condition covers both
        // comparisons, so 0 means refused with exactly one warning; otherwise 1 + result tells the
        // two kinds of failure apart.
        _exit(result == 0 && warnings.warnings().size() == 1 ? 0 : 1 + result);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal, such as SIGXFSZ when it is not ignored, has no exit code to read
    // and fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not warned once, 2: reported written, 3: no limit";
    EXPECT_FALSE(std::filesystem::exists(path)) << "the partial file is removed";
    // Without the limit the same part is written whole.
    EXPECT_EQ(putFacetsStl(mzComStringC::fromUtf8(path.c_str()), plate->Tag()), 1);
    // More than 200 bytes proves that the limit really would have cut this file short, so the
    // first half of the test did exercise a partial write.
    EXPECT_GT(std::filesystem::file_size(path), 200u);
}

// The STL of the 400-hole plate as a real reader takes it: Debian's assimp counts the facets
// written, and the mesh it gives back (exported as OBJ) encloses Open CASCADE's volume of the plate.
TEST_F(Stl, AssimpReadsThe400HolePlateBack) {
    if (std::system("command -v assimp > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "assimp is missing (Debian's assimp-utils)";
    NXOpen::Part* part = nxtest::NewPart(File("plate400.prt"));
    NXOpen::Session::GetSession()->Parts()->SetWork(part);
    // One extrusion of the outline with its 400 circles: the same solid as 400 hole features, made
    // in one step.
    NXOpen::Section* section = part->Sections()->CreateSection(0.0095, 0.01, 0.5);
    // Each line starts where the one before it ends, so the four close into one outline of 200 ×
    // 200.
    std::vector<NXOpen::IBaseCurve*> curves = {part->Curves()->CreateLine({0, 0, 0}, {200, 0, 0}),
                                               part->Curves()->CreateLine({200, 0, 0}, {200, 200, 0}),
                                               part->Curves()->CreateLine({200, 200, 0}, {0, 200, 0}),
                                               part->Curves()->CreateLine({0, 200, 0}, {0, 0, 0})};
    // Centres run from 5 to 195 in steps of 10 in both directions, which gives 20 · 20 = 400
    // circles. With radius 2 they stay 6 apart and 3 away from the outline, so no loop touches
    // another.
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            curves.push_back(part->Curves()->CreateArc({5.0 + 10 * i, 5.0 + 10 * j, 0}, {1, 0, 0}, {0, 1, 0},
                                                       2, 0, 2 * 3.14159265358979323846));
    section->AddToSection({part->ScRuleFactory()->CreateRuleCurveDumb(curves)}, nullptr, nullptr, nullptr, {},
                          NXOpen::Section::ModeCreate, false);
    auto* extrude = part->Features()->CreateExtrudeBuilder(nullptr);
    extrude->SetSection(section);
    extrude->SetDirection(part->Directions()->CreateDirection(
        {0, 0, 0}, {0, 0, 1}, NXOpen::SmartObject::UpdateOptionWithinModeling));
    extrude->Limits()->StartExtend()->Value()->SetRightHandSide("0");
    extrude->Limits()->EndExtend()->Value()->SetRightHandSide("10");
    // The body is fetched before the builder is destroyed; it belongs to the part, not to the
    // builder, and stays valid afterwards.
    NXOpen::Body* plate = extrude->CommitFeature()->GetBodies().front();
    extrude->Destroy();
    const std::string stl = File("plate400.stl"), obj = File("plate400.obj"), info = File("info.txt");
    ASSERT_EQ(putFacetsStl(mzComStringC::fromUtf8(stl.c_str()), part->Tag()), 1);
    const uint32_t written = U32(Bytes(stl), 80);
    // A hole wall cut into n strips takes 2n triangles, so 8000 facets stand for about ten strips
    // per hole. A far smaller count would mean the holes were lost or very coarse.
    ASSERT_GT(written, 400u * 20);

    ASSERT_EQ(std::system(("assimp info " + stl + " > " + info + " 2>&1").c_str()), 0);
    std::ifstream report(info);
    uint32_t faces = 0;
    // Looks for a line starting with "Faces:" and reads the number behind these six characters;
    // stoul skips the blanks. If there is no such line, faces stays 0 and the comparison fails.
    for (std::string line; std::getline(report, line);)
        if (line.rfind("Faces:", 0) == 0) faces = static_cast<uint32_t>(std::stoul(line.substr(6)));
    EXPECT_EQ(faces, written);

    ASSERT_EQ(std::system(("assimp export " + stl + " " + obj + " > /dev/null 2>&1").c_str()), 0);
    std::vector<std::array<double, 3>> vertices;
    double volume = 0;
    std::ifstream in(obj);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        // The whole first word is compared, so records such as "vn" and "vt" are passed over and
        // the vertex numbers keep matching the file.
        if (kind == "v") {
            std::array<double, 3> v{};
            fields >> v[0] >> v[1] >> v[2];
            vertices.push_back(v);
        } else if (kind == "f") {
            std::vector<size_t> corner;
            // A corner such as 7/7/3 is cut at its first slash, and the 7 becomes index 6 because
            // OBJ counts from 1. Without a slash the whole item is the number.
            for (std::string item; fields >> item;)
                corner.push_back(std::stoul(item.substr(0, item.find('/'))) - 1);
            ASSERT_EQ(corner.size(), 3u);
            ASSERT_LT(std::max({corner[0], corner[1], corner[2]}), vertices.size());
            const auto &a = vertices[corner[0]], &b = vertices[corner[1]], &c = vertices[corner[2]];
            // Adds the signed volume a · (b × c) / 6 of the tetrahedron between the facet and the
            // origin. For (0,0,10), (1,0,10), (0,1,10) that is 10 / 6, a base of 0.5 times height
            // 10 over 3. The sum is the enclosed volume only if all facets are wound outwards, so
            // a flipped or missing facet shows up here.
            volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                       a[2] * (b[0] * c[1] - b[1] * c[0])) /
                      6;
        }
    }
    GProp_GProps props;
    BRepGProp::VolumeProperties(nxopen::geom::detail::Occ(nxopen::model::BodyShape(plate->Tag())), props);
    // 400000 less 400 holes of π · 4 · 10 leaves about 349734.5. Checking the reference solid
    // first, and tightly, makes sure that the looser comparison after it rests on the right plate.
    EXPECT_NEAR(props.Mass(), 200.0 * 200 * 10 - 400 * 3.14159265358979 * 4 * 10, 1e-3);
    // Half a percent, about 1749, leaves room for the holes being polygons instead of circles.
    EXPECT_NEAR(volume, props.Mass(), 0.005 * props.Mass());
}

// A visible VLT_LOD_ model alone is written; with "ForceCreateNew3DPreviews" the bodies are
// faceted anew. Quadrilateral models add nothing.
TEST_F(Stl, LevelOfDetailModelsAndQuadrilaterals) {
    // The sheet gives two triangles and the model added below has one, so the facet count alone
    // tells which of them was used.
    NXOpen::Part* part = SquarePart("lod.prt");
    tag_t lod = 0;
    ASSERT_EQ(UF_FACET_create_model(part->Tag(), &lod), 0);
    // Counterclockwise seen from above: (1,0,0) × (0,1,0) = (0,0,1). Only the corners are handed
    // over, so the normal of +1 checked below has to match their order.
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
    // Layer 20 holds the model alone, so hiding it leaves the sheet visible and available for
    // faceting.
    ASSERT_EQ(UF_LAYER_set_status(20, UF_LAYER_INACTIVE_LAYER), 0);
    stlFacetsT hidden;
    findFacets(part->Tag(), hidden, matrixC4x4<double>::identity(), 0);
    EXPECT_EQ(hidden.count(), 2u);

    tag_t quad = 0;
    ASSERT_EQ(UF_FACET_create_model(part->Tag(), &quad), 0);
    double four[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    ASSERT_EQ(UF_FACET_add_facet_to_model(quad, 4, four, nullptr, nullptr, nullptr), 0);
    stlFacetsT none;
    // Called on the model directly, without the search through the part. A count of 0 shows that a
    // four-cornered facet is left out and not split into two triangles.
    findVerts(quad, none, matrixC4x4<double>::identity());
    EXPECT_EQ(none.count(), 0u);
}

TEST_F(Stl, ForcedPreviewsFacetTheBodiesAnew) {
    // The setting has to be in place before findFacets runs. It is the deciding difference from
    // the test before, where the same kind of part gives one facet.
    WriteSetupFile("cadlink.cfg", "[INTERFACE]\nForceCreateNew3DPreviews = 1\n");
    NXOpen::Part* part = SquarePart("forced.prt");
    tag_t lod = 0;
    ASSERT_EQ(UF_FACET_create_model(part->Tag(), &lod), 0);
    double tri[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    ASSERT_EQ(UF_FACET_add_facet_to_model(lod, 3, tri, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(UF_OBJ_set_name(lod, "VLT_LOD_1"), 0);
    stlFacetsT facets;
    findFacets(part->Tag(), facets, matrixC4x4<double>::identity(), 0);
    // Two facets are the sheet's own. One would mean that the detail model was used, and three
    // that both were.
    EXPECT_EQ(facets.count(), 2u);
}

TEST_F(Stl, CollectVisibleLayers) {
    NXOpen::Part* part = nxtest::NewPart(File("layers.prt"));
    NXOpen::Session::GetSession()->Parts()->SetWork(part);
    const int layers[] = {1, 2, 256};
    for (const int layer : layers) {
        // The layer number also spaces the blocks, at x = 20, 40 and 5120, so that they stay
        // separate bodies.
        NXOpen::Body* body = nxtest::Block(part, layer * 20.0, 0, 0, 5, 5, 5)->GetBodies().front();
        ASSERT_EQ(UF_OBJ_set_layer(body->Tag(), layer), 0);
    }
    ASSERT_EQ(UF_LAYER_set_status(2, UF_LAYER_INACTIVE_LAYER), 0);
    // Layer 2 drops out although it holds a body, because its status hides it. The vectors are
    // compared in order, so the layers must come in ascending order; 256 is the highest layer NX
    // has.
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
    // The empty part is made the work part, so the export of block has to deal with a part that is
    // not current, and the check for the restored work part means something.
    NXOpen::Session::GetSession()->Parts()->SetWork(empty);

    unsigned int tag = block->Tag();
    const std::string path = File("block.stl");
    ASSERT_EQ(savePartAsSTL(tag, mzComStringC::fromUtf8(path.c_str()), 1), 1);
    // 10 · 20 · 30 = 6000. The file is read back and measured, so this checks the geometry written
    // and not just that a file exists.
    EXPECT_NEAR(nxtest::OcctVolume(path), 6000, 6000 * 1e-3);
    EXPECT_EQ(NXOpen::Session::GetSession()->Parts()->Work(), empty) << "the work part is put back";

    unsigned int none = empty->Tag();
    // Remembers the length of the log, so that only lines written by the next call are searched
    // for the message.
    const size_t from = core.log().size();
    EXPECT_EQ(savePartAsSTL(none, mzComStringC::fromUtf8(File("none.stl").c_str()), 1), 0);
    EXPECT_FALSE(std::filesystem::exists(File("none.stl")));
    bool shown = false;
    for (const auto& line : TraceAt(kTraceLevelInfo, from))
        shown |= line.find("Found no valid bodies in the model to create facets from.") != std::string::npos;
    EXPECT_TRUE(shown);
}

} // namespace
