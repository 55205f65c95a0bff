// The fixture "block": a sketch and its extrusion built into a new part in a pool folder that does
// not exist yet, with the creation events in their order.
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/wcs.h"
#include "plugin/TviaCadXchg/bindings/cadException.h"
#include "plugin/geomcore/cdlklib/ugtviaattr.h"
#include "tests/plugin/geomcore/build3d/build3d_fixture.h"

#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>

#include <filesystem>
#include <memory>

namespace {

using namespace buildtest;

// An independent reference: Open CASCADE measures its own solid, so the expected volume does not
// come from the code under test. VolumeProperties assumes unit density, which makes Mass() the
// volume; 10, 20 and 30 give 6000.
double OcctBoxVolume(double dx, double dy, double dz) {
    GProp_GProps properties;
    BRepGProp::VolumeProperties(BRepPrimAPI_MakeBox(dx, dy, dz).Shape(), properties);
    return properties.Mass();
}

std::vector<std::pair<std::string, std::string>> BlockSettings(const std::string& pool) {
    std::vector<std::pair<std::string, std::string>> settings = {{"FileName", "block.prt"},
                                                                 {"poolpath", pool}};
    // Each event name is itself an option key whose value is a callback code, for example
    // AppBeforeCreate with evAppBefore. The Session constructor configures the same codes from the
    // same table.
    for (const auto& [event, code] : kEventCodes)
        settings.emplace_back(event, code);
    return settings;
}

// A 10 by 20 rectangle at z = 0, extruded by 30. USED refers to the sketch by its NAME, so the two
// must stay equal.
const std::string kBlockItems =
    SketchXY("S1", 0, 10, 0, 20) + " BASE{NAME{\"B1\"} USED{\"S1\"} TYP{EXTRUDE} PARAM{30.0 0.0 0.0}}";

class Block : public Session {};

TEST_F(Block, BuildsSavesAndRecordsThePartWithItsEventsInOrder) {
    // Without this the directory check after the build would not prove that the build made the
    // folder.
    ASSERT_FALSE(std::filesystem::exists(Pool()));
    metaObjectC& document = Document(PartText("block", BlockSettings(Pool()), kBlockItems));
    // Taken before the build, so that calls journaled earlier are not counted as its events.
    const size_t from = JournalSize();
    int built = 0;
    try {
        built = Build(document);
    } catch (...) {
        FAIL() << failure;
    }
    ASSERT_EQ(built, 1) << options.errorText.toUtf8();
    EXPECT_EQ(options.errorText.toUtf8(), "");
    EXPECT_TRUE(std::filesystem::is_directory(Pool()));
    const std::string file = Pool() + "/block.prt";
    EXPECT_EQ(options.resultFile.toUtf8(), file);
    EXPECT_TRUE(std::filesystem::exists(file)) << "saved";

    NXOpen::BasePart* saved = NXOpen::Session::GetSession()->Parts()->FindObject(file.c_str());
    EXPECT_EQ(mUGDocumentC(document.getNode(), 0).getPartTag(), saved->Tag());
    auto* part = dynamic_cast<NXOpen::Part*>(saved);
    ASSERT_NE(part, nullptr);
    std::vector<std::string> tree;
    // Entries read type:name and are matched whole. The extrusion carries the document's name B1,
    // while the sketch is expected with nothing after the colon.
    for (NXOpen::Features::Feature* f : part->Features()->ToArray())
        tree.push_back(f->FeatureType().GetUTF8Text() + std::string(":") + f->Name().GetUTF8Text());
    EXPECT_NE(std::find(tree.begin(), tree.end(), "SKETCH:"), tree.end()) << ::testing::PrintToString(tree);
    EXPECT_NE(std::find(tree.begin(), tree.end(), "EXTRUDE:B1"), tree.end())
        << ::testing::PrintToString(tree);
    ASSERT_EQ(part->Bodies()->ToArray().size(), 1u);
    // A ratio makes the tolerance relative: 1e-9 of 6000 allows a difference of about 0.000006.
    EXPECT_NEAR(BodiesVolume(part) / OcctBoxVolume(10, 20, 30), 1, 1e-9);

    ugPartAttrC identity;
    ASSERT_EQ(getTviaAttr(saved->Tag(), identity), 1);
    // PartText derives MIDENT from the part name by adding "-ident".
    EXPECT_EQ(identity.getMIdent().toUtf8(), "block-ident");

    // The whole list is compared, so a missing, repeated or swapped event fails.
    EXPECT_EQ(EventsFrom(from),
              (std::vector<std::string>{"AppBeforeCreate", "DocBeforeCreate", "DocAfterCreate",
                                        "DocBeforeSave", "DocOnSave", "DocAfterSave", "AppAfterCreate"}));
}

// A sketch command that leaves the WCS on a turned frame off the origin once its sketch is built.
class WcsMovingSketch : public meta3dComSketchC {
public:
    // The counter belongs to the test and must outlive the command, which keeps just the pointer.
    explicit WcsMovingSketch(int* moved) : moved_(moved) {}
    void execute(metaReaderC& reader, metaTreePtrT node, void* data) override {
        // The sketch is built first, on an undisturbed WCS; the move then affects what follows it.
        meta3dComSketchC::execute(reader, node, data);
        // X becomes (0, 1, 0) and Y (-1, 0, 0), a quarter turn about Z. Origin and axes both
        // differ from the absolute frame, so resetting just one of them is noticed.
        NXOpen::Session::GetSession()->Parts()->Work()->WCS()->SetOriginAndMatrix(
            NXOpen::Point3d(5, 6, 7), NXOpen::Matrix3x3{0, 1, 0, -1, 0, 0, 0, 0, 1});
        ++*moved_;
    }

private:
    int* moved_;
};

TEST_F(Block, APartWhoseSketchMovedTheWcsIsSavedWithItAtTheOrigin) {
    metaObjectC& document = Document(PartText("block", BlockSettings(Pool()), kBlockItems));
    // Done by hand instead of through Build(), which offers no reader to register a command on.
    options = nxCreation3dS::createForLocal();
    localData3dC local(options);
    ugReader3dC reader(local);
    int moved = 0;
    reader.addCommand(new WcsMovingSketch(&moved)); // registered first, so it is the SKETCH command
    registerBuild3dCommands(reader);
    reader.execute(document.getNode(), nullptr);
    // Proves that the replacement command ran, and once; otherwise the WCS checks could pass with
    // nothing ever moved.
    ASSERT_EQ(moved, 1);

    const std::string file = Pool() + "/block.prt";
    ASSERT_EQ(options.resultFile.toUtf8(), file);
    auto check = [](NXOpen::BasePart* base, const char* when) {
        SCOPED_TRACE(when);
        // The cast of a null pointer is null, so a part that was not found or not opened is
        // reported by the next assertion.
        auto* part = dynamic_cast<NXOpen::Part*>(base);
        ASSERT_NE(part, nullptr);
        ASSERT_EQ(part->Bodies()->ToArray().size(), 1u) << "the features were built";
        const NXOpen::Point3d o = part->WCS()->Origin();
        EXPECT_EQ(o.X, 0);
        EXPECT_EQ(o.Y, 0);
        EXPECT_EQ(o.Z, 0);
        const NXOpen::Matrix3x3 m = part->WCS()->CoordinateSystem()->Orientation()->Element();
        EXPECT_EQ((std::vector<double>{m.Xx, m.Xy, m.Xz, m.Yx, m.Yy, m.Yz, m.Zx, m.Zy, m.Zz}),
                  (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    };
    NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
    check(parts->FindObject(file.c_str()), "built");
    // The reset comes before saving: the file has it too.
    parts->FindObject(file.c_str())
        ->Close(NXOpen::BasePart::CloseWholeTreeTrue, NXOpen::BasePart::CloseModifiedCloseModified, nullptr);
    NXOpen::PartLoadStatus* status = nullptr;
    // The part was closed above, so this state comes from the saved file and not from the session.
    NXOpen::BasePart* opened = parts->OpenBase(file.c_str(), &status);
    if (status) status->Dispose();
    check(opened, "opened again");
}

} // namespace
