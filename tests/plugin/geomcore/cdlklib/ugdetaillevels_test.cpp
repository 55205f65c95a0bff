// Detail levels: reference sets of detail bodies made without the excluded features, with the
// suppression state of the part the same afterwards.
#include "plugin/geomcore/cdlklib/ugpart.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_curve.h"
#include "platform/nxopen/uf_layer.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/meta/auxiliary/creaopts.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <cmath>
#include <map>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The plate measures 40 x 20 x 5, so its volume is 4000. One hole takes away 45 pi, about 141.4,
// which is far more than the tolerances used below, so a hole too many or too few cannot go
// unnoticed.
constexpr double kPlate = 40.0 * 20 * 5;
const double kHole = kPi * 3 * 3 * 5; // a hole of diameter 6 through the plate

// A plate B with the holes H1, H2 and H3 (H3 suppressed before every call), built features B, H1,
// H2, H3 and S (a sketch record holding a line, which no feature owns), and the detail levels of
// the text.
class DetailLevels : public cdlktest::Session {
public:
    void SetUp() override {
        cdlktest::Session::SetUp();
        nxpart = nxtest::NewPart("lod");
        // UF calls that take no part, such as UF_CURVE_create_line in Part, act on the work part,
        // so it must be this one.
        NXOpen::Session::GetSession()->Parts()->SetWork(nxpart);
        plateFeature = nxtest::Block(nxpart, 0, 0, 0, 40, 20, 5);
        plate = plateFeature->GetBodies().front();
        // Each cylinder starts at z = -1 and is 7 long, so it passes both faces of the plate and
        // cuts the full thickness of 5. The places in the vector match H1, H2 and H3 of the
        // document.
        holes = {nxtest::Cylinder(nxpart, 10, 10, -1, 6, 7, 2, plate),
                 nxtest::Cylinder(nxpart, 20, 10, -1, 6, 7, 2, plate),
                 nxtest::Cylinder(nxpart, 30, 10, -1, 6, 7, 2, plate)};
        // Gives the tests a feature that was suppressed beforehand. Code that simply unsuppresses
        // everything at the end would bring H3 back and fail the comparison with the earlier
        // state.
        holes[2]->Suppress();
    }

    // The ugPartC of a document with the detail-level entries (NAME and excluded names) and the
    // creation-option settings.
    ugPartC& Part(const std::string& levels,
                  std::initializer_list<std::pair<const char*, const char*>> settings = {}) {
        document = std::make_unique<metaObjectC>(
            ("PART{NAME{\"P\"} ITEMS{BASE{NAME{\"B\"}} CUT{NAME{\"H1\"}} CUT{NAME{\"H2\"}} CUT{NAME{\"H3\"}} "
             "SKETCH{NAME{\"S\"}} CUT{NAME{\"I\"}}} PARTLOD{PARTLODENTS{" +
             levels + "}}}")
                .c_str(),
            1, 0);
        // The settings go into the document before the ugPartC is built on its node, so they are
        // in place whenever it reads them.
        const mDocumentCreationOptionsC options = getCreationOptions(*document);
        for (const auto& [key, value] : settings) {
            const mDocumentCreationOptionSettingC setting = options.getSettings().add();
            setting.setKey(mzComStringC(key));
            setting.setValue(value);
        }
        part = std::make_unique<ugPartC>(document->getNode(), 0);
        // Set by hand to the part the fixture built. A test that wants another part must change it
        // after this call.
        part->ugActivePart = nxpart->Tag();
        part->detailColour = 186;
        const metaObjectC items(document->getChild("ITEMS"), 0);
        // Ties the document's record to the NX feature. The detail levels list excluded features
        // by record name, and this link is what leads from such a name to something NX can
        // suppress.
        part->addFeatureTag(plateFeature->Tag(), m3dFeatGenC(items.findChildByNumber(0), 0));
        for (int i = 0; i < 3; ++i)
            part->addFeatureTag(holes[i]->Tag(), m3dFeatGenC(items.findChildByNumber(i + 1), 0));
        // S gets the tag of a plain line, an object that exists but is not a feature. Excluding S
        // therefore reaches the check for non-feature objects and not the case of an unknown name.
        UF_CURVE_line_t line{{0, 0, 0}, {1, 0, 0}};
        tag_t lineTag = 0;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function must return a reference.
        EXPECT_EQ(UF_CURVE_create_line(&line, &lineTag), 0);
        part->addSketchTag(lineTag, m3dFeatGenC(items.findChildByNumber(4), 0));
        // The fixture keeps ownership. A further call replaces both the document and the ugPartC,
        // so a reference from an earlier call must not be used after it.
        return *part;
    }
    // Takes the excluded names already quoted and separated by blanks. HI with "H1" "H2" becomes
    // PARTLODENT{NAME{"HI"} PARTLODEXCFEATLST{"H1" "H2"}}, and several results can be joined into
    // one text for Part.
    static std::string Level(const char* name, const char* excluded) {
        return std::string("PARTLODENT{NAME{\"") + name + "\"} PARTLODEXCFEATLST{" + excluded + "}}";
    }

    // The order is H1, H2, H3 and then the plate, so the state after SetUp is false, false, true,
    // false. The tests compare it as a whole before and after a call.
    std::vector<bool> Suppressed() {
        std::vector<bool> out;
        for (auto* f : holes)
            out.push_back(f->Suppressed());
        out.push_back(plateFeature->Suppressed());
        return out;
    }
    // Name -> members of the part's reference sets.
    std::map<std::string, std::vector<tag_t>> Sets() {
        std::map<std::string, std::vector<tag_t>> out;
        for (NXOpen::ReferenceSet* set : nxpart->GetAllReferenceSets()) {
            // Indexing the map makes the entry even when the set has no members, so an empty
            // reference set still shows up under its name.
            std::vector<tag_t>& members = out[set->Name().str()];
            for (NXOpen::NXObject* o : set->AskAllDirectMembers())
                members.push_back(o->Tag());
        }
        return out;
    }
    // The tag must belong to an object of the model, since the result of the search is used
    // directly.
    static const nxopen::model::Object& Object(tag_t tag) { return *nxopen::test::Model().Find(tag); }
    // The volume a faceted model encloses.
    static double FacetVolume(tag_t model) {
        double v = 0;
        for (const auto& t : Object(model).As<nxopen::model::FacetData>().triangles) {
            const auto& [a, b, c] = t;
            // Each triangle adds a x (b x c) as a triple product, six times the signed volume of
            // the tetrahedron it forms with the origin. For the corners (1,0,0), (0,1,0) and
            // (0,0,1) that is 1, and the final division gives 1/6. The parts outside the body
            // cancel out, provided the mesh is closed and its triangles are turned consistently
            // outwards.
            v += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                 a[2] * (b[0] * c[1] - b[1] * c[0]);
        }
        return v / 6;
    }
    // Keeps the order in which the warnings were recorded, so one comparison checks their number
    // and their levels together.
    static std::vector<int> Levels(const TviaCadXchg::creationWarningRecorderC& warnings) {
        std::vector<int> out;
        for (const auto& w : warnings.warnings())
            out.push_back(w.level);
        return out;
    }

    NXOpen::Part* nxpart = nullptr;
    NXOpen::Features::Feature* plateFeature = nullptr;
    NXOpen::Body* plate = nullptr;
    std::vector<NXOpen::Features::Feature*> holes;
    // Declared before part on purpose: members are destroyed in reverse order, so the ugPartC goes
    // first and the node it was built on outlives it.
    std::unique_ptr<metaObjectC> document;
    std::unique_ptr<ugPartC> part;
};

// HI without two holes: a blanked faceted model of the plate without holes, on the layer, in the
// detail colour, alone in LOD_HI; the holes are back and H3 is suppressed again.
TEST_F(DetailLevels, TheLevelHoldsTheBlankedDetailBodyAndTheSuppressionStays) {
    const std::vector<bool> before = Suppressed();
    TviaCadXchg::creationWarningRecorderC warnings;
    // The three texts belong to the levels HI, MED and LO in this order, each as a set name with
    // an optional layer after a colon. An empty text leaves its level out.
    Part(Level("HI", "\"H1\" \"H2\""))
        .createDetailLevels(mzComStringC("LOD_HI:5"), mzComStringC(""), mzComStringC(""));
    EXPECT_EQ(Levels(warnings), std::vector<int>{});
    EXPECT_EQ(Suppressed(), before);
    // Checks the geometry and not just the flags: 4000 less two holes is about 3717.3, so H1 and
    // H2 cut the plate again and H3 does not.
    EXPECT_NEAR(nxpart->MeasureManager()->NewMassProperties({}, 0.99, {plate})->Volume(), kPlate - 2 * kHole,
                1e-6);

    const auto sets = Sets();
    ASSERT_EQ(sets.count("LOD_HI"), 1u);
    ASSERT_EQ(sets.at("LOD_HI").size(), 1u);
    const nxopen::model::Object& model = Object(sets.at("LOD_HI")[0]);
    ASSERT_TRUE(model.Is<nxopen::model::FacetData>());
    EXPECT_EQ(model.As<nxopen::model::FacetData>().solid, 0u) << "independent of the solid";
    // The name of the model holds the whole text with its layer, whereas the reference set is
    // named without it.
    EXPECT_EQ(model.name, "VLT_LOD_LOD_HI:5");
    EXPECT_EQ(model.display.layer, 5);
    EXPECT_EQ(model.display.color, 186);
    EXPECT_EQ(model.display.blank, 1);
    // With all three holes gone the body has flat faces only, so the facets match it exactly and
    // the narrow tolerance is justified.
    EXPECT_NEAR(FacetVolume(model.tag), kPlate, 1e-6) << "both holes left out";
    int status = 0;
    ASSERT_EQ(UF_LAYER_ask_status(5, &status), 0);
    EXPECT_EQ(status, 2);
}

// With extracted bodies the detail body is a copy of the solid, its feature named by the set.
TEST_F(DetailLevels, ExtractedBodiesAreCopiesOfTheSolid) {
    // This setting switches from a faceted model to an extracted body. The set name in mixed case,
    // Lod_Med, must come out as LOD_MED.
    Part(Level("MED", "\"H1\""), {{"createLODWithExtractedBodies", "1"}})
        .createDetailLevels(mzComStringC(""), mzComStringC("Lod_Med:7"), mzComStringC(""));
    const auto sets = Sets();
    ASSERT_EQ(sets.count("LOD_MED"), 1u);
    ASSERT_EQ(sets.at("LOD_MED").size(), 1u);
    const tag_t copy = sets.at("LOD_MED")[0];
    ASSERT_NE(copy, plate->Tag());
    auto* body = dynamic_cast<NXOpen::Body*>(NXOpen::NXObjectManager::Get(copy));
    ASSERT_TRUE(body);
    // The copy was taken while H1 was suppressed and keeps that shape: H2 is its one hole. The
    // solid itself is back at two holes in the next check, so the copy must not follow later
    // changes of the plate.
    EXPECT_NEAR(nxpart->MeasureManager()->NewMassProperties({}, 0.99, {body})->Volume(), kPlate - kHole,
                1e-6);
    EXPECT_NEAR(nxpart->MeasureManager()->NewMassProperties({}, 0.99, {plate})->Volume(), kPlate - 2 * kHole,
                1e-6);
    EXPECT_EQ(body->Layer(), 7);
    EXPECT_EQ(body->Color(), 186);
    EXPECT_TRUE(body->IsBlanked());
    // The set's name is on the feature that made the copy, so the way leads from the body to its
    // feature first.
    tag_t feature = 0;
    ASSERT_EQ(UF_MODL_ask_object_feat(copy, &feature), 0);
    EXPECT_EQ(Object(feature).As<nxopen::model::FeatureData>().type, "EXTRACT_BODY");
    EXPECT_EQ(Object(feature).name, "LOD_MED");
    EXPECT_FALSE(holes[0]->Suppressed());
}

// NX raising between suppress and unsuppress leaves the features as they were.
TEST_F(DetailLevels, AnExceptionLeavesTheSuppressionAsItWas) {
    const std::vector<bool> before = Suppressed();
    ugPartC& p = Part(Level("HI", "\"H1\" \"H2\""));
    // Faceting happens while H1 and H2 are suppressed, so an exception raised there skips the
    // normal way back. The last argument makes the call raise; without it, as in
    // NoDetailBodyGivesAnEmptySet, the failure does not end in an exception.
    nxopen::test::FailCall("UF_FACET_facet_solid", 1600008, 1, 1, true);
    EXPECT_THROW(p.createDetailLevels(mzComStringC("LOD_HI:5"), mzComStringC(""), mzComStringC("")),
                 NXOpen::NXException);
    EXPECT_EQ(Suppressed(), before);
    // Lists obtained from NX before the exception have to be freed on this path too.
    EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u) << "the lists are deleted";
}

// The rows vary the level records and the HI text. Level names are matched by case, so "hi" makes
// nothing. "Coarse" gives the set COARSE on layer 1, "8" serves both as set name and as layer, and
// "LOD:x" falls back to layer 1. With B, H1 and H2 excluded and H3 suppressed already, no feature
// is left, so a warning of level 25 takes the place of the set.
TEST_F(DetailLevels, EdgeCases) {
    struct Case {
        const char* what;
        std::string levels;
        const char* hi;
        std::map<std::string, size_t> sets; // name -> members
        std::vector<int> warnings;
        double volume = 0; // of the one detail body made; 0: none
        int layer = 1;
    } cases[] = {
        {"an unknown level name", Level("hi", "\"H1\"") + Level("XX", "\"H1\""), "LOD_HI:5", {}, {}},
        {"an empty text", Level("HI", "\"H1\""), "", {}, {}},
        {"a text without colon", Level("HI", "\"H1\""), "Coarse", {{"COARSE", 1}}, {}, kPlate - kHole, 1},
        {"a number as the whole text", Level("HI", "\"H1\""), "8", {{"8", 1}}, {}, kPlate - kHole, 8},
        {"a layer that is no number", Level("HI", ""), "LOD:x", {{"LOD", 1}}, {}, kPlate - 2 * kHole, 1},
        {"every feature excluded", Level("HI", "\"B\" \"H1\" \"H2\""), "LOD_HI:5", {}, {25}},
        {"an unknown feature name",
         Level("HI", "\"nothing\" \"H2\""),
         "LOD_HI",
         {{"LOD_HI", 1}},
         {},
         kPlate - kHole},
        {"a record of no feature", Level("HI", "\"S\""), "LOD_HI", {{"LOD_HI", 1}}, {50}, kPlate - 2 * kHole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from a new model, because sets and detail bodies of the row before would
        // spoil the counts. SetUp must follow the reset, as it renews the pointers to the part and
        // its features, and the suppression state is read after both.
        nxopen::test::Reset();
        SetUp();
        const std::vector<bool> before = Suppressed();
        TviaCadXchg::creationWarningRecorderC warnings;
        Part(c.levels).createDetailLevels(mzComStringC::fromUtf8(c.hi), mzComStringC(""), mzComStringC(""));
        EXPECT_EQ(Levels(warnings), c.warnings);
        // The message quotes the text as passed, with its layer, and not the bare set name.
        if (c.warnings == std::vector<int>{25}) {
            EXPECT_EQ(warnings.warnings()[0].message,
                      "Unable to create reference set 'LOD_HI:5' set because all "
                      "its solid features have been suppressed.");
        }
        if (c.warnings == std::vector<int>{50}) {
            EXPECT_EQ(warnings.warnings()[0].message,
                      "Non-feature object passed for suppression in LOD Reference Set 'LOD_HI'");
        }
        for (const auto& w : warnings.warnings())
            EXPECT_EQ(w.source, "Geometry engine; part 'P'");
        // Tags are not known in advance, so names and member counts are compared instead of the
        // members.
        std::map<std::string, size_t> sets;
        for (const auto& [name, members] : Sets())
            sets[name] = members.size();
        EXPECT_EQ(sets, c.sets);
        // Rows that make no body keep the default volume of 0 and skip this. The tolerance of 0.02
        // holes is about 2.8, enough for the coarser circle and far below the 141 of a whole hole.
        if (c.volume > 0 && !Sets().empty()) {
            const nxopen::model::Object& model = Object(Sets().begin()->second[0]);
            // A hole's facets lie inside its circle: a little less hole.
            EXPECT_NEAR(FacetVolume(model.tag), c.volume, 0.02 * kHole);
            EXPECT_EQ(model.display.layer, c.layer);
        }
        EXPECT_EQ(Suppressed(), before);
    }
}

// A part without a solid body makes no set.
TEST_F(DetailLevels, APartWithoutSolidMakesNoSet) {
    ugPartC& p = Part(Level("HI", "\"H1\""));
    NXOpen::Part* empty = nxtest::NewPart("empty");
    NXOpen::Session::GetSession()->Parts()->SetWork(empty);
    // Must come after Part, which points ugActivePart at the plate's part. The feature records
    // still refer to the plate, but the part being worked on has no body.
    p.ugActivePart = empty->Tag();
    p.createDetailLevels(mzComStringC("LOD_HI"), mzComStringC(""), mzComStringC(""));
    EXPECT_TRUE(empty->GetAllReferenceSets().empty());
}

// An existing set of the level's name is reused (the detail body not added), the detail body taken
// out of every other set; a refused removal warns.
TEST_F(DetailLevels, AnExistingSetIsReusedAndOtherSetsLoseTheBody) {
    double origin[3] = {0, 0, 0}, matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    tag_t existing = 0, other = 0;
    // Both sets are made without members before the call, so a member found later could only come
    // from createDetailLevels.
    ASSERT_EQ(UF_ASSEM_create_ref_set("LOD_LO", origin, matrix, nullptr, 0, &existing), 0);
    ASSERT_EQ(UF_ASSEM_create_ref_set("OTHER", origin, matrix, nullptr, 0, &other), 0);
    ugPartC& p = Part(Level("LO", "\"H1\""));
    // Makes the removal from the other set fail. This is expected to give a warning of level 75
    // and not to stop the level.
    nxopen::test::FailCall("UF_ASSEM_remove_ref_set_members", 1600005);
    TviaCadXchg::creationWarningRecorderC warnings;
    p.createDetailLevels(mzComStringC(""), mzComStringC(""), mzComStringC("LOD_LO:3"));
    const auto sets = Sets();
    // Still two sets: LOD_LO was found by name and no second one was made.
    EXPECT_EQ(sets.size(), 2u);
    EXPECT_TRUE(sets.at("LOD_LO").empty());
    EXPECT_EQ(Levels(warnings), std::vector<int>{75});
    EXPECT_EQ(
        warnings.warnings()[0].message.rfind("Failed to remove LOD from a temporary reference set: ", 0), 0u);
    bool made = false;
    // The detail body is in no set here, so it can't be reached through Sets and is looked up in
    // the model by its name. Deleted objects are passed over.
    nxopen::test::Model().ForEach([&](const nxopen::model::Object& o) {
        made = made || (o.alive && o.Is<nxopen::model::FacetData>() && o.name == "VLT_LOD_LOD_LO:3");
    });
    EXPECT_TRUE(made);
}

// Without a detail body a new set is made empty, with a warning.
TEST_F(DetailLevels, NoDetailBodyGivesAnEmptySet) {
    ugPartC& p = Part(Level("HI", "\"H1\""));
    // The failure comes without an exception, so the level goes on with no body to put into its
    // set.
    nxopen::test::FailCall("UF_FACET_facet_solid", 1600008);
    TviaCadXchg::creationWarningRecorderC warnings;
    p.createDetailLevels(mzComStringC("LOD_HI"), mzComStringC(""), mzComStringC(""));
    EXPECT_EQ(Levels(warnings), std::vector<int>{75});
    EXPECT_EQ(warnings.warnings()[0].message, "Empty refset created.");
    // Works because Sets lists a set without members too; the whole map is compared, so no other
    // set may be left over.
    EXPECT_EQ(Sets(), (std::map<std::string, std::vector<tag_t>>{{"LOD_HI", {}}}));
}

// Excluding an instance set suppresses its instances that are not suppressed already.
TEST_F(DetailLevels, AnInstanceSetSuppressesItsInstances) {
    const tag_t set = nxopen::test::MakeInstanceSet(nxpart->Tag(), "CIRCULAR_ISET",
                                                    {holes[0]->Tag(), holes[1]->Tag(), holes[2]->Tag()});
    ugPartC& p = Part(Level("HI", "\"I\""));
    p.addFeatureTag(set, m3dFeatGenC(metaObjectC(document->getChild("ITEMS"), 0).findChildByNumber(5), 0));
    const std::vector<bool> before = Suppressed();
    p.createDetailLevels(mzComStringC("LOD_HI"), mzComStringC(""), mzComStringC(""));
    // H3 is an instance of the set but was suppressed before the call. It must stay so, while H1
    // and H2 come back.
    EXPECT_EQ(Suppressed(), before);
    const auto sets = Sets();
    ASSERT_EQ(sets.at("LOD_HI").size(), 1u);
    // The full 4000 shows that excluding the set took out H1 and H2, though neither is named in
    // the level.
    EXPECT_NEAR(FacetVolume(sets.at("LOD_HI")[0]), kPlate, 1e-6);
}

} // namespace
