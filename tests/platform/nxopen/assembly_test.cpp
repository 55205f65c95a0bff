// Assemblies: instances, part occurrences and their transforms in NX's order, occurrences of
// faces, the work part and occurrence, reference sets.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/ui.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_tag.h"
#include "platform/nxopen/uf_ui.h"
#include "platform/nxopen/uf_undo.h"
#include "platform/nxopen/ui/state.h"

#include <cmath>
#include <filesystem>

namespace {

using namespace NXOpen;

class Assembly : public nxtest::Fresh {};

TEST_F(Assembly, TransformsComposeInNXsOrderDownTheTree) {
    Part* leaf = nxtest::NewPart("leaf");
    nxtest::Block(leaf, 0, 0, 0, 10, 10, 10);
    Part* sub = nxtest::NewPart("sub");
    // The leaf in sub: turned a quarter about z (its x along sub's y), moved by 100 in x.
    const Matrix3x3 quarter{0, 1, 0, -1, 0, 0, 0, 0, 1};
    // The first three matrix values are the leaf's x axis in sub, the next three its y axis. A
    // leaf point (x, y, z) therefore lands at (100 - y, x, z) in sub.
    sub->ComponentAssembly()->AddComponent(leaf, "", "LEAF", {100, 0, 0}, quarter, -1, nullptr);
    Part* top = nxtest::NewPart("top");
    // An empty matrix argument means no turn, unlike the nine written zeros that the next test
    // expects to be refused.
    Assemblies::Component* s =
        top->ComponentAssembly()->AddComponent(sub, "", "SUB", {0, 50, 0}, {}, -1, nullptr);
    ASSERT_EQ(s->GetChildren().size(), 1u);
    Assemblies::Component* l = s->GetChildren()[0];
    EXPECT_EQ(l->Parent(), s);
    EXPECT_EQ(l->Prototype(), leaf);
    EXPECT_EQ(top->ComponentAssembly()->RootComponent()->GetChildren(),
              std::vector<Assemblies::Component*>{s});

    // A 4 × 4 with the rotation in [0..2][0..2] and the translation at [0][3], [1][3], [2][3].
    double m[4][4];
    ASSERT_EQ(UF_ASSEM_ask_transform_of_occ(l->Tag(), m), 0);
    // Sub adds 50 in y, so the whole path maps (x, y, z) to (100 - y, 50 + x, z). The axes that
    // are rows in Matrix3x3 stand as columns here; a transposed result would swap the signs of the
    // two off-diagonal ones.
    const double want[4][4] = {{0, -1, 0, 100}, {1, 0, 0, 50}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(m[i][j], want[i][j], 1e-12) << i << "," << j;
    // The leaf's block seen in top: its box is moved and turned.
    Body* body = nxtest::FirstBody(leaf);
    // FindOccurrence leads from a body of the leaf part to its counterpart under this component,
    // which has its own tag but points back to the prototype.
    auto* occ = dynamic_cast<Body*>(l->FindOccurrence(body));
    ASSERT_NE(occ, nullptr);
    EXPECT_TRUE(UF_ASSEM_is_occurrence(occ->Tag()));
    EXPECT_EQ(UF_ASSEM_ask_prototype_of_occ(occ->Tag()), body->Tag());
    EXPECT_EQ(UF_ASSEM_ask_part_occurrence(occ->Tag()), l->Tag());
    double box[6];
    ASSERT_EQ(UF_MODL_ask_bounding_box(occ->Tag(), box), 0);
    // The box holds the minimum corner in [0..2] and the maximum in [3..5]. The block's y range
    // 0..10 becomes x 100 - 10 = 90 to 100, and its x range 0..10 becomes y 50 to 60.
    EXPECT_NEAR(box[0], 90, 1e-9);
    EXPECT_NEAR(box[1], 50, 1e-9);
    EXPECT_NEAR(box[3], 100, 1e-9);
    EXPECT_NEAR(box[4], 60, 1e-9);
    // Faces of the occurrence are occurrences of the leaf's faces; a ray meets them moved.
    uf_list_p_t faces;
    ASSERT_EQ(UF_MODL_ask_body_faces(occ->Tag(), &faces), 0);
    int n = 0;
    UF_MODL_ask_list_count(faces, &n);
    EXPECT_EQ(n, 6);
    tag_t f0;
    UF_MODL_ask_list_item(faces, 0, &f0);
    EXPECT_EQ(UF_ASSEM_ask_prototype_of_occ(f0), body->GetFaces()[0]->Tag());
    // The list belongs to the caller, and f0 was copied out before it is freed.
    UF_MODL_delete_list(&faces);
    tag_t b = occ->Tag();
    // The start (95, 55) lies inside the moved box, 90..100 by 50..60, but far outside the
    // untransformed block. Going down from z = 50 the ray enters at z = 10 and leaves at z = 0,
    // hence two hits with the nearer one first.
    double origin[3] = {95, 55, 50}, down[3] = {0, 0, -1};
    int hits = 0;
    UF_MODL_ray_hit_point_info_t* list = nullptr;
    ASSERT_EQ(UF_MODL_trace_a_ray(1, &b, origin, down, nullptr, 4, &hits, &list), 0);
    ASSERT_EQ(hits, 2);
    EXPECT_NEAR(list[0].hit_point[2], 10, 1e-9);
    EXPECT_EQ(UF_ASSEM_ask_part_occurrence(list[0].hit_face), l->Tag());
    UF_free(list);

    // Moving the sub component moves the leaf under it.
    top->ComponentAssembly()->MoveComponent(s, {0, 0, 5}, {});
    // The transform is asked for again and the same occurrence tag is reused: the move must reach
    // the leaf through its parent without replacing the occurrence.
    ASSERT_EQ(UF_ASSEM_ask_transform_of_occ(l->Tag(), m), 0);
    EXPECT_NEAR(m[2][3], 5, 1e-12);
    ASSERT_EQ(UF_MODL_ask_bounding_box(occ->Tag(), box), 0);
    EXPECT_NEAR(box[2], 5, 1e-9);
    EXPECT_TRUE(UF_ASSEM_part_is_descendant(leaf->Tag(), top->Tag()));
    EXPECT_FALSE(UF_ASSEM_part_is_descendant(top->Tag(), leaf->Tag()));
    // Top already contains leaf through sub, so adding top to leaf would close a cycle and make
    // the tree endless.
    EXPECT_THROW(leaf->ComponentAssembly()->AddComponent(top, "", "LOOP", {}, {}, -1, nullptr), NXException);
}

// An orientation that spans no frame is refused before anything is added (the add-component
// dialog hands over whatever axes a person typed); a turned frame is taken.
TEST_F(Assembly, AnOrientationThatSpansNoFrameAddsNoComponent) {
    Part* leaf = nxtest::NewPart("leaf");
    nxtest::Block(leaf, 0, 0, 0, 10, 10, 10);
    Part* top = nxtest::NewPart("top");
    const double nan = std::nan("");
    const struct {
        const char* name;
        Matrix3x3 axes;
    } refused[] = {
        {"X along Y (Z = X x Y of no length)", {0, 1, 0, 0, 1, 0, 0, 0, 0}},
        {"X of no length", {0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"all zero", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"not a number", {nan, 0, 0, 0, 1, 0, 0, 0, 1}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(top->ComponentAssembly()->AddComponent(leaf, "", "LEAF", {1, 2, 3}, c.axes, -1, nullptr),
                     NXException);
    }
    // The root component appears with the first component added, so a null root also shows that no
    // refused call left an empty root behind.
    EXPECT_EQ(top->ComponentAssembly()->RootComponent(), nullptr) << "nothing was added";
    Assemblies::Component* turned = top->ComponentAssembly()->AddComponent(
        leaf, "", "LEAF", {1, 2, 3}, Matrix3x3{0, 1, 0, -1, 0, 0, 0, 0, 1}, -1, nullptr);
    ASSERT_NE(turned, nullptr);
    // Exactly one child: the accepted call is the only one of the five that counts.
    EXPECT_EQ(top->ComponentAssembly()->RootComponent()->GetChildren().size(), 1u);
}

TEST_F(Assembly, InstancesComponentDataWorkOccurrenceAndReferenceSets) {
    Part* pin = nxtest::NewPart("pin");
    Body* b = nxtest::Cylinder(pin, 0, 0, 0, 4, 20)->GetBodies().front();
    ReferenceSet* model = pin->CreateReferenceSet();
    model->SetName("model");
    model->AddObjectsToReferenceSet({b});
    EXPECT_EQ(model->Name(), NXString("MODEL")) << "NX stores names in capitals";
    Part* top = nxtest::NewPart("top");
    // Only the x and y axes are passed. Their cross product, (0, 1, 0) x (-1, 0, 0) = (0, 0, 1),
    // is the z axis, which is why csys[8] is expected to be 1 further down.
    const double origin[3] = {1, 2, 3}, xy[6] = {0, 1, 0, -1, 0, 0};
    tag_t instance;
    // The casts are there because the parameters are non-const pointers.
    ASSERT_EQ(UF_ASSEM_add_part_to_assembly(top->Tag(), "pin", "MODEL", "P1", const_cast<double*>(origin),
                                            const_cast<double*>(xy), -1, &instance, nullptr),
              0);
    const tag_t root = UF_ASSEM_ask_root_part_occ(top->Tag());
    // The call above yields an instance, the placement recorded in the parent part. The occurrence
    // is that placement seen under a given root, so finding it takes both tags; the next checks go
    // back from it to the instance and to the part.
    const tag_t occ = UF_ASSEM_ask_part_occ_of_inst(root, instance);
    ASSERT_NE(occ, NULL_TAG);
    EXPECT_EQ(UF_ASSEM_ask_inst_of_part_occ(occ), instance);
    EXPECT_EQ(UF_ASSEM_ask_prototype_of_occ(occ), pin->Tag());
    int type, subtype;
    UF_OBJ_ask_type_and_subtype(occ, &type, &subtype);
    EXPECT_EQ(type, UF_component_type);
    EXPECT_EQ(subtype, UF_part_occurrence_subtype);
    char part[257], refset[31], name[31];
    double o[3], csys[9], t[4][4];
    ASSERT_EQ(UF_ASSEM_ask_component_data(occ, part, refset, name, o, csys, t), 0);
    EXPECT_STREQ(refset, "MODEL");
    EXPECT_STREQ(name, "P1");
    EXPECT_EQ(o[2], 3);
    EXPECT_NEAR(csys[8], 1, 1e-12);
    auto* c = dynamic_cast<Assemblies::Component*>(NXObjectManager::Get(occ));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ReferenceSet(), NXString("MODEL"));
    // "Entire Part" is accepted although pin defines only MODEL, while another name the part lacks
    // throws.
    top->ComponentAssembly()->ReplaceReferenceSet(c, "Entire Part");
    EXPECT_EQ(c->ReferenceSet(), NXString("Entire Part"));
    EXPECT_THROW(top->ComponentAssembly()->ReplaceReferenceSet(c, "NONE"), NXException);
    c->Suppress();
    EXPECT_TRUE(c->IsSuppressed());

    // Work in the component: the work part becomes the pin, the work occurrence the component.
    ASSERT_EQ(UF_ASSEM_set_work_occurrence(occ), 0);
    EXPECT_EQ(UF_ASSEM_ask_work_part(), pin->Tag());
    EXPECT_EQ(UF_ASSEM_ask_work_occurrence(), occ);
    // Only the work part changes; the displayed part stays top, and clearing the work occurrence
    // makes top the work part again.
    EXPECT_EQ(UF_PART_ask_display_part(), top->Tag());
    ASSERT_EQ(UF_ASSEM_set_work_occurrence(NULL_TAG), 0);
    EXPECT_EQ(UF_ASSEM_ask_work_part(), top->Tag());

    tag_t* children = nullptr;
    // The return value is the number of children rather than an error code, and the array has to
    // be released with UF_free.
    EXPECT_EQ(UF_ASSEM_ask_part_occ_children(root, &children), 1);
    UF_free(children);
    tag_t* occs = nullptr;
    EXPECT_EQ(UF_ASSEM_ask_occs_of_part(top->Tag(), pin->Tag(), &occs), 1);
    UF_free(occs);
    // Removing the instance from the parent part also deletes the occurrence that stood for it.
    ASSERT_EQ(UF_ASSEM_remove_instance(instance), 0);
    EXPECT_EQ(UF_OBJ_ask_status(occ), UF_OBJ_DELETED);
    // Holds only if every array handed out above was freed, so a new query in this test needs its
    // own UF_free.
    EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u);
}

// A position override keeps one deep component where the assembly puts it: its instance moves
// the others, moving it moves only it, and undo and the part file keep it.
TEST_F(Assembly, APositionOverrideHoldsOneDeepComponentWhereTheAssemblyPutsIt) {
    // These parts get real paths because the test later closes them and reads them back from disk.
    const std::string dir = nxtest::TempDir("override");
    Part* pin = nxtest::NewPart(dir + "/pin.prt");
    nxtest::Cylinder(pin, 0, 0, 0, 4, 20);
    Part* sub = nxtest::NewPart(dir + "/sub.prt");
    // This is the pin as seen in sub alone. LEFT and RIGHT both place sub, so this one instance
    // shows up in top twice, as held and as free.
    Assemblies::Component* subPin =
        sub->ComponentAssembly()->AddComponent(pin, "", "PIN", {10, 0, 0}, {}, -1, nullptr);
    Part* top = nxtest::NewPart(dir + "/top.prt");
    Assemblies::ComponentAssembly* assembly = top->ComponentAssembly();
    Assemblies::Component* left = assembly->AddComponent(sub, "", "LEFT", {0, 0, 0}, {}, -1, nullptr);
    Assemblies::Component* right = assembly->AddComponent(sub, "", "RIGHT", {0, 100, 0}, {}, -1, nullptr);
    Assemblies::Component* held = left->GetChildren().at(0);
    Assemblies::Component* free = right->GetChildren().at(0);
    // Positions are read in the coordinates of the assembly that owns the component's tree: subPin
    // in sub, held and free in top.
    auto at = [](Assemblies::Component* c) {
        Point3d p;
        c->GetPosition(&p, nullptr);
        return std::vector<double>{p.X, p.Y, p.Z};
    };
    Session* s = Session::GetSession();
    EXPECT_EQ(s->Parts()->WorkComponent(), nullptr) << "the work part is the displayed part";
    // Taken before the mark, so that the comparison after the undo covers everything the dump
    // prints, not just the positions.
    const std::string plain = nxopen::test::Dump(top->Tag(), false);
    const Session::UndoMarkId mark = s->SetUndoMark(Session::MarkVisibilityVisible, "override");

    // An override is for a component below the first level, whose place otherwise comes from a
    // subassembly's instance.
    EXPECT_THROW(left->EstablishPositionOverride(nullptr), NXException) << "the top's own instance places it";
    held->EstablishPositionOverride(nullptr);
    held->EstablishPositionOverride(nullptr); // once is enough
    assembly->Positioner()->LoadConstraintGeometry({});
    // The instance in sub moves: the free pin follows, the held one stays.
    sub->ComponentAssembly()->MoveComponent(subPin, {5, 0, 0}, {});
    // The move is relative: 10 + 5 = 15. Free adds RIGHT's offset of 100 in y, while held keeps
    // the 10 it had when the override was made.
    EXPECT_EQ(at(subPin), (std::vector<double>{15, 0, 0}));
    EXPECT_EQ(at(free), (std::vector<double>{15, 100, 0}));
    EXPECT_EQ(at(held), (std::vector<double>{10, 0, 0}));
    // Moving the held pin in the top assembly moves it alone, turned a quarter about z.
    const Matrix3x3 quarter{0, 1, 0, -1, 0, 0, 0, 0, 1};
    assembly->MoveComponent(held, {0, 0, 7}, quarter);
    const std::vector<double> moved = at(held);
    // The turn is about the assembly's origin and not the pin's own: (10, 0, 0) swings round to
    // (0, 10, 0), and the shift then gives (0, 10, 7). The tolerance allows for rounding in the
    // rotation.
    EXPECT_NEAR(moved[0], 0, 1e-12);
    EXPECT_NEAR(moved[1], 10, 1e-12);
    EXPECT_NEAR(moved[2], 7, 1e-12);
    EXPECT_EQ(at(free), (std::vector<double>{15, 100, 0}));
    EXPECT_EQ(at(subPin), (std::vector<double>{15, 0, 0}));
    const std::string overridden = nxopen::test::Dump(top->Tag(), false);
    // The override is recorded in top under the path of component names, which tells the left pin
    // from the right one.
    EXPECT_NE(overridden.find("override \"LEFT/PIN\" origin=(0,10,7)"), std::string::npos) << overridden;

    // Saved, then undone: the override goes with the moves made after the mark.
    pin->Save(BasePart::SaveComponentsFalse, BasePart::CloseAfterSaveFalse);
    // Each part is saved by itself because SaveComponentsFalse leaves the components out. Sub's
    // file has to hold the pin at x = 15 for the last check of this test.
    sub->Save(BasePart::SaveComponentsFalse, BasePart::CloseAfterSaveFalse);
    top->Save(BasePart::SaveComponentsFalse, BasePart::CloseAfterSaveFalse);
    // Undoing after the save makes the session and the files differ on purpose: memory goes back
    // to the plain state, while the files keep the override for the reopening below.
    s->UndoToMark(mark, "");
    EXPECT_EQ(nxopen::test::Dump(top->Tag(), false), plain);
    // With the override gone, held follows sub's instance again. It reads 10 only because the move
    // in sub was undone as well; otherwise it would be 15.
    EXPECT_EQ(at(held), (std::vector<double>{10, 0, 0}));

    // Closed and opened, the file has it, and it still holds its pin.
    UF_PART_close_all();
    tag_t opened = NULL_TAG;
    ASSERT_EQ(UF_PART_open((dir + "/top.prt").c_str(), &opened, nullptr), 0);
    EXPECT_EQ(nxopen::test::Dump(opened, false), overridden);
    auto* reopened = dynamic_cast<Part*>(NXObjectManager::Get(opened));
    ASSERT_NE(reopened, nullptr);
    // The children come back in the order they were added, LEFT and then RIGHT, which the indexing
    // below relies on.
    const std::vector<Assemblies::Component*> subs =
        reopened->ComponentAssembly()->RootComponent()->GetChildren();
    ASSERT_EQ(subs.size(), 2u);
    const std::vector<double> again = at(subs[0]->GetChildren().at(0));
    EXPECT_NEAR(again[1], 10, 1e-12);
    EXPECT_NEAR(again[2], 7, 1e-12);
    // The right pin has no override, so it takes 15 from sub's file and 100 from its own parent.
    EXPECT_EQ(at(subs[1]->GetChildren().at(0)), (std::vector<double>{15, 100, 0}));
}

} // namespace

namespace {

using namespace NXOpen;
using NXOpen::Positioning::Constraint;

TEST_F(Assembly, UndoTakesConstraintsBackWithTheirStateAndTheFixLookupFollows) {
    Part* leaf = nxtest::NewPart("leaf");
    nxtest::Block(leaf, 0, 0, 0, 10, 10, 10);
    Part* top = nxtest::NewPart("top");
    Assemblies::Component* b =
        top->ComponentAssembly()->AddComponent(leaf, "", "B", {50, 0, 0}, {}, -1, nullptr);
    Positioning::ComponentPositioner* positioner = top->ComponentAssembly()->Positioner();
    Constraint* fix = positioner->CreateConstraint();
    fix->SetConstraintType(Constraint::TypeFix);
    fix->CreateConstraintReference(b, b, false, false, false);
    EXPECT_EQ(b->FixConstraint(), nullptr) << "new constraints start suppressed";
    fix->SetSuppressed(false);
    // The lookup passes over suppressed constraints, so the answer changes with the flag although
    // the constraint already refers to the component.
    EXPECT_EQ(b->FixConstraint(), fix);

    int mark = 0;
    ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_visible, "before", &mark), 0);
    // Three kinds of change follow the mark: a suppression flag, a persistence flag and a new
    // constraint. Each has its own check after the undo.
    fix->SetSuppressed(true);
    fix->SetPersistent(false);
    positioner->CreateConstraint();
    EXPECT_EQ(b->FixConstraint(), nullptr);
    EXPECT_EQ(positioner->Constraints().size(), 2u);
    ASSERT_EQ(UF_UNDO_undo_to_mark(mark, nullptr), 0);
    // This compares pointers: the surviving constraint must be the same object, not a rebuilt
    // copy, or callers holding it would be left dangling.
    EXPECT_EQ(positioner->Constraints(), std::vector<Constraint*>{fix});
    EXPECT_FALSE(fix->Suppressed());
    EXPECT_TRUE(fix->Persistent());
    EXPECT_EQ(b->FixConstraint(), fix);

    // The solve runs between Begin and End. A network is kept for that span, so asking for it
    // twice gives the same object.
    positioner->BeginAssemblyConstraints();
    Positioning::Network* network = positioner->EstablishNetwork();
    EXPECT_EQ(positioner->EstablishNetwork(), network);
    EXPECT_EQ(network->Solve(), 1) << "nothing to move: one pass";
    positioner->EndAssemblyConstraints();
    // The first End closed the span, and an End without an open Begin throws.
    EXPECT_THROW(positioner->EndAssemblyConstraints(), NXException);
}

TEST_F(Assembly, ReferenceSetsInOwnersListWhatAPartLacksAndHandlesNameTheirPart) {
    Part* leaf = nxtest::NewPart("leaf");
    Part* top = nxtest::NewPart("top");
    Assemblies::Component* a = top->ComponentAssembly()->AddComponent(leaf, "", "A", {}, {}, -1, nullptr);
    // A missing reference set is reported per component in the returned list instead of being
    // thrown, unlike ReplaceReferenceSet with a single component.
    ErrorList* errors = top->ComponentAssembly()->ReplaceReferenceSetInOwners("MODEL", {a});
    ASSERT_EQ(errors->Length(), 1);
    EXPECT_EQ(errors->GetErrorInfo(0).errorObject, a);
    EXPECT_EQ(errors->GetErrorInfo(0).description.str(),
              "The reference set 'MODEL' does not exist in 'leaf'.");
    // The caller owns the list and deletes it, also when it is empty.
    delete errors;
    // "Empty" is accepted for a part that never defined such a set, as "Entire Part" is in an
    // earlier test.
    errors = top->ComponentAssembly()->ReplaceReferenceSetInOwners("Empty", {a});
    EXPECT_EQ(errors->Length(), 0);
    delete errors;
    EXPECT_EQ(a->ReferenceSet().str(), "Empty");

    char* handle = nullptr;
    const tag_t instance = UF_ASSEM_ask_inst_of_part_occ(a->Tag());
    ASSERT_EQ(UF_TAG_ask_handle_of_tag(instance, &handle), 0);
    // The handle is the owning part's name, a colon and the tag in decimal. The part is top, where
    // the instance lives, and not leaf, which it places.
    EXPECT_EQ(std::string(handle), "top:" + std::to_string(instance));
    UF_free(handle);
    EXPECT_NE(UF_TAG_ask_handle_of_tag(99999999, &handle), 0);
    // The variable still held the address freed above, so the failing call itself must have set it
    // to null.
    EXPECT_EQ(handle, nullptr);

    // A component whose part file is missing has no part, and so no name to give.
    const std::string dir = nxtest::TempDir("refsets_missing");
    Part* gone = nxtest::NewPart(dir + "/gone.prt");
    Part* holder = nxtest::NewPart(dir + "/holder.prt");
    holder->ComponentAssembly()->AddComponent(gone, "", "G", {}, {}, -1, nullptr);
    gone->Save(BasePart::SaveComponentsFalse, BasePart::CloseAfterSaveFalse);
    holder->Save(BasePart::SaveComponentsFalse, BasePart::CloseAfterSaveFalse);
    UF_PART_close_all();
    // The file is removed only after everything is closed, so the part can be found neither in the
    // session nor on disk.
    std::filesystem::remove(dir + "/gone.prt");
    tag_t opened = NULL_TAG;
    // Opening the holder still succeeds without the component's file, and the component stays in
    // the tree as a child.
    ASSERT_EQ(UF_PART_open((dir + "/holder.prt").c_str(), &opened, nullptr), 0);
    auto* reopened = dynamic_cast<Part*>(NXObjectManager::Get(opened));
    ASSERT_NE(reopened, nullptr);
    const std::vector<Assemblies::Component*> children =
        reopened->ComponentAssembly()->RootComponent()->GetChildren();
    ASSERT_EQ(children.size(), 1u);
    errors = reopened->ComponentAssembly()->ReplaceReferenceSetInOwners("MODEL", children);
    ASSERT_EQ(errors->Length(), 1);
    // The name between the quotes is blank because there is no part to ask; the point is that the
    // call reports an error instead of failing on the absent part.
    EXPECT_EQ(errors->GetErrorInfo(0).description.str(), "The reference set 'MODEL' does not exist in ''.");
    delete errors;
}

} // namespace

// A part's component assembly is a tagged object of its own: NX's object manager finds it by its
// tag, NX reports type -1 and the part as its owner, and it is gone with the part.
TEST_F(Assembly, AComponentAssemblyHasATagOfItsOwnThatDiesWithItsPart) {
    Part* leaf = nxtest::NewPart("leaf");
    Part* top = nxtest::NewPart("top");
    Assemblies::ComponentAssembly* assembly = top->ComponentAssembly();
    const tag_t tag = assembly->Tag();
    EXPECT_NE(tag, top->Tag());
    EXPECT_NE(tag, NULL_TAG);
    EXPECT_EQ(NXObjectManager::Get(tag), assembly) << "the pointer the part answers";
    EXPECT_NE(leaf->ComponentAssembly()->Tag(), tag);
    // Both start at -2 so that the expected -1 cannot be mistaken for a variable the call never
    // wrote.
    int type = -2, subtype = -2;
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(tag, &type, &subtype), 0);
    EXPECT_EQ(type, -1);
    tag_t owner = NULL_TAG;
    ASSERT_EQ(UF_OBJ_ask_owning_part(tag, &owner), 0);
    EXPECT_EQ(owner, top->Tag());
    EXPECT_EQ(UF_OBJ_ask_status(tag), UF_OBJ_ALIVE);

    // The assembly object and its tag exist before the part has any component; only the root is
    // still missing.
    EXPECT_EQ(assembly->RootComponent(), nullptr);
    top->ComponentAssembly()->AddComponent(leaf, "", "LEAF", {}, {}, -1, nullptr);
    // Goes through the tag again to show that adding the first component leaves it valid and that
    // it leads to the new root.
    Assemblies::Component* root =
        dynamic_cast<Assemblies::ComponentAssembly*>(NXObjectManager::Get(tag))->RootComponent();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->OwningPart(), top);

    nxopen::ui::State& ui = nxopen::test::UserInterface();
    // The tag is put straight into the interface's selection state, so the checks after Close can
    // show that a dead tag drops out of the selection.
    ui.globalSelection = {tag};
    EXPECT_TRUE(UI::GetUI()->SelectionManager()->IsGlobalSelectionActive());
    // Top has been changed and never saved, so it is closed with the option that closes modified
    // parts too.
    top->Close(BasePart::CloseWholeTreeFalse, BasePart::CloseModifiedCloseModified, nullptr);
    EXPECT_NE(UF_OBJ_ask_type_and_subtype(tag, &type, &subtype), 0) << "closed with its part";
    EXPECT_NE(UF_OBJ_ask_owning_part(tag, &owner), 0);
    EXPECT_EQ(UF_OBJ_ask_status(tag), UF_OBJ_DELETED);
    EXPECT_FALSE(UI::GetUI()->SelectionManager()->IsGlobalSelectionActive());
    // Starts at -1 so that a count of 0 is known to come from the call.
    int count = -1;
    tag_t* objects = nullptr;
    ASSERT_EQ(UF_UI_ask_global_sel_object_list(&count, &objects), 0);
    EXPECT_EQ(count, 0);
    UF_free(objects);
    // A tag with the assembly's mark whose part never was names nothing.
    EXPECT_EQ(NXObjectManager::Get(nxopen::model::AssemblyTag(999999)), nullptr);
    // The mark in a tag is not enough to report type -1; the part behind it must exist as well.
    EXPECT_NE(UF_OBJ_ask_type_and_subtype(nxopen::model::AssemblyTag(999999), &type, &subtype), 0);
}
