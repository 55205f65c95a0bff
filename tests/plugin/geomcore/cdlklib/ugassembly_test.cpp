// Components of an assembly: insertion, the state backup, member paths, position overrides,
// feature groups and assembly constraints, down to a plate constrained onto a block and shot.
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_modl.h"
#include "plugin/geomcore/cdlklib/ugcomponents.h"
#include "plugin/geomcore/cdlklib/ugconstraint.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/meta/m3d/assembly/assembly.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using NXOpen::Assemblies::Component;
using NXOpen::Positioning::Constraint;

// Supplies the parts and components the tests work with. Parts are saved into the test folder and
// inserted by path, while face lookups go through a component to its part.
class Assemblies : public cdlktest::Session {
public:
    // A saved part of one block (with a MODEL reference set holding it), still loaded.
    std::string BlockPart(const std::string& leaf, double dx, double dy, double dz) {
        // Returns the full path, which is what Insert expects.
        const std::string path = (dir.path() / leaf).string();
        NXOpen::Part* part = nxtest::NewPart(path);
        NXOpen::Body* body = nxtest::Block(part, 0, 0, 0, dx, dy, dz)->GetBodies().front();
        NXOpen::ReferenceSet* model = part->CreateReferenceSet();
        model->SetName("MODEL");
        // Makes the set hold the body, so that a component shown with MODEL still has the block's
        // geometry.
        model->AddObjectsToReferenceSet({body});
        // Saved because insertion takes a file; the save status returned belongs to the caller,
        // hence the Dispose.
        part->SaveAs(path)->Dispose();
        return path;
    }
    // Makes the new part the work part. Insert names no target, so parts to be inserted are
    // created before this call, or the work part is set again after them.
    NXOpen::Part* Assembly(const std::string& leaf) {
        NXOpen::Part* part = nxtest::NewPart((dir.path() / leaf).string());
        NXOpen::Session::GetSession()->Parts()->SetWork(part);
        return part;
    }
    static Component* Insert(const std::string& file, const char* name, const char* refset,
                             vectorC3d<double> at = {}, matrixC3x3<double> orientation = {}) {
        return insertComponent(mzComStringC::fromUtf8(file.c_str()), mzComStringC(name), mzComStringC(refset),
                               at, orientation);
    }
    // The face of the component's part through the point (in the part's coordinates), as seen in it.
    static NXOpen::NXObject* FaceAt(Component* c, vectorC3d<double> point, int type = 22) {
        // The face found belongs to the component's part, not to the assembly, so the point does
        // not depend on where the component stands. Type 22 is a planar face and 16 a cylindrical
        // one.
        const tag_t face = queryFaceFromPart(c->Prototype()->Tag(), point, type, 0);
        return dynamic_cast<NXOpen::NXObject*>(NXOpen::NXObjectManager::Get(face));
    }
};

TEST_F(Assemblies, InsertionNormalisesTheReferenceSetAndBuildsZFromXAndY) {
    const std::string block = BlockPart("block.prt", 10, 10, 10);
    NXOpen::Part* top = Assembly("top.prt");
    // The first insertion is a case of its own, since it is what gives the assembly its root
    // component; the table below runs with the root in place.
    Component* first = Insert(block, "FIRST", "model");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ReferenceSet().str(), "model") << "no root component yet: passed on unchanged";
    ASSERT_NE(top->ComponentAssembly()->RootComponent(), nullptr);
    struct Case {
        const char* given;
        const char* stored;
    } cases[] = {{"model", "MODEL"}, {"entire PART", "Entire Part"}, {"", "Entire Part"}, {"EMPTY", "Empty"}};
    // Names are matched regardless of case and stored in the spelling of the existing set; an
    // empty name means the entire part.
    for (const Case& c : cases) {
        Component* added = Insert(block, "C", c.given);
        ASSERT_NE(added, nullptr) << c.given;
        EXPECT_EQ(added->ReferenceSet().str(), c.stored) << c.given;
    }
    // A tilted orientation whose given third row disagrees: Z comes from X and Y.
    matrixC3x3<double> tilted;
    // X is (1, 0, 0) and Y is (0, 0, 1), while the third row claims (0, 1, 0). X cross Y is (0,
    // -1, 0), which is why Zy is expected to be -1 below.
    const double rows[9] = {1, 0, 0, 0, 0, 1, 0, 1, 0};
    std::copy(rows, rows + 9, tilted.m);
    Component* turned = Insert(block, "T", "", {1, 2, 3}, tilted);
    ASSERT_NE(turned, nullptr);
    NXOpen::Point3d at;
    NXOpen::Matrix3x3 m;
    turned->GetPosition(&at, &m);
    EXPECT_EQ(at.Z, 3);
    EXPECT_NEAR(m.Zx, 0, 1e-12);
    EXPECT_NEAR(m.Zy, -1, 1e-12);
    EXPECT_NEAR(m.Zz, 0, 1e-12);
    // A component name defaults to the file; a refusal is a warning and no component.
    TviaCadXchg::creationWarningRecorderC warnings;
    // The recorder above has to be alive during this call, as the refusal is reported through it
    // and not by an exception.
    EXPECT_EQ(Insert((dir.path() / "missing.prt").string(), "M", ""), nullptr);
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_NE(warnings.warnings()[0].message.find("Failed to add part as component 'M'. Reason: "),
              std::string::npos);
}

// With an empty name the component takes the file's name, extension included and in capitals.
TEST_F(Assemblies, WithoutANameAComponentIsNamedByItsFileNotByTheWholePath) {
    // A catalog part deep in a folder tree: its path is longer than a component name may be.
    const std::string deep = std::string(60, 'd') + "/" + std::string(60, 'e') + "/" + "block.prt";
    // Only the folders above the file are made; the part is saved into them next.
    std::filesystem::create_directories((dir.path() / deep).parent_path());
    const std::string block = BlockPart(deep, 10, 10, 10);
    // The relative part alone has 60 + 1 + 60 + 1 + 9 = 131 characters, so the length exceeds 128
    // wherever the test folder lies.
    ASSERT_GT(block.size(), 128u);
    Assembly("top.prt");
    Component* added = Insert(block, "", "");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Name().str(), "BLOCK.PRT");
}

// Covers the explicit restore, the one in the destructor, a record that cannot be restored and a
// component that has gone.
TEST_F(Assemblies, TheBackupKeepsTheFirstRecordAndPutsEveryStateBack) {
    const std::string block = BlockPart("block.prt", 10, 10, 10);
    Assembly("top.prt");
    Component* a = Insert(block, "A", "MODEL");
    Component* b = Insert(block, "B", "");
    ASSERT_TRUE(a && b);
    {
        componentArrayStateBackup backup;
        backup.addComponent(a, a->ReferenceSet(), false);
        backup.addComponent(a, "Entire Part", true); // ignored: the first record wins
        // The record for b says suppressed although b is not. That b is suppressed afterwards
        // shows that the restore follows the record and not the state at the time of recording.
        backup.addComponent(b, "ENTIRE part", true);
        ASSERT_EQ(backup.entries().size(), 2u);
        EXPECT_EQ(backup.entries()[0].referenceSet.str(), "MODEL");
        EXPECT_FALSE(backup.entries()[0].suppressed);
        EXPECT_EQ(backup.entries()[1].referenceSet.str(), "Entire Part") << "the component's spelling";
        // Another record for a, again without effect: the restore below still gives MODEL.
        backup.addComponent(a, "", false);

        // From here a differs from its record in both respects, reference set and suppression, so
        // the restore has both to put back.
        componentOwner(a)->ReplaceReferenceSet(a, "Entire Part");
        a->Suppress();
        backup.restoreSuppressionAndRefsets();
        EXPECT_FALSE(a->IsSuppressed());
        EXPECT_EQ(a->ReferenceSet().str(), "MODEL");
        EXPECT_TRUE(b->IsSuppressed());
        // Both components are changed again after the explicit restore, so the checks behind the
        // block can only pass through the destructor.
        b->Unsuppress();
        componentOwner(a)->ReplaceReferenceSet(a, "Empty");
    } // the destructor restores as well
    EXPECT_EQ(a->ReferenceSet().str(), "MODEL");
    EXPECT_TRUE(b->IsSuppressed());

    // One-component form; a reference set that went away is a warning and the walk goes on.
    b->Unsuppress();
    // Declared outside the block so that it outlives the backup and can also be read after the
    // destructor has run.
    TviaCadXchg::creationWarningRecorderC warnings;
    {
        // The constructor records the component's present state, here reference set MODEL, without
        // an addComponent call.
        componentArrayStateBackup backup(a);
        backup.addComponent(b, "GONE", true);
        // Meets the unknown set GONE recorded for b, which gives the warning checked below.
        backup.restoreAllRefsets();
        // Changed after the restore, so the destructor has to bring MODEL back even though the
        // record of b cannot be met in full.
        componentOwner(a)->ReplaceReferenceSet(a, "Empty");
    }
    EXPECT_EQ(a->ReferenceSet().str(), "MODEL");
    EXPECT_TRUE(b->IsSuppressed());
    ASSERT_FALSE(warnings.warnings().empty());
    EXPECT_EQ(warnings.warnings()[0].level, TviaCadXchg::warnCreationFailed);
    EXPECT_NE(warnings.warnings()[0].message.find("Failed to set reference set 'GONE': "), std::string::npos);

    // A component removed after it was recorded is passed over; the others still come back.
    {
        componentArrayStateBackup backup;
        // b is recorded first, so the walk comes upon the removed component before it reaches a.
        backup.addComponent(b, b->ReferenceSet(), false);
        backup.addComponent(a, a->ReferenceSet(), false);
        // From here on b points to a component that no longer exists and must not be used.
        componentOwner(b)->RemoveComponent(b);
        a->Suppress();
        EXPECT_NO_THROW(backup.restoreSuppressionAndRefsets());
        EXPECT_FALSE(a->IsSuppressed());
    }
}

// A path element such as "2@1" is read from the right: member 1 of the document, then its second
// child, counted from 1.
TEST_F(Assemblies, MemberPathsResolveThroughChildOccurrences) {
    const std::string block = BlockPart("block.prt", 10, 10, 10);
    NXOpen::Part* sub = Assembly("sub.prt");
    // The blocks stand at x = 0, 20 and 40; their order of insertion is the order of the children
    // used below.
    for (int i = 0; i < 3; ++i)
        Insert(block, "B", "", {20.0 * i, 0, 0});
    // Saved only once the blocks are in it, because the top assembly inserts it from the file.
    sub->SaveAs((dir.path() / "sub.prt").string())->Dispose();
    NXOpen::Part* top = Assembly("top.prt");
    Component* subComponent = Insert((dir.path() / "sub.prt").string(), "SUB", "");
    ASSERT_NE(subComponent, nullptr);
    ASSERT_EQ(subComponent->GetChildren().size(), 3u);

    // The member stands for an inserted component: OT is given the tag of the occurrence and IT
    // the tag of its instance, from which the path is resolved.
    metaObjectC document("ASSEMBLY{MEMBER{} }", 1, 0);
    const metaObjectC member(document.findChildByKeyNumber(0, "MEMBER"), 0);
    metaObjIntC(member.getChild("OT"), 0).setValue(static_cast<int32_t>(subComponent->Tag()));
    metaObjIntC(member.getChild("IT"), 0)
        .setValue(static_cast<int32_t>(UF_ASSEM_ask_inst_of_part_occ(subComponent->Tag())));
    const m3dDocumentC doc(document.getNode(), 0);
    tag_t instance = 0, occurrence = 0;
    nxopen::test::SetLogging(true);
    // Cleared right before the call, so the log holds nothing from the insertions above.
    nxopen::test::ClearLog();
    EXPECT_TRUE(resolveMemberPath(doc, {mzComStringC("1"), mzComStringC("1")}, instance, occurrence));
    EXPECT_EQ(occurrence, subComponent->Tag());
    for (const auto& call : nxopen::test::Log())
        EXPECT_NE(call.name, "UF_ASSEM_ask_part_occ_children") << "one number asks for no children";

    // Child 2 is index 1 of GetChildren, and the instance returned is that of the child, not of
    // the subassembly.
    EXPECT_TRUE(resolveMemberPath(doc, {mzComStringC("2@1"), mzComStringC()}, instance, occurrence));
    EXPECT_EQ(occurrence, subComponent->GetChildren()[1]->Tag());
    EXPECT_EQ(instance, UF_ASSEM_ask_inst_of_part_occ(occurrence));

    // The subassembly has three children, so number 5 fails at the second level. The output tags
    // are then not reset but hold the last level that was resolved.
    EXPECT_FALSE(resolveMemberPath(doc, {mzComStringC("5@1"), mzComStringC()}, instance, occurrence));
    EXPECT_EQ(occurrence, subComponent->Tag()) << "the tags of level 1";
    // Three levels: member 1, its second block and a first child of that block, which does not
    // exist.
    EXPECT_FALSE(resolveMemberPath(doc, {mzComStringC("1@2@1"), mzComStringC()}, instance, occurrence))
        << "a block has no children";

    // Position overrides for a component and its subtree; an NX refusal answers false.
    EXPECT_TRUE(overrideComponentPositions(subComponent));
    EXPECT_FALSE(overrideComponentPositions(nullptr));
    // The same component was accepted above, so the false that follows comes from the failing NX
    // call, which must not leave the function as an exception.
    nxopen::test::FailCall("ComponentPositioner::LoadConstraintGeometry", 1, 1, 1, true);
    EXPECT_FALSE(overrideComponentPositions(subComponent));
    (void)top;
}

// Members may be given as features or as bodies; a body stands for the feature it belongs to.
TEST_F(Assemblies, FeatureGroupsTakeFeaturesOfBodiesUnderAUniqueName) {
    NXOpen::Part* part = Assembly("groups.prt");
    NXOpen::Features::Feature* block = nxtest::Block(part, 0, 0, 0, 10, 10, 10);
    NXOpen::Features::Feature* pin = nxtest::Cylinder(part, 20, 0, 0, 4, 10);
    // The block is passed as a feature tag and the pin as the tag of its body, so both kinds go
    // through one call.
    const std::vector<tag_t> members = {block->Tag(), pin->GetBodies().front()->Tag()};
    EXPECT_EQ(addFeaturesToFeatureGroup(members, mzComStringC("GRP")), 0);
    EXPECT_EQ(addFeaturesToFeatureGroup(members, mzComStringC("GRP")), 0);
    tag_t first = 0, second = 0;
    // Looking both names up shows that the second group neither failed nor replaced the first,
    // although it was given the same name and members.
    EXPECT_EQ(UF_MODL_ask_set_from_name("GRP", &first), 0);
    EXPECT_EQ(UF_MODL_ask_set_from_name("GRP_1", &second), 0) << "the second name made unique";
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
}

// --- constraints

class Constraints : public Assemblies {
public:
    // The parts are created and saved first and the assembly last, since Insert fills the work
    // part. The block is inserted without a position and the plate apart from it at (100, 0, 50),
    // so that a solved constraint has something to move.
    void SetUp() override {
        Assemblies::SetUp();
        // A plate with a hole (its wall faces inward) and a sketch line, a block, a datum axis.
        platePath = (dir.path() / "plate.prt").string();
        NXOpen::Part* plate = nxtest::NewPart(platePath);
        nxtest::Plate(plate, 40, 30, 20);
        // The hole's axis runs through (20, 15) with a radius of 4, so its wall is picked at (24,
        // 15, 10) in the tests.
        nxtest::Holes(plate, nxtest::FirstBody(plate), 1, 1, 20, 15, 10, 8, 20);
        plate->SaveAs(platePath)->Dispose();
        blockPath = BlockPart("block.prt", 60, 40, 30);
        top = Assembly("top.prt");
        block = Insert(blockPath, "BLOCK", "");
        plateComponent = Insert(platePath, "PLATE", "", {100, 0, 50});
        ASSERT_TRUE(block && plateComponent);
        positioner = top->ComponentAssembly()->Positioner();
    }
    std::string platePath, blockPath;
    NXOpen::Part* top = nullptr;
    Component* block = nullptr;
    // Not fixed for the fixture's life: a test may remove this component and insert another in its
    // place.
    Component* plateComponent = nullptr;
    NXOpen::Positioning::ComponentPositioner* positioner = nullptr;
};

TEST_F(Constraints, AxesValuesAndLimitsFollowTheGeometryAndTheMode) {
    // Points are in each part's own coordinates: the plate is 20 thick and the block 30 high, so
    // these are the two top faces.
    NXOpen::NXObject* plateTop = FaceAt(plateComponent, {5, 5, 20});
    NXOpen::NXObject* blockTop = FaceAt(block, {5, 5, 30});
    NXOpen::NXObject* hole = FaceAt(plateComponent, {24, 15, 10}, 16);
    NXOpen::Part* plate = dynamic_cast<NXOpen::Part*>(plateComponent->Prototype());
    NXOpen::NXObject* line = nullptr;
    // Takes the first curve of the part, which is the sketch line.
    for (NXOpen::NXObject* curve : plate->Curves()->ToArray())
        if (!line) line = curve;
    // The axis has to be created in the plate's part, so that the plate's component has an
    // occurrence of it. The work part is set back to the assembly before any constraint is made.
    NXOpen::Session::GetSession()->Parts()->SetWork(plate);
    NXOpen::NXObject* axis =
        createNXDatumAxis(mzComStringC("AX"), vectorC3d<double>{0, 0, 0}, vectorC3d<double>{0, 0, 1});
    NXOpen::Session::GetSession()->Parts()->SetWork(top);
    ASSERT_TRUE(plateTop && blockTop && hole && line && axis);

    // In order the value, the lower limit and the upper limit. One third shows that a limit is
    // written with 14 decimals.
    const double values[3] = {12.5, 1.0 / 3, 40};
    vectorC3d<double> help{1, 2, 3};
    // Mode 3 enables both limits, mode 1 only the lower one and mode 4 neither. The value is
    // written in all three, but the constraint is expression driven only with a limit.
    struct Case {
        const char* what;
        NXOpen::NXObject* from;
        Constraint::Type type;
        int limits;
        bool axis;
        const char* value; // "" when no value is written
        const char* lower; // "" when no lower limit is enabled
        bool expressionDriven;
    } cases[] = {
        {"two outward planar faces", plateTop, Constraint::TypeTouch, 0, false, "", "", false},
        {"a hole's wall against a plane", hole, Constraint::TypeTouch, 0, true, "", "", false},
        {"a line against a plane", line, Constraint::TypeTouch, 0, true, "", "", false},
        {"a datum axis against a plane", axis, Constraint::TypeTouch, 0, true, "", "", false},
        {"limits mode 3", plateTop, Constraint::TypeDistance, 3, false, "12.5", "0.33333333333333", true},
        {"limits mode 1", plateTop, Constraint::TypeDistance, 1, false, "12.5", "0.33333333333333", true},
        {"limits mode 4", plateTop, Constraint::TypeDistance, 4, false, "12.5", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = positioner->Constraints().size();
        EXPECT_EQ(createConstraint(positioner, c.type, Constraint::AlignmentInferAlign, plateComponent,
                                   c.from, block, blockTop, c.limits, values, help),
                  c.type);
        // One constraint more and no other; back() below is then the one just made.
        ASSERT_EQ(positioner->Constraints().size(), before + 1);
        Constraint* made = positioner->Constraints().back();
        const auto refs = made->GetReferences();
        ASSERT_EQ(refs.size(), 2u);
        // The first reference is the from side, the second the to side. The from geometry alone
        // decides about the axis here, yet both references carry the same flag.
        EXPECT_EQ(refs[0]->UsesAxis(), c.axis);
        EXPECT_EQ(refs[1]->UsesAxis(), c.axis);
        EXPECT_FALSE(refs[0]->FixHint());
        // The to side is the one hinted as fixed, so the from component is the one meant to move.
        // The help point goes with it: its Z is the 3 from `help`.
        EXPECT_TRUE(refs[1]->FixHint());
        EXPECT_EQ(refs[1]->HelpPoint().Z, 3);
        EXPECT_FALSE(made->Suppressed());
        if (*c.value) {
            EXPECT_EQ(made->Expression()->RightHandSide().str(), c.value);
        }
        // An empty text in the table means a limit that is off, so its text is asked for only when
        // there is one.
        EXPECT_EQ(made->LowerLimitEnabled(), *c.lower != 0);
        if (*c.lower) {
            EXPECT_EQ(made->LowerLimitRightHandSide().str(), c.lower);
        }
        EXPECT_EQ(made->UpperLimitEnabled(), c.limits == 3);
        if (c.limits == 3) {
            EXPECT_EQ(made->UpperLimitRightHandSide().str(), "40.00000000000000");
        }
        EXPECT_EQ(made->ExpressionDriven(), c.expressionDriven);
    }
    // A missing geometry changes nothing.
    const size_t before = positioner->Constraints().size();
    // The from geometry is null: the answer is TypeUndefined, and the count shows that no
    // half-made constraint stays behind.
    EXPECT_EQ(createConstraint(positioner, Constraint::TypeTouch, Constraint::AlignmentInferAlign,
                               plateComponent, nullptr, block, blockTop, 0, values, help),
              Constraint::TypeUndefined);
    EXPECT_EQ(positioner->Constraints().size(), before);
}

// A component inside a subassembly cannot be moved on its own from the top assembly, so the
// component directly below the top is moved in its place.
TEST_F(Constraints, ANestedFromComponentIsReplacedByItsTopAncestorAndGetsItsReferenceSetBack) {
    NXOpen::Part* sub = Assembly("sub.prt");
    Insert(blockPath, "INNER", "MODEL");
    sub->SaveAs((dir.path() / "sub.prt").string())->Dispose();
    // Assembly() had made the subassembly the work part; SUB has to go into the top assembly.
    NXOpen::Session::GetSession()->Parts()->SetWork(top);
    Component* subComponent = Insert((dir.path() / "sub.prt").string(), "SUB", "", {0, 0, -100});
    ASSERT_NE(subComponent, nullptr);
    Component* inner = subComponent->GetChildren().at(0);
    EXPECT_EQ(inner->ReferenceSet().str(), "MODEL");
    NXOpen::NXObject* innerTop = FaceAt(inner, {5, 5, 30});
    NXOpen::NXObject* plateBottom = FaceAt(plateComponent, {5, 5, 0});
    const double values[3] = {0, 0, 0};
    vectorC3d<double> help{};
    EXPECT_EQ(createConstraint(positioner, Constraint::TypeTouch, Constraint::AlignmentInferAlign, inner,
                               innerTop, plateComponent, plateBottom, 0, values, help),
              Constraint::TypeTouch);
    const auto refs = positioner->Constraints().back()->GetReferences();
    ASSERT_EQ(refs.size(), 2u);
    // The two differ on purpose: the subassembly moves as a whole, while the geometry stays the
    // occurrence in the inner block.
    EXPECT_EQ(refs[0]->GetMovableObject(), subComponent);
    EXPECT_EQ(refs[0]->GetGeometry(), inner->FindOccurrence(innerTop));
    EXPECT_EQ(inner->ReferenceSet().str(), "MODEL") << "put back after the call";

    // Geometry that is no occurrence in the component: the constraint made is deleted again.
    const size_t before = positioner->Constraints().size();
    // innerTop is a face of the block's part, so the plate's component has no occurrence of it.
    // This shows only once the constraint exists, hence the check that the count is unchanged.
    EXPECT_EQ(createConstraint(positioner, Constraint::TypeTouch, Constraint::AlignmentInferAlign,
                               plateComponent, innerTop, block, FaceAt(block, {5, 5, 30}), 0, values, help),
              Constraint::TypeUndefined);
    EXPECT_EQ(positioner->Constraints().size(), before);
}

TEST_F(Constraints, APinMadeConcentricWithTheHoleStandsInIt) {
    const std::string pinPath = (dir.path() / "pin.prt").string();
    NXOpen::Part* pin = nxtest::NewPart(pinPath);
    // A cylinder of diameter 8, so its wall is picked at (4, 0, 10); it has the radius of the
    // hole.
    nxtest::Cylinder(pin, 0, 0, 0, 8, 30);
    pin->SaveAs(pinPath)->Dispose();
    // Creating the pin's part changed the work part, and the pin is to go into the assembly.
    NXOpen::Session::GetSession()->Parts()->SetWork(top);
    // Lying along -Y at first.
    matrixC3x3<double> lying;
    // The third row may stay zero, because insertion derives Z from X and Y: here (0, -1, 0).
    const double rows[9] = {1, 0, 0, 0, 0, 1, 0, 0, 0};
    std::copy(rows, rows + 9, lying.m);
    Component* pinComponent = Insert(pinPath, "PIN", "", {0, 0, 0}, lying);
    ASSERT_NE(pinComponent, nullptr);
    const double values[3] = {0, 0, 0};
    vectorC3d<double> help{};
    ASSERT_EQ(createConstraint(positioner, Constraint::TypeConcentric, Constraint::AlignmentInferAlign,
                               pinComponent, FaceAt(pinComponent, {4, 0, 10}, 16), plateComponent,
                               FaceAt(plateComponent, {24, 15, 10}, 16), 4, values, help),
              Constraint::TypeConcentric);
    Constraint* made = positioner->Constraints().back();
    EXPECT_TRUE(made->GetReferences()[0]->UsesAxis()) << "a cylinder against a hole";
    EXPECT_EQ(made->GetSolveStatus(), Constraint::SolveStatusSolved);
    NXOpen::Point3d at;
    NXOpen::Matrix3x3 m;
    pinComponent->GetPosition(&at, &m);
    // The hole's axis at (20, 15) in the plate, moved by the plate's position: 100 + 20 = 120 and
    // 0 + 15 = 15.
    EXPECT_NEAR(at.X, 120, 1e-9) << "on the hole's axis, the plate placed at (100, 0, 50)";
    EXPECT_NEAR(at.Y, 15, 1e-9);
    // The absolute value, because the pin may stand either way up on the common axis.
    EXPECT_NEAR(std::fabs(m.Zz), 1, 1e-9) << "upright";
}

TEST_F(Constraints, APlateConstrainedFaceToFaceLiesOnTheBlock) {
    // The plate starts tilted: its bottom face looks along +Y.
    componentOwner(plateComponent)->RemoveComponent(plateComponent);
    matrixC3x3<double> tilted;
    // Z becomes X cross Y = (0, -1, 0), so the bottom face, which looks along -Z of the plate,
    // looks along +Y.
    const double rows[9] = {1, 0, 0, 0, 0, 1, 0, 0, 0};
    std::copy(rows, rows + 9, tilted.m);
    plateComponent = Insert(platePath, "PLATE", "", {10, 20, 80}, tilted);
    ASSERT_NE(plateComponent, nullptr);
    // The block stays where it is.
    Constraint* fix = positioner->CreateConstraint();
    // Without a fixed block the solver could meet the constraint by moving the block, and the
    // heights expected below would not be determined.
    fix->SetConstraintType(Constraint::TypeFix);
    fix->CreateConstraintReference(block, block, false, false, false);
    fix->SetSuppressed(false);
    ASSERT_EQ(block->FixConstraint(), fix);

    // Only the distance case uses the 5: 30 for the block's top plus 5 gives 35, while touching
    // leaves 30.
    const double values[3] = {5, 0, 0};
    vectorC3d<double> help{};
    struct Case {
        Constraint::Type type;
        double z;
    } cases[] = {{Constraint::TypeTouch, 30}, {Constraint::TypeDistance, 35}};
    // The cases build on each other: the second starts with the plate already upright on the block
    // and only lifts it by 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_EQ(createConstraint(positioner, c.type, Constraint::AlignmentInferAlign, plateComponent,
                                   FaceAt(plateComponent, {5, 5, 0}), block, FaceAt(block, {5, 5, 30}), 4,
                                   values, help),
                  c.type);
        EXPECT_EQ(positioner->Constraints().back()->GetSolveStatus(), Constraint::SolveStatusSolved);
        NXOpen::Point3d at;
        NXOpen::Matrix3x3 m;
        plateComponent->GetPosition(&at, &m);
        EXPECT_NEAR(at.Z, c.z, 1e-9) << "the bottom face lies on the block's top";
        // Turned about the bottom face's centre, (30, 20, 95) before, which then only moves down.
        EXPECT_NEAR(at.X, 10, 1e-9);
        // The centre of the bottom face is (20, 15, 0) in the plate. With that centre kept at x =
        // 30 and y = 20, the origin is at 30 - 20 = 10 and 20 - 15 = 5.
        EXPECT_NEAR(at.Y, 5, 1e-9);
        EXPECT_NEAR(m.Zz, 1, 1e-9) << "turned upright";
        EXPECT_NEAR(m.Xx, 1, 1e-9);
        int type = 0, sense = 0;
        double point[3], dir[3], box[6], radius, radData;
        // FaceAt gives the face in the plate's own part, so its occurrence is needed to read the
        // position in the assembly.
        const tag_t bottom = plateComponent->FindOccurrence(FaceAt(plateComponent, {5, 5, 0}))->Tag();
        ASSERT_EQ(UF_MODL_ask_face_data(bottom, &type, point, dir, box, &radius, &radData, &sense), 0);
        EXPECT_NEAR(point[2], c.z, 1e-6);
        // The bottom face looks down, against the block's top; a plate lying upside down would
        // give +1 here.
        EXPECT_NEAR(dir[2], -1, 1e-9);
        NXOpen::Point3d blockAt;
        block->GetPosition(&blockAt, &m);
        EXPECT_EQ(blockAt.Z, 0) << "the fixed block did not move";
    }
    // The block is the to component, so its fix must survive both calls.
    EXPECT_EQ(block->FixConstraint(), fix) << "only the from component's fix is suppressed";

    // The assembly as NX shows it.
    positioner->Constraints().back()->SetSuppressed(true);
    createConstraint(positioner, Constraint::TypeTouch, Constraint::AlignmentInferAlign, plateComponent,
                     FaceAt(plateComponent, {5, 5, 0}), block, FaceAt(block, {5, 5, 30}), 4, values, help);
    const std::string path = (dir.path() / "top.prt").string();
    // The drawing tool reads the part from its file, so the assembly is saved before the shot.
    top->SaveAs(path)->Dispose();
    Shoot(path, "plate_on_block");
}

} // namespace
