// What the representation exports ask of the host: screen images of the display part, the STEP
// creator's export of a part file by layer mask, and new gateway groups.
#include "platform/nxopen/nxopen/dex.h"
#include "platform/nxopen/nxopen/groups.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_disp.h"
#include "platform/nxopen/uf_layer.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_view.h"
#include "tests/platform/nxopen/fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace nxtest {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that no byte is translated, and cuts the string to what was read. A
// short or missing file then gives a shorter string, which fails the comparison, not one padded
// with zero bytes.
std::string Head(const fs::path& file, size_t n) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(n));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

// Turns a call into its error code, with 0 for a call that returns. Another kind of exception is
// not caught here and fails the test by itself.
int Code(const std::function<void()>& call) {
    try {
        call();
    } catch (const NXOpen::NXException& e) {
        return e.ErrorCode();
    }
    return 0;
}

class Exports : public Fresh {};

TEST_F(Exports, ImagesOfTheDisplayPartAreJpegOrBitmap) {
    const std::string dir = TempDir("nxopen_exports_images");
    // No part has been made yet, so both calls must report that. The same screen call returns 0
    // once a part is there.
    EXPECT_EQ(UF_DISP_create_image((dir + "/none.jpg").c_str(), UF_DISP_JPEG, UF_DISP_ORIGINAL), 1600007);
    EXPECT_EQ(uc6432("", 1), 1600007);
    NXOpen::Part* part = NewPart(dir + "/shown.prt");
    Block(part, 0, 0, 0, 10, 20, 30);
    EXPECT_EQ(uc6432("", 1), 0);
    EXPECT_EQ(UF_DISP_create_image((dir + "/a.jpg").c_str(), UF_DISP_JPEG, UF_DISP_ORIGINAL), 0);
    EXPECT_EQ(Head(dir + "/a.jpg", 3), "\xFF\xD8\xFF");
    EXPECT_EQ(UF_DISP_create_image((dir + "/a.bmp").c_str(), UF_DISP_BMP, UF_DISP_WHITE), 0);
    EXPECT_EQ(Head(dir + "/a.bmp", 2), "BM");
    // 54 bytes of headers come before 800 by 600 pixels of three bytes each, 1440054 bytes in all.
    // A row is 2400 bytes, a multiple of four, so the format adds no padding.
    EXPECT_EQ(fs::file_size(dir + "/a.bmp"), 54u + 800u * 600u * 3u);
    // The first three rows are bad arguments: no name, an unknown format and an unknown
    // background. The last is well formed but names a folder that does not exist, which has a code
    // of its own.
    struct Case {
        const char* file;
        int format, background, code;
    } refused[] = {{"", UF_DISP_JPEG, 0, 1600005},
                   {"b.png", 2, 0, 1600005},
                   {"b.jpg", UF_DISP_JPEG, 7, 1600005},
                   {"missing/folder/b.jpg", UF_DISP_JPEG, 0, 1600010}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.file);
        // The empty name has to stay empty. Joined to the folder it would become a path that ends
        // in a slash, and the row would test something else.
        const std::string path = *c.file ? dir + "/" + c.file : "";
        EXPECT_EQ(UF_DISP_create_image(path.c_str(), c.format, c.background), c.code);
    }
    EXPECT_EQ(UF_DISP_create_image(nullptr, UF_DISP_JPEG, 0), 1600005);
}

TEST_F(Exports, LayerMasksAreRunsAndNumbersOfOneTo256) {
    struct Case {
        const char* mask;
        bool valid;
        std::vector<int> layers; // the first layers set, when valid
    } cases[] = {
        {"1-3,5,7-8", true, {1, 2, 3, 5, 7, 8}},
        {"4,6", true, {4, 6}},
        {"256", true, {256}},
        {"", false, {}},
        {"0", false, {}},
        {"257", false, {}},
        {"3-1", false, {}},
        {"1,", false, {}},
        {"1-", false, {}},
        {"a", false, {}},
        {"1 ,2", false, {}},
        {"00001", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        std::vector<bool> layers;
        ASSERT_EQ(NXOpen::ParseLayerMask(c.mask, layers), c.valid);
        if (!c.valid) continue;
        std::vector<int> set;
        // The vector is indexed by the layer number itself, so it needs at least 257 entries and
        // slot 0 stands for no layer.
        for (int l = 1; l <= 256; ++l)
            if (layers[static_cast<size_t>(l)]) set.push_back(l);
        // The whole set is compared, so a layer too many fails as well: "4,6" must not bring in 5.
        EXPECT_EQ(set, c.layers);
    }
    std::vector<bool> all;
    ASSERT_TRUE(NXOpen::ParseLayerMask("1-256", all));
    // Counts the whole vector, slot 0 included, which the loop above does not look at. A parser
    // that also set slot 0 would give 257.
    EXPECT_EQ(std::count(all.begin(), all.end(), true), 256);
}

TEST_F(Exports, TheStepCreatorExportsThePartFileSolidsOnTheMasksLayers) {
    const std::string dir = TempDir("nxopen_exports_step");
    NXOpen::Part* part = NewPart(dir + "/step.prt");
    Block(part, 0, 0, 0, 1, 1, 1);
    Block(part, 5, 0, 0, 1, 1, 1);
    // Only the last body moves to layer 9. The mask "1" below finds one solid because the other
    // body stays on layer 1.
    UF_OBJ_set_layer(part->Bodies()->ToArray().back()->Tag(), 9);
    // The creator works from the file on disk, so the layer change has to be saved before any
    // export.
    part->SaveAs(dir + "/step.prt")->Dispose();
    // Gives the number of solids in the written file, or the error code negated when the commit
    // fails, so one integer tells both outcomes apart.
    const auto solids = [&](const std::string& mask, const std::string& input) {
        NXOpen::StepCreator* creator = NXOpen::Session::GetSession()->DexManager()->CreateStepCreator();
        creator->SetExportFrom(NXOpen::StepCreator::ExportFromOptionExistingPart);
        creator->ObjectTypes()->SetSolids(true);
        creator->SetLayerMask(mask);
        creator->SetInputFile(input);
        creator->SetOutputFile(dir + "/out.stp");
        // Removes the result of the run before, so that its solids cannot be counted for an export
        // that wrote nothing.
        fs::remove(dir + "/out.stp");
        // The code is kept and not returned at once, so that the builder is destroyed after a
        // refused commit too.
        const int code = Code([&] { creator->Commit(); });
        creator->Destroy();
        if (code) return -code;
        std::ifstream in(dir + "/out.stp");
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        int n = 0;
        for (size_t at = text.find("MANIFOLD_SOLID_BREP"); at != std::string::npos;
             at = text.find("MANIFOLD_SOLID_BREP", at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(solids("1-256", dir + "/step.prt"), 2);
    EXPECT_EQ(solids("1", dir + "/step.prt"), 1);
    // The mask leaves out layer 9, so one of the two solids remains. The "@DB/" prefix in front of
    // the path must still lead to the same file.
    EXPECT_EQ(solids("1-8,10", "@DB/" + dir + "/step.prt"), 1);
    // A valid mask that selects no solid is an error, not an empty export, and its code differs
    // from that of a malformed mask or of a part file that was not saved.
    EXPECT_EQ(solids("2-8", dir + "/step.prt"), -1600010);
    EXPECT_EQ(solids("1-x", dir + "/step.prt"), -1600005);
    EXPECT_EQ(solids("1-256", dir + "/other.prt"), -1600013);
}

TEST_F(Exports, ANewGatewayGroupHoldsItsPartsObjectsUnderItsName) {
    NXOpen::Part* part = NewPart("grouped");
    NXOpen::Part* other = NewPart("other");
    NXOpen::Features::Feature* block = Block(part, 0, 0, 0, 1, 1, 1);
    NXOpen::Features::Feature* foreign = Block(other, 0, 0, 0, 1, 1, 1);
    NXOpen::GatewayGroupBuilder* empty = part->CreateGatewayGroupBuilder(nullptr);
    EXPECT_EQ(Code([&] { empty->Commit(); }), 1600005);
    empty->Destroy();
    NXOpen::GatewayGroupBuilder* mixed = part->CreateGatewayGroupBuilder(nullptr);
    EXPECT_TRUE(mixed->ObjectsInGroup()->Add(block));
    // Add tells whether the object was new to the list, so adding the block again gives false.
    EXPECT_FALSE(mixed->ObjectsInGroup()->Add(block));
    // The result of this Add is left open. What the test requires is that the commit refuses the
    // list because one object belongs to the other part.
    mixed->ObjectsInGroup()->Add(foreign);
    EXPECT_EQ(Code([&] { mixed->Commit(); }), 1600005);
    mixed->Destroy();
    NXOpen::GatewayGroupBuilder* builder = part->CreateGatewayGroupBuilder(nullptr);
    builder->SetGroupName("G");
    builder->ObjectsInGroup()->Add(block);
    NXOpen::NXObject* group = builder->Commit();
    builder->Destroy();
    ASSERT_TRUE(group);
    tag_t found = 0;
    EXPECT_EQ(UF_OBJ_cycle_by_name_and_type(part->Tag(), "G", 15, 1, &found), 0);
    EXPECT_EQ(found, group->Tag());
    // A builder opened on an existing group reads it back. The tag is first resolved to its
    // object, which must be a group for the cast to succeed.
    NXOpen::GatewayGroupBuilder* reader = part->CreateGatewayGroupBuilder(
        dynamic_cast<NXOpen::Group*>(NXOpen::NXObjectManager::Get(group->Tag())));
    EXPECT_EQ(reader->GroupName().str(), "G");
    // The pointers are compared, so the member has to be the very object that was added and not a
    // second wrapper of it.
    EXPECT_EQ(reader->GetMembers(), std::vector<NXOpen::NXObject*>{block});
    reader->Destroy();
}

} // namespace
} // namespace nxtest
