// Part files: saved, closed and opened parts are the parts they were; damaged files are refused;
// STEP, IGES and STL files import with the volume OCCT gives them.
#include "tests/platform/nxopen/fixture.h"
#include "tests/platform/nxopen/occt_reference.h"

#include "platform/nxopen/geom/shape_data.h"
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/model/partfile.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/dex.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_layer.h"
#include "platform/nxopen/uf_part.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace NXOpen;
namespace t = nxopen::test;
namespace fs = std::filesystem;

class Files : public nxtest::Fresh {};

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
// The first line where two texts differ, both versions; "" when they are equal.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string l, r;
    for (int n = 1;; ++n) {
        const bool more = static_cast<bool>(std::getline(x, l)),
                   other = static_cast<bool>(std::getline(y, r));
        if (!more && !other) return "";
        if (more != other || l != r)
            return "line " + std::to_string(n) + ":\n" + l.substr(0, 300) + "\n" + r.substr(0, 300);
    }
}

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// An assembly: a plate with 19 holes and an extruded boss, attributes of several kinds, a
// category, a reference set and three components of two part files.
tag_t BuildAssembly(const std::string& dir) {
    Part* pin = nxtest::NewPart(dir + "/pin.prt");
    nxtest::Cylinder(pin, 0, 0, 0, 6, 30);
    pin->Save(BasePart::SaveComponentsFalse, BasePart::CloseAfterSaveFalse);
    Part* nut = nxtest::NewPart(dir + "/nut.prt");
    nxtest::Block(nut, -5, -5, 0, 10, 10, 5);
    nxtest::Cylinder(nut, 0, 0, -1, 6, 7, 2, nxtest::FirstBody(nut));
    nut->Save(BasePart::SaveComponentsFalse, BasePart::CloseAfterSaveFalse);

    Part* part = nxtest::NewPart(dir + "/assembly.prt");
    Body* plate = nxtest::Plate(part, 200, 100, 10)->GetBodies().front();
    nxtest::Holes(part, plate, 19, 1, 10, 50, 10, 4, 10);
    nxtest::Cylinder(part, 100, 20, 10, 20, 15, 1, plate); // a boss united with the plate
    EXPECT_EQ(part->Features()->ToArray().size(), 21u);
    part->SetUserAttribute("DB_PART_NO", -1, "4711", 0);
    part->SetUserAttribute("MT_WEIGHT", -1, 1.25, 0);
    part->SetUserAttribute("TVIAPARTIDENT", 0, "a", 0);
    part->SetUserAttribute("TVIAPARTIDENT", 1, "b", 0);
    plate->SetUserAttribute("COUNT", -1, 19, 0);
    plate->SetBooleanUserAttribute("CHECKED", -1, true, 0);
    plate->SetDensity(2.7e-6);
    plate->SetColor(186);
    part->Features()->ToArray()[3]->SetName("hole_three");
    part->Expressions()->CreateExpression("String", "material=\"AlMg3\"");
    part->Expressions()->CreateExpression("Number", "pitch=10");
    UF_LAYER_set_status(5, UF_LAYER_INACTIVE_LAYER);
    UF_LAYER_category_info_t cat = {"HOLES", "the holes", {}};
    cat.layer_mask[9] = true;
    tag_t category;
    UF_LAYER_create_category(&cat, &category);
    ReferenceSet* model = part->CreateReferenceSet();
    model->SetName("MODEL");
    model->AddObjectsToReferenceSet({plate});
    Assemblies::ComponentAssembly* a = part->ComponentAssembly();
    a->AddComponent(pin, "", "PIN1", {10, 50, 10}, {}, -1, nullptr);
    a->AddComponent(pin, "", "PIN2", {20, 50, 10}, {}, -1, nullptr);
    Matrix3x3 turned{0, 1, 0, -1, 0, 0, 0, 0, 1};
    a->AddComponent(nut, "", "NUT", {10, 50, 0}, turned, -1, nullptr);
    return part->Tag();
}

TEST_F(Files, APartSavedClosedAndOpenedIsThePartItWas) {
    const std::string dir = nxtest::TempDir("roundtrip");
    const tag_t part = BuildAssembly(dir);
    const std::string before = t::Dump(part);
    EXPECT_NE(before.find("component \"NUT\""), std::string::npos);
    ASSERT_EQ(UF_ASSEM_set_work_part(part), 0);
    ASSERT_EQ(UF_PART_save(), 0);
    EXPECT_FALSE(UF_PART_is_modified(part));
    UF_PART_close_all();
    EXPECT_EQ(UF_PART_ask_num_parts(), 0);

    tag_t opened = NULL_TAG;
    UF_PART_load_status_t status;
    ASSERT_EQ(UF_PART_open((dir + "/assembly.prt").c_str(), &opened, &status), 0);
    EXPECT_EQ(status.n_parts, 0);
    UF_PART_free_load_status(&status);
    EXPECT_EQ(t::Dump(opened), before);
    EXPECT_EQ(UF_PART_ask_num_parts(), 3) << "the components' parts came with it";
    // The components come partially loaded, the assembly fully, until one is loaded fully.
    EXPECT_EQ(UF_PART_is_loaded((dir + "/assembly.prt").c_str()), 1);
    EXPECT_EQ(UF_PART_is_loaded((dir + "/pin.prt").c_str()), 2);
    auto* pin =
        dynamic_cast<BasePart*>(NXObjectManager::Get(UF_PART_ask_part_tag((dir + "/pin.prt").c_str())));
    ASSERT_NE(pin, nullptr);
    EXPECT_FALSE(pin->IsFullyLoaded());
    pin->LoadFully();
    EXPECT_EQ(UF_PART_is_loaded((dir + "/pin.prt").c_str()), 1);
    // The assembly is whole again: three children of the root, the nut turned.
    tag_t* children = nullptr;
    const int n = UF_ASSEM_ask_part_occ_children(UF_ASSEM_ask_root_part_occ(opened), &children);
    ASSERT_EQ(n, 3);
    double m[4][4];
    ASSERT_EQ(UF_ASSEM_ask_transform_of_occ(children[2], m), 0);
    EXPECT_NEAR(m[0][1], -1, 1e-12);
    UF_free(children);
    // Saved, opened and saved again, it is the same file but for the second save's history event
    // (and so the digest): ids do not follow tags. (OCCT marks a shape it has read as checked, so
    // the first file differs in those flags.)
    ASSERT_EQ(UF_PART_save(), 0);
    const std::string first = Read(dir + "/assembly.prt");
    UF_PART_close_all();
    ASSERT_EQ(UF_PART_open((dir + "/assembly.prt").c_str(), &opened, nullptr), 0);
    EXPECT_EQ(t::Dump(opened), before);
    ASSERT_EQ(UF_PART_save(), 0);
    auto withoutDigest = [](std::string text) { return text.substr(0, text.rfind("digest ")); };
    std::string second = Read(dir + "/assembly.prt");
    const size_t newest = second.find("\nhistory ");
    ASSERT_NE(newest, std::string::npos);
    second.erase(newest, second.find('\n', newest + 1) - newest);
    EXPECT_EQ(FirstDifference(withoutDigest(second), withoutDigest(first)), "");
}

TEST_F(Files, ACutOrAlteredFileIsRefusedWithAMessage) {
    const std::string dir = nxtest::TempDir("damaged");
    Part* part = nxtest::NewPart(dir + "/good.prt");
    nxtest::Block(part, 0, 0, 0, 10, 20, 30);
    part->Save(BasePart::SaveComponentsFalse, BasePart::CloseAfterSaveFalse);
    const std::string good = Read(dir + "/good.prt");
    std::string altered = good;
    altered[altered.find("units=1")] = 'U';
    // Sealed again, so that the record reader sees a bad override.
    auto withOverride = [&](const std::string& path) {
        return nxopen::model::SealPartText(good.substr(0, good.find("end\n")) + "override path=" + path +
                                           " transform=1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1\nend\n");
    };
    // Fields added to the part's own record and records added after the others, sealed again.
    auto withPart = [&](const std::string& fields, const std::string& records) {
        std::string text = good.substr(0, good.find("end\n"));
        const size_t partLine = text.find("\npart ");
        text.insert(text.find('\n', partLine + 1), fields);
        return nxopen::model::SealPartText(text + records + "end\n");
    };
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"cut", good.substr(0, good.size() / 2), "cut short"},
        {"altered", altered, "altered"},
        // A file that does not begin as a part file is told apart from a part file cut short.
        {"empty", "", "not a part file"},
        {"foreign", "PK\x03\x04 not a part", "not a part file"},
        {"shallow override", withOverride("0"), "bad length"},
        {"negative override", withOverride("0,-1"), "out of range"},
        // A member's name becomes a file name beside the template: no folder may reach outside it.
        {"member up", withPart(" famtemplate=1", "fammember mname=\"../../x\"\n"), "holds a folder"},
        {"member dots", withPart(" famtemplate=1", "fammember mname=\"..\"\n"), "holds a folder"},
        {"member backslash", withPart(" famtemplate=1", "fammember mname=\"a\\\\b\"\n"), "holds a folder"},
        {"instance up", withPart(" templatefile=\"t.prt\" templatemember=\"../x\"", ""), "holds a folder"},
        {"history time",
         withPart("", "history time=9223372036854775807 user=\"u\" machine=\"m\" version=1\n"), "'time'"},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/" + c.name + ".prt";
        Write(path, c.text);
        PartLoadStatus* status = nullptr;
        try {
            Session::GetSession()->Parts()->OpenBase(path, &status);
            ADD_FAILURE() << c.name << " was opened";
        } catch (const NXException& e) {
            EXPECT_NE(std::string(e.Message()).find(c.message), std::string::npos)
                << c.name << ": " << e.Message();
        }
        ASSERT_NE(status, nullptr);
        ASSERT_EQ(status->NumberUnloadedParts(), 1) << c.name;
        EXPECT_NE(status->GetStatusDescription(0).str().find(c.message), std::string::npos) << c.name;
        status->Dispose();
        tag_t p;
        UF_PART_load_status_t s;
        EXPECT_EQ(UF_PART_open(path.c_str(), &p, &s), nxopen::core::kErrFileRefused) << c.name;
        EXPECT_TRUE(s.failed);
        UF_PART_free_load_status(&s);
    }
    EXPECT_EQ(UF_PART_ask_num_parts(), 1) << "nothing of a refused file stays";
    tag_t p;
    EXPECT_EQ(UF_PART_open((dir + "/missing.prt").c_str(), &p, nullptr), 1020001);
}

// Each file of Debian's occt-misc, a test of its own so that they run side by side.
class Import : public nxtest::Fresh, public ::testing::WithParamInterface<const char*> {};

TEST_P(Import, AFileOfOcctMiscImportsWithOcctsVolume) {
    const fs::path file = fs::path("/usr/share/opencascade/data") / GetParam();
    ASSERT_TRUE(fs::exists(file)) << file << " (Debian's occt-misc)";
    Part* part = nxtest::NewPart("imports");
    DexManager* dex = Session::GetSession()->DexManager();
    Importer* importer = file.extension() == ".step"   ? static_cast<Importer*>(dex->CreateStep214Importer())
                         : file.extension() == ".iges" ? static_cast<Importer*>(dex->CreateIgesImporter())
                                                       : static_cast<Importer*>(dex->CreateStlImporter());
    importer->SetInputFile(file.string());
    auto* body = dynamic_cast<Body*>(importer->Commit());
    importer->Destroy();
    ASSERT_NE(body, nullptr);
    MeasureBodies* m = part->MeasureManager()->NewMassProperties({}, 0.99, {body});
    // The IGES files hold faces, a sheet: it encloses nothing, so its volume is 0 whatever OCCT's
    // volume integral over the faces gives. An STL mesh counts as the closed surface it stands for.
    const bool sheet = file.extension() == ".iges";
    EXPECT_EQ(body->IsSheetBody(), sheet || file.extension() == ".stl");
    const double occt = sheet ? 0.0 : nxtest::OcctVolume(file.string());
    EXPECT_NEAR(m->Volume(), occt, 1e-9 * std::max(1.0, std::abs(occt)));
    EXPECT_EQ(part->Features()->ToArray().front()->FeatureType(), NXString("UNPARAMETERIZED_FEATURE"));
}

INSTANTIATE_TEST_SUITE_P(OcctMisc, Import,
                         ::testing::Values("step/linkrods.step", "step/screw.step", "iges/bearing.iges",
                                           "iges/hammer.iges", "stl/TR12J_OCC.stl", "stl/TR12J_OCC64K.stl",
                                           "stl/bearing.stl", "stl/head.stl", "stl/motor.stl",
                                           "stl/propeller.stl", "stl/sh1.stl", "stl/sh2.stl", "stl/shape.stl",
                                           "stl/video_part.stl"));

TEST_F(Files, AFileThatIsNotWhatItSaysIsRefusedWithTheReadersMessage) {
    nxtest::NewPart("imports");
    Step214Importer* bad = Session::GetSession()->DexManager()->CreateStep214Importer();
    bad->SetInputFile("/usr/share/opencascade/data/stl/shape.stl");
    try {
        bad->Commit();
        ADD_FAILURE() << "an STL file read as STEP";
    } catch (const NXException& e) {
        EXPECT_NE(std::string(e.Message()).find("not a STEP file"), std::string::npos) << e.Message();
    }
    bad->Destroy();
}

} // namespace
