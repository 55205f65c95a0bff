// The placement strategies that pick targets, run as the catalog's dialog runs them, with the picks
// and the placement record taken from the input: any answers of NX's selection dialog (any
// response, any object or none, any cursor) and any record (parameters missing or of another
// type, NaN, infinite and huge numbers, texts of any bytes, component paths of any indexes) must
// end in a result with the catalog's dialog unlocked and the assembly-constraint bracket closed.
//
// The input, every length checked against the bytes left: a strategy byte, a document byte (an
// ordinary part, a negative part, an assembly with negative members, nothing), a flags byte (bit
// 0: no display part, bit 1: an inch work part), one kind byte per parameter of kParameters (0
// absent, 1 int32, 2 double, 3 text of a length byte and its bytes, 4 a connection matrix, 5 an
// empty value) with its value, a path count with int32 entries, then picks: response byte, object
// byte (0 none, 0xFF a raw 32-bit tag, else one of the plate's objects) and cursor byte (0 on the
// plate's top face, 1 three raw doubles, else the origin).
// With WQ5_FUZZ_SHOW set, each run prints its strategy, result and text for the user.
#include "bench/cadlink_installation.h"
#include "platform/base/byte_cursor.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/positioning.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_ui.h"
#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"
#include "plugin/cadlink/nxplacementmanager.h"
#include "plugin/cadlink/placementSelection.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/cadlink/placement_record.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kMaxPicks = 12;
constexpr uint8_t kMaxPathEntries = 6;

const char* const kParameters[] = {"DirectionNegative",
                                   "PointName",
                                   "DirectionName",
                                   "ConnectionPointPositionInWorld",
                                   "ConnectionPointPositionInWorld_0",
                                   "IsMate_0",
                                   "UnitBase"};

using wq5bench::Invoke;

// The part the strategies insert: a cylinder 8 x 20 along +Z with the connection point "CP1" at
// its origin (datum plane "CP1_AP", datum axis "CP1_RA").
void MakeBolt(const std::string& path) {
    NXOpen::Part* bolt = nxtest::NewPart(path);
    nxtest::Cylinder(bolt, 0, 0, 0, 8, 20);
    NXOpen::Session::GetSession()->Parts()->SetWork(bolt);
    createNXDatumPlane(mzComStringC("CP1_AP"), {0, 0, 0}, {0, 0, 1});
    createNXDatumAxis(mzComStringC("CP1_RA"), {0, 0, 0}, {0, 0, 1});
    bolt->SaveAs(path)->Dispose();
    nxopen::test::Reset();
}

struct installationS {
    nxPlacementManager* manager = nullptr;
    mzIDispatchC dialog;
    std::vector<std::unique_ptr<metaObjectC>> documents;
    fs::path folder;
};

// The framework with the plug-in's setup and the catalog package, the online scripting root with
// the place-manager dialog, and the manager with its strategies; made once.
installationS& Installation() {
    static installationS* const made = [] {
        auto* out = new installationS;
        const wq5bench::placeManagerS opened =
            wq5bench::OpenPlaceManager(WQ5_FUZZ_CORE_MODULE, WQ5_FUZZ_METATREE_MODULE, WQ5_FUZZ_CADLINK_SETUP,
                                       WQ5_FUZZ_PACKAGE_DIR, {"ASSEMBLY"});
        out->folder = opened.root;
        out->dialog = opened.dialog;
        MakeBolt((out->folder / "placed.prt").string());
        const ProxyPtrT<nxPlacementManager> manager = nxPlacementManager::InitInstance();
        if (!manager || manager->m_strategies.count() != 6) std::abort();
        out->manager = manager.get();
        return out;
    }();
    return *made;
}

// The placed documents: an ordinary part, a negative drilling, an assembly of two negative
// members of which one meets the plate.
const char* const kDocuments[] = {
    "PART{NAME{\"P\"} MTYP{STD}}",
    "PART{NAME{\"N\"} MTYP{NEG} ITEMS{DRILLING{NAME{\"D\"} STARTPOINT{0.0 0.0 0.0} DIRECTION{0.0 0.0 -1.0} "
    "ORIENTATION{1.0 0.0 0.0} DEPTH{5.0} DIAMETER{4.0}}}}",
    "ASSEMBLY{NAME{\"A\"} MEMBER{MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0} "
    "PART{NAME{\"H\"} MTYP{NEG} ITEMS{DRILLING{NAME{\"D\"} STARTPOINT{30.0 30.0 10.0} DIRECTION{0.0 0.0 "
    "-1.0} "
    "ORIENTATION{1.0 0.0 0.0} DEPTH{5.0} DIAMETER{4.0}}}}} "
    "MEMBER{MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0} "
    "PART{NAME{\"M\"} MTYP{NEG} ITEMS{DRILLING{NAME{\"D\"} STARTPOINT{900.0 0.0 0.0} DIRECTION{0.0 0.0 -1.0} "
    "ORIENTATION{1.0 0.0 0.0} DEPTH{5.0} DIAMETER{4.0}}}}}}",
};

void Place(installationS& installation, uint8_t kind) {
    mzComVariantC meta;
    if (kind % 4 < 3) {
        auto& documents = installation.documents;
        if (documents.empty())
            for (const char* text : kDocuments)
                documents.push_back(std::make_unique<metaObjectC>(text, 1, 0));
        meta = mzComVariantC(TviaCadXchg::getDispatchFromMetaObject(documents[kind % 4]->getNode(), 0));
    }
    Invoke(installation.dialog, "SetPlacedDocument", {mzComVariantC(mzComStringC("MetaDocument")), meta});
    Invoke(installation.dialog, "SetPlacedDocument",
           {mzComVariantC(mzComStringC("CadDocumentFileName")),
            mzComVariantC(mzComStringC::fromUtf8((installation.folder / "placed.prt").string().c_str()))});
}

// A plate 60 x 60 x 10 with two holes and a point above it, as work and display part; the objects
// a pick may name.
std::vector<unsigned int> Plate(bool inch) {
    NXOpen::Part* plate = nxtest::NewPart("/w/plate.prt", inch ? NXOpen::BasePart::UnitsInches
                                                               : NXOpen::BasePart::UnitsMillimeters);
    nxtest::Block(plate, 0, 0, 0, 60, 60, 10);
    NXOpen::Body* body = nxtest::FirstBody(plate);
    nxtest::Holes(plate, body, 2, 1, 15, 30, 30, 8, 10);
    NXOpen::Session::GetSession()->Parts()->SetWork(plate);
    NXOpen::Session::GetSession()->Parts()->SetDisplay(plate, false, false, nullptr);
    std::vector<unsigned int> objects{body->Tag()};
    uf_list_p_t list = nullptr;
    UF_MODL_ask_body_faces(body->Tag(), &list);
    for (uf_list_p_t f = list; f; f = f->next)
        objects.push_back(f->eid);
    UF_MODL_delete_list(&list);
    UF_MODL_ask_body_edges(body->Tag(), &list);
    for (uf_list_p_t e = list; e; e = e->next)
        objects.push_back(e->eid);
    UF_MODL_delete_list(&list);
    objects.push_back(plate->Points()->CreatePoint({30, 30, 10})->Tag());
    objects.push_back(plate->Points()->CreatePoint({500, 500, 500})->Tag());
    objects.push_back(plate->Tag());
    return objects;
}

bool Text(platform::base::ByteCursor& in, std::string& out) {
    uint8_t length = 0;
    const uint8_t* bytes = nullptr;
    if (!in.U8(&length) || !in.Span(length, &bytes)) return false;
    out.assign(reinterpret_cast<const char*>(bytes), length);
    return true;
}

bool Matrix(platform::base::ByteCursor& in, mzComVariantC& value) {
    uint8_t form = 0;
    if (!in.U8(&form)) return false;
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (form % 3 == 1 && !in.F64(&m[14])) return false;
    if (form % 3 == 2 && !in.Bytes(m, sizeof m)) return false;
    value = PlacementStrategies::nativeMatrixVariant(m);
    return true;
}

// Adds the parameter the input describes to the record; false when the input ended.
bool Parameter(platform::base::ByteCursor& in, const char* name, cadlinktest::placementRecordC& record) {
    uint8_t kind = 0;
    if (!in.U8(&kind)) return false;
    mzComVariantC value;
    switch (kind % 6) {
    case 0:
        return true;
    case 1: {
        int32_t v = 0;
        if (!in.I32(&v)) return false;
        value = mzComVariantC(v);
        break;
    }
    case 2: {
        double v = 0;
        if (!in.F64(&v)) return false;
        value = mzComVariantC(v);
        break;
    }
    case 3: {
        std::string text;
        if (!Text(in, text)) return false;
        value = mzComVariantC(mzComStringC::fromUtf8(text.c_str(), static_cast<int32_t>(text.size())));
        break;
    }
    case 4:
        if (!Matrix(in, value)) return false;
        break;
    default:
        break;
    }
    record.add(name, value);
    return true;
}

bool Pick(platform::base::ByteCursor& in, const std::vector<unsigned int>& objects) {
    uint8_t response = 0, object = 0, cursorForm = 0;
    if (!in.U8(&response) || !in.U8(&object)) return false;
    nxopen::model::Tag tag = nxopen::model::kNullTag;
    if (object == 0xFF) {
        uint32_t raw = 0;
        if (!in.U32(&raw)) return false;
        tag = raw;
    } else if (object != 0) {
        tag = objects[(object - 1u) % objects.size()];
    }
    if (!in.U8(&cursorForm)) return false;
    nxopen::model::Vec3 cursor{0, 0, 0};
    if (cursorForm % 3 == 0)
        cursor = {20, 20, 10};
    else if (cursorForm % 3 == 1 && !in.Bytes(&cursor, sizeof cursor))
        return false;
    // NX's responses: back 1, cancel 2, OK 3, object 4, by name 5; others reach the loop too.
    nxopen::test::QueuePick(response % 7, tag, cursor);
    return true;
}

} // namespace

// The host session and the framework start once: their one-time allocations belong to no input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Installation();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    installationS& installation = Installation();
    platform::base::ByteCursor in(data, size);
    uint8_t strategyByte = 0, documentByte = 0, flags = 0;
    if (!in.U8(&strategyByte) || !in.U8(&documentByte) || !in.U8(&flags)) return 0;

    nxopen::test::Reset();
    nxopen::ui::S().selections.clear();
    // Without a display part there is nothing to pick in; the picks then name raw tags only.
    const std::vector<unsigned int> objects =
        flags & 1 ? std::vector<unsigned int>{0u} : Plate((flags & 2) != 0);
    Place(installation, documentByte);

    auto* record = new cadlinktest::placementRecordC;
    const mzComPtrT<mzIDispatch> held(static_cast<mzIDispatch*>(record));
    // The touch-surface strategy supports its own type; Execute does not ask.
    record->type = strategyByte % 5 == 2 ? "VLT_CP_PLACE_TS" : "VLT_CP_PLACE_PA";
    for (const char* name : kParameters)
        if (!Parameter(in, name, *record)) return 0;
    uint8_t entries = 0;
    if (!in.U8(&entries)) return 0;
    for (uint8_t i = 0; i < entries % (kMaxPathEntries + 1); ++i) {
        int32_t entry = 0;
        if (!in.I32(&entry)) return 0;
        record->path.push_back(entry);
    }
    for (int i = 0; i < kMaxPicks && !in.AtEnd(); ++i)
        if (!Pick(in, objects)) break;

    // The five that pick: the manual strategy hands the part to NX's own dialog instead.
    TviaCadXchg::cadPlacementStrategyC* strategy =
        installation.manager->m_strategies[1 + strategyByte % 5].get();
    const TviaCadXchg::cadPlacementC placement(held);
    mzComStringC errors;
    bool prepared = false;
    strategy->PrepareExecute(prepared);
    const unsigned int result = strategy->Execute(placement, errors);
    strategy->EndExecute();

    if (std::getenv("WQ5_FUZZ_SHOW"))
        std::fprintf(stderr, "strategy %d result %u errors '%s' picks left %zu\n", 1 + strategyByte % 5,
                     result, errors.toUtf8().c_str(), nxopen::ui::S().selections.size());
    if (result > 1) std::abort();
    if (installation.manager->isPlaceManagerLocked()) std::abort();
    NXOpen::Part* work = NXOpen::Session::GetSession()->Parts()->Work();
    if (work && work->ComponentAssembly()->Positioner()->InAssemblyConstraints()) std::abort();
    if (nxopen::ui::S().locked) std::abort();
    return 0;
}
