// The plug-in's placement manager beside the catalog's place-manager dialog (the script package's
// stand-in, which records every command with its named arguments), and a small scene to place
// into: a plate with a grid of holes as the work part, a bolt part file with the connection point
// "CP1" (datum plane "CP1_AP", datum axis "CP1_RA" along +Z at its origin), placement records as
// the catalog fills them, and the picks the user makes in NX's selection dialog.
#pragma once

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_modl.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadComm/TviaCadCommVBS.h"
#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaCadXchg/TviaCadXchgPlacement.h"
#include "plugin/TviaCore/mzcombase.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"
#include "plugin/cadlink/myAppProxy.h"
#include "plugin/cadlink/nxplacementmanager.h"
#include "plugin/cadlink/placementSelection.h"
#include "plugin/geomcore/cdlklib/ugcomponents.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/proxy/online/prxOnlineScriptingRoot.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/cadlink/placement_record.h"
#include "tests/plugin/cadlink/plugin_fixture.h"

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cadlinktest {

// The framework with the catalog's script package, the online scripting root and the
// place-manager dialog opened on it; the dialog's records read back as text.
class PlaceDialogTest : public PluginTest {
public:
    PlaceDialogTest() {
        UseCatalogPlacement();
        // Two of the strategies' texts in the user's language; the others answer their identifier.
        std::string texts;
        for (const char* language : {"[de]", "[en]"})
            texts += std::string(language) +
                     "\nMsg_placement_052 = Bauteil in NX platzieren\nMsg_placement_049 = Lage im Dialog "
                     "festlegen\n";
        WriteFile(setupFolder / "cadlink.texts", texts);
    }
    // The framework with the catalog's script package and the online scripting root, on which the
    // place-manager dialog has registered its commands.
    void OpenDialog() {
        if (mzComEngineStartCount() == 0) {
            ASSERT_TRUE(TviaCadComm::TviaCadCommInit(1));
        }
        // The plug-in's module name, in whose domain the strategies' texts are translated.
        if (!cadlink::started()) {
            ASSERT_TRUE(TviaCadComm::setUserApplication(
                mzComPtrT<mzIDispatch>::queryFrom(static_cast<mzIDispatch*>(proxy.get())),
                mzComStringC("cadlink"), TviaCadComm::versionText(1, 0, 0, 0)));
        }
        core.control()->addMetaObjectClass("PART");
        ASSERT_TRUE(
            TviaCadComm::loadVBSModule(mzComStringC("package.cadproxy.core"), mzComStringC("cadproxy")));
        ASSERT_TRUE(TviaCadComm::loadVBSModule(mzComStringC("package.cadproxy.placemanager"),
                                               mzComStringC("placemanager")));
        root = TviaCadProxies::RIVU::OnlineScriptingRoot::InitInstance();
        ASSERT_TRUE(root);
        // The catalog's dialog, as the scripting root's dialog manager hands it out.
        const ProxyPtrT<TviaCadProxies::cadDialogManagerC> dialogs = root->GetDialogManager();
        ASSERT_TRUE(dialogs);
        const ProxyPtrT<TviaCadProxies::cadDialogC> placeManager =
            dialogs->CreateDialog(mzComStringC("PlaceManager"));
        ASSERT_TRUE(placeManager);
        dialog = placeManager->getDispatch();
        ASSERT_TRUE(dialog);
        int32_t registered = 0;
        Invoke(dialog, "Open", {mzComVariantC(mzComPtrT<mzIDispatch>(root.get()))}).toInt(registered);
        EXPECT_EQ(registered, 13) << "the dialog's commands are known to the root's manager";
    }
    // The place-manager dialog that the catalog opened on the plug-in's root when the started
    // plug-in registered its CAD instance (the installation carries the catalog's package).
    void AttachStartedDialog() {
        root = TviaCadProxies::RIVU::OnlineScriptingRoot::Instance();
        ASSERT_TRUE(root) << "the start-up made its root from the catalog's package";
        const ProxyPtrT<TviaCadProxies::cadDialogC> placeManager =
            root->GetDialogManager()->CreateDialog(mzComStringC("PlaceManager"));
        ASSERT_TRUE(placeManager);
        dialog = placeManager->getDispatch();
        ASSERT_TRUE(dialog);
        int32_t open = 0;
        Invoke(dialog, "IsOpenOn", {mzComVariantC(mzComPtrT<mzIDispatch>(root.get()))}).toInt(open);
        EXPECT_EQ(open, 1) << "the dialog's commands are known to the root's manager";
    }
    ~PlaceDialogTest() override {
        nxPlacementManager::Teardown();
        if (dialog) Invoke(dialog, "Close", {});
        root = ProxyPtrT<TviaCadProxies::RIVU::ScriptingRoot>();
        TviaCadProxies::RIVU::OnlineScriptingRoot::Teardown();
    }

    // The dialog places a meta document of the model type, kept in `kept` while it is placed.
    void PlaceMetaDocument(std::vector<std::unique_ptr<metaObjectC>>& kept, const char* modelType) {
        kept.push_back(std::make_unique<metaObjectC>(
            (std::string("PART{NAME{\"P\"} MTYP{") + modelType + "}}").c_str(), 1, 0));
        ASSERT_TRUE(kept.back()->isValid());
        const mzIDispatchC meta = TviaCadXchg::getDispatchFromMetaObject(kept.back()->getNode(), 0);
        ASSERT_TRUE(meta);
        Invoke(dialog, "SetPlacedDocument",
               {mzComVariantC(mzComStringC("MetaDocument")), mzComVariantC(meta)});
    }

    // The dialog's records since the last ClearCalls, read from what it printed: they outlive the
    // framework, which a shut-down closes.
    wq5test::Lines Calls() const {
        wq5test::Lines out;
        const wq5test::Lines printed = core.journal("script print place-manager ");
        for (size_t i = mark_; i < printed.size(); ++i)
            out.push_back(printed[i].substr(std::string("script print place-manager ").size()));
        return out;
    }
    void ClearCalls() { mark_ = core.journal("script print place-manager ").size(); }
    // The calls of one command (its name and a blank begin the record), or all of the name alone.
    wq5test::Lines CallsOf(const std::string& command) const {
        wq5test::Lines out;
        for (const std::string& line : Calls())
            if (line == command || line.rfind(command + " ", 0) == 0) out.push_back(line);
        return out;
    }
    // The creation warnings of the text written since the log held `from` records.
    size_t Warnings(size_t from, const std::string& text) const {
        const auto& log = core.log();
        size_t n = 0;
        for (size_t i = from; i < log.size(); ++i)
            n += log[i].message == "Msg   =" + text ? 1 : 0;
        return n;
    }

    ProxyPtrT<TviaCadProxies::RIVU::ScriptingRoot> root;
    mzIDispatchC dialog;
    size_t mark_ = 0;
    mzComPtrT<myAppProxy> proxy{new myAppProxy};
};

// A face of a body with what NX tells of it.
struct faceS {
    tag_t tag = 0;
    int type = 0; // 22 plane, 16 cylinder, 17 cone, 18 sphere
    std::array<double, 3> point{}, direction{};
    double radius = 0;
};

// The manager started with its six strategies, and the scene.
class PlacementFixture : public PlaceDialogTest {
public:
    PlacementFixture() {
        OpenDialog();
        proxy->AfterSetUserApp();
        manager = nxPlacementManager::Instance();
        EXPECT_TRUE(manager);
        ClearCalls();
    }

    // The plate w × h × t at the origin with nx × ny holes of the diameter, the first at (20, 20),
    // 20 apart, as the work and display part.
    NXOpen::Part* MakePlate(double w = 100, double h = 60, double t = 10, int nx = 2, int ny = 2,
                            double diameter = 10, int units = NXOpen::BasePart::UnitsMillimeters) {
        NXOpen::Part* part = nxtest::NewPart((core.root() / "plate.prt").string(), units);
        nxtest::Plate(part, w, h, t);
        if (nx > 0 && ny > 0) nxtest::Holes(part, nxtest::FirstBody(part), nx, ny, 20, 20, 20, diameter, t);
        MakeWorkAndDisplay(part);
        plate = part;
        plateThickness = t;
        return part;
    }
    static void MakeWorkAndDisplay(NXOpen::Part* part) {
        NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
        parts->SetDisplay(part, false, false, nullptr);
        parts->SetWork(part);
    }

    // The faces of the part's first body of the type (-1 every type), in NX's order.
    static std::vector<faceS> Faces(NXOpen::Part* part, int type = -1) {
        std::vector<faceS> out;
        NXOpen::Body* body = nxtest::FirstBody(part);
        if (!body) return out;
        uf_list_p_t list = nullptr;
        if (UF_MODL_ask_body_faces(body->Tag(), &list) != 0) return out;
        int count = 0;
        UF_MODL_ask_list_count(list, &count);
        for (int i = 0; i < count; ++i) {
            faceS f;
            UF_MODL_ask_list_item(list, i, &f.tag);
            double box[6], radData = 0;
            int sense = 0;
            UF_MODL_ask_face_data(f.tag, &f.type, f.point.data(), f.direction.data(), box, &f.radius,
                                  &radData, &sense);
            if (type == -1 || f.type == type) out.push_back(f);
        }
        UF_MODL_delete_list(&list);
        return out;
    }
    // The plate's top face (the plane at z = t) and its holes' cylinders.
    tag_t TopFace() const {
        for (const faceS& f : Faces(plate, 22))
            if (f.direction[2] > 0.5 && std::abs(f.point[2] - plateThickness) < 1e-9) return f.tag;
        return 0;
    }
    std::vector<faceS> HoleFaces() const { return Faces(plate, 16); }

    // A bolt part file: a cylinder Ø8 × 20 along +Z from its origin with the connection point "CP1"
    // there (plane "CP1_AP" normal to +Z, axis "CP1_RA" along +Z). The work part stays.
    std::string MakeBolt(const std::string& name = "bolt.prt",
                         int units = NXOpen::BasePart::UnitsMillimeters) {
        NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
        NXOpen::Part* work = parts->Work();
        NXOpen::Part* display = parts->Display();
        const std::string path = (core.root() / name).string();
        NXOpen::Part* bolt = nxtest::NewPart(path, units);
        nxtest::Cylinder(bolt, 0, 0, 0, 8, 20);
        parts->SetWork(bolt);
        createNXDatumPlane(mzComStringC("CP1_AP"), {0, 0, 0}, {0, 0, 1});
        createNXDatumAxis(mzComStringC("CP1_RA"), {0, 0, 0}, {0, 0, 1});
        bolt->SaveAs(path)->Dispose();
        if (display) parts->SetDisplay(display, false, false, nullptr);
        if (work) parts->SetWork(work);
        return path;
    }

    // The catalog's dialog places the part file (a standard or a negative part).
    void PlaceDocument(const std::string& file, const char* modelType = "STD") {
        PlaceMetaDocument(documents, modelType);
        if (HasFatalFailure()) return;
        Invoke(dialog, "SetPlacedDocument",
               {mzComVariantC(mzComStringC("CadDocumentFileName")),
                mzComVariantC(mzComStringC::fromUtf8(file.c_str()))});
    }

    // A placement record as the catalog fills it; a parameter left empty is not added.
    struct recordS {
        const char* type = "VLT_CP_PLACE_PA";
        std::optional<mzComVariantC> directionNegative = mzComVariantC(int32_t{0});
        std::optional<std::string> pointName = std::string("pre,CP1");
        std::optional<std::string> directionName = std::string("Z");
        std::optional<std::array<double, 16>> position =
            std::array<double, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::vector<int> path;
        // Further parameters by name (offsets, mates).
        std::vector<std::pair<std::string, mzComVariantC>> more;
    };
    static TviaCadXchg::cadPlacementC Record(const recordS& r) {
        auto* record = new placementRecordC;
        const mzComPtrT<mzIDispatch> held(static_cast<mzIDispatch*>(record));
        record->type = r.type;
        const auto text = [](const std::string& t) {
            return mzComVariantC(mzComStringC::fromUtf8(t.c_str()));
        };
        if (r.directionNegative) record->add("DirectionNegative", *r.directionNegative);
        if (r.pointName) record->add("PointName", text(*r.pointName));
        if (r.directionName) record->add("DirectionName", text(*r.directionName));
        if (r.position)
            record->add("ConnectionPointPositionInWorld",
                        PlacementStrategies::nativeMatrixVariant(r.position->data()));
        for (const auto& [name, value] : r.more)
            record->add(name, value);
        record->path = r.path;
        return TviaCadXchg::cadPlacementC(held);
    }

    // One answer of NX's selection dialog: the response (1 back, 2 cancel, 3 OK, 4 an object), the
    // object and the cursor in absolute coordinates.
    static void Pick(int response, tag_t object = 0, std::array<double, 3> cursor = {}) {
        nxopen::test::QueuePick(response, object, {cursor[0], cursor[1], cursor[2]});
    }
    static int Highlight(tag_t object) {
        const nxopen::model::Object* o = nxopen::test::Model().Find(object);
        return o ? o->highlight : 0;
    }
    static mzComStringC Tr(const char* id) { return TviaCadComm::translateResourceText(mzComStringC(id)); }
    // A placed component's origin and axes in the work part.
    static NXOpen::Point3d Origin(NXOpen::Assemblies::Component* component) {
        NXOpen::Point3d at;
        NXOpen::Matrix3x3 m;
        component->GetPosition(&at, &m);
        return at;
    }
    static NXOpen::Matrix3x3 Axes(NXOpen::Assemblies::Component* component) {
        NXOpen::Point3d at;
        NXOpen::Matrix3x3 m;
        component->GetPosition(&at, &m);
        return m;
    }

    ProxyPtrT<nxPlacementManager> manager;
    NXOpen::Part* plate = nullptr;
    double plateThickness = 0;
    std::vector<std::unique_ptr<metaObjectC>> documents;
};

} // namespace cadlinktest
