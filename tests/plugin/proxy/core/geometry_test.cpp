// The geometry items of a session of the CAD host: the factory, edges and vertices, faces and their
// conventions, face meshes and the geometry collections of parts and features. Expected values are
// worked out by hand from the parts' dimensions.
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/uf_csys.h"
#include "platform/nxopen/uf_facet.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_undo.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/proxy/core/geometry/NXGeometryCollections.h"
#include "plugin/proxy/core/prxFeatureDefinition.h"
#include "plugin/proxy/core/prxGeometryItem.h"
#include "plugin/proxy/core/prxModelRepresentation.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"
#include "tests/plugin/proxy/core/proxy_constants.h"
#include "tests/plugin/proxy/core/proxy_errors.h"
#include "tests/support/lua_script_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace wq5test {
namespace {

using namespace TviaCadProxies;
using RIVU::NXFaceC;
using RIVU::NXGeometryItemC;

std::string S(const mzComStringC& text) {
    return text.toUtf8();
}

// Copies the tags out and deletes the list. The list is passed by value, so the caller's own
// pointer still shows the deleted list afterwards and must not be used again.
std::vector<tag_t> Take(uf_list_p_t list) {
    std::vector<tag_t> tags;
    int n = 0;
    UF_MODL_ask_list_count(list, &n);
    for (int i = 0; i < n; ++i) {
        tag_t t = 0;
        UF_MODL_ask_list_item(list, i, &t);
        tags.push_back(t);
    }
    UF_MODL_delete_list(&list);
    return tags;
}

std::vector<tag_t> BodyFaces(NXOpen::Body* body) {
    uf_list_p_t list = nullptr;
    UF_MODL_ask_body_faces(body->Tag(), &list);
    return Take(list);
}
std::vector<tag_t> BodyEdges(NXOpen::Body* body) {
    uf_list_p_t list = nullptr;
    UF_MODL_ask_body_edges(body->Tag(), &list);
    return Take(list);
}

// The type starts at 0, so a query that fails gives a value that equals none of the cylinder, cone
// and plane codes the tests look for.
int FaceType(tag_t face) {
    int type = 0;
    UF_MODL_ask_face_type(face, &type);
    return type;
}

// The first face of the body of the UF type.
tag_t FaceOfType(NXOpen::Body* body, int type) {
    for (tag_t f : BodyFaces(body))
        if (FaceType(f) == type) return f;
    // Tag 0 stands for no such face. The factory answers it with an empty proxy, so a test that
    // goes on with it stops at its ASSERT_TRUE.
    return 0;
}

ProxyPtrT<cadGeometryItemC> Item(tag_t tag) {
    return NXGeometryItemC::createGeometryItem(tag);
}
// Gives an empty pointer when the item is empty or of another kind, and callers test for that
// instead of catching an error. The result keeps the proxy alive by itself, so a temporary from
// Item can be passed in.
template <class T> ProxyPtrT<T> As(const ProxyPtrT<cadGeometryItemC>& item) {
    return ProxyPtrT<T>(dynamic_cast<T*>(item.get()));
}

// The tolerance applies to each coordinate by itself, not to the distance. With an eps of 0 the
// values have to be equal.
void ExpectVector(const vectorC3d<double>& v, double x, double y, double z, double eps = 1e-9) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// Runs each test in a new host session with a core of its own. The core is a member, so it exists
// before SetUp and its root folder can receive the module there.
class Geometry : public nxtest::Fresh {
protected:
    // The base class goes first, so the session is ready before the constants and the module are
    // put in place. The plain copy_file throws when the target exists, so the core's root must not
    // hold the module yet.
    void SetUp() override {
        nxtest::Fresh::SetUp();
        SetTestConstants();
        // Mesh documents are trees of the meta-object core.
        std::filesystem::copy_file(WQ5_TEST_METATREE_MODULE,
                                   core.root() / "inst" / "bin" / "x86" / "64" / "TviaMetaApi.dll");
    }
    // Checks for leaked allocations before the base class ends the session. By now the test body
    // has returned, so its local proxies and meshes are gone and whatever is still counted was
    // left behind.
    void TearDown() override {
        EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u);
        nxtest::Fresh::TearDown();
    }
    InstalledCore core;
};

// Marks the model; undoing to the mark removes what was made after it.
struct MarkS {
    MarkS() { UF_UNDO_set_mark(UF_UNDO_visible, nullptr, &id); }
    // Takes back everything made since the mark. Proxies and tags of those objects stay in the
    // test's hands, but NX no longer knows them; NXOpen pointers to them must not be used any
    // more.
    void undo() const { UF_UNDO_undo_to_mark(id, nullptr); }
    UF_UNDO_mark_id_t id = 0;
};

TEST_F(Geometry, TheFactoryMakesProxiesOfSolidFacesAndEdgesOnly) {
    NXOpen::Part* part = nxtest::NewPart("factory");
    NXOpen::Features::Feature* block = nxtest::Block(part, 0, 0, 0, 10, 20, 30);
    NXOpen::Body* body = nxtest::FirstBody(part);
    // Any face and any edge will do, as a block has nothing but planar faces and straight edges.
    const tag_t face = BodyFaces(body).front(), edge = BodyEdges(body).front();

    const ProxyPtrT<cadGeometryItemC> f = Item(face);
    ASSERT_TRUE(f);
    EXPECT_EQ(S(f->GetGeometryItemType()), "cadFaceC");
    // The object type is the common one of geometry items; what kind of item it is shows in the
    // item type checked before.
    EXPECT_EQ(S(f->GetObjectType()), "cadGeometryItemC");
    EXPECT_EQ(NXGeometryItemC::getNativeHandle(f), face);
    // The static_cast holds because the block's faces are planes. The owner is the part, not the
    // body the face lies on.
    EXPECT_EQ(static_cast<RIVU::NXPlaneFaceC*>(f.get())->getOwner(), part->Tag()) << "the owning part";

    const ProxyPtrT<cadGeometryItemC> e = Item(edge);
    ASSERT_TRUE(e);
    EXPECT_EQ(S(e->GetGeometryItemType()), "cadEdgeC");
    EXPECT_EQ(S(As<cadEdgeC>(e)->GetEdgeType()), "cadLineEdgeC");
    EXPECT_EQ(NXGeometryItemC::getNativeHandle(e), edge);

    // Identity lies in the native handle. Code that compares two proxies by pointer would take the
    // same face for two different ones.
    const ProxyPtrT<cadGeometryItemC> again = Item(face);
    EXPECT_NE(again.get(), f.get()) << "a new proxy per call";
    EXPECT_EQ(NXGeometryItemC::getNativeHandle(again), face);

    // A body, a part and a feature are real objects of the wrong kind, 0 is no tag and the last
    // one belongs to nothing in the session. All of them give an empty proxy and no error.
    for (tag_t other : {body->Tag(), part->Tag(), block->Tag(), tag_t(0), tag_t(987654)}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(Item(other));
    }
    EXPECT_EQ(NXGeometryItemC::getNativeHandle(ProxyPtrT<cadGeometryItemC>()), 0u);
    const auto vertices = As<cadEdgeC>(e)->GetVertices();
    ASSERT_EQ(vertices.count(), 2);
    // A vertex proxy has no NX object of its own behind it, so its handle is 0, the same as for an
    // empty pointer. A handle of 0 therefore doesn't prove that there is no item.
    EXPECT_EQ(NXGeometryItemC::getNativeHandle(ProxyPtrT<cadGeometryItemC>(vertices[0])), 0u);
}

TEST_F(Geometry, ItemsHaveNoAttributesAndRefuseNewOnes) {
    NXOpen::Part* part = nxtest::NewPart("attributes");
    nxtest::Cylinder(part, 0, 0, 0, 10, 20);
    NXOpen::Body* body = nxtest::FirstBody(part);
    tag_t arc = 0, plane = 0;
    // Keeps the last edge of the loop. Both edges of a cylinder are circles, so it makes no
    // difference which one that is.
    for (tag_t e : BodyEdges(body))
        arc = e;
    plane = FaceOfType(body, UF_MODL_PLANAR_FACE);
    const ProxyPtrT<cadGeometryItemC> edge = Item(arc), face = Item(plane);
    const ProxyPtrT<cadVertexC> vertex = As<cadEdgeC>(edge)->GetVertices()[0];
    ASSERT_TRUE(vertex);
    // The item pointers are borrowed from the proxies above, which live to the end of the test.
    // The expected text starts with the name of the concrete class, so it also tells which class
    // the factory picked.
    struct Case {
        const char* name;
        cadGeometryItemC* item;
        const char* four;
    } cases[] = {
        {"arc", edge.get(), "-1 -1 NXArcEdgeC Cannot add attributes to edges."},
        {"plane", face.get(), "-1 -1 NXPlaneFaceC Cannot add attributes to faces."},
        {"vertex", vertex.get(), "-1 -1 NXVertexC Cannot add attributes to vertices."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.item->GetAttributes().count(), 0);
        EXPECT_EQ(c.item->GetAttributesFilteredByFlags(0, 0, 0).count(), 0);
        EXPECT_EQ(c.item->GetAttributesFilteredByName(mzComStringC("x")).count(), 0);
        // The form without an object ends in a text of the item's own class. The form with an
        // object, checked next, gives one common text for all three.
        EXPECT_EQ(ErrorOf([&] { c.item->AddAttribute(mzComStringC("a"), 1, 1, mzComVariantC(2.5)); }),
                  c.four);
        EXPECT_EQ(ErrorOf([&] {
                      c.item->AddAttribute(mzComStringC("a"), 1, 1, mzComVariantC(2.5), mzIDispatchC());
                  }),
                  "-1 -1 Proxies Invalid Operation");
    }
    EXPECT_EQ(S(vertex->ToString()), "cadGeometryItemC{ Valid: 1, Name: Vertex }");
}

TEST_F(Geometry, EdgesListTheirFacesAndVertices) {
    NXOpen::Part* part = nxtest::NewPart("edges");
    nxtest::Cylinder(part, 0, 0, 0, 10, 20);
    // Set after the cylinder and before the block, so that undoing to it takes away the block and
    // leaves the cylinder.
    const MarkS mark;
    nxtest::Block(part, 50, 0, 0, 10, 10, 10);
    // The cylinder's body is expected first and the block's second, in the order they were made;
    // the two loops below depend on that.
    const auto bodies = part->Bodies()->ToArray();
    ASSERT_EQ(bodies.size(), 2u);
    int circles = 0;
    for (tag_t e : BodyEdges(bodies[0])) {
        const ProxyPtrT<cadArcEdgeC> arc = As<cadArcEdgeC>(Item(e));
        ASSERT_TRUE(arc);
        ++circles;
        EXPECT_EQ(S(arc->GetEdgeType()), "cadArcEdgeC");
        EXPECT_EQ(arc->GetVertices().count(), 1) << "a full circle";
        EXPECT_NEAR(arc->GetRadius(), 5, 1e-9);
        const vectorC3d<double> centre = arc->GetOrigin();
        // Passes the centre's own z as the expected one, so this checks x and y alone. The next
        // line then allows either end of the cylinder, z = 0 or z = 20.
        ExpectVector(centre, 0, 0, centre.z);
        EXPECT_TRUE(std::fabs(centre.z) < 1e-9 || std::fabs(centre.z - 20) < 1e-9);
        EXPECT_NEAR(arc->GetAngle2() - arc->GetAngle1(), 2 * M_PI, 1e-9);
        const vectorC3d<double> a1 = arc->GetAxis1(), a2 = arc->GetAxis2();
        // A zero dot product means the axes are perpendicular. Their direction within the plane
        // isn't pinned, because where a full circle starts is arbitrary.
        EXPECT_NEAR(a1.x * a2.x + a1.y * a2.y + a1.z * a2.z, 0, 1e-12);
        EXPECT_NEAR(a1.z, 0, 1e-12) << "in the circle's plane";
        const auto faces = arc->GetFaces();
        ASSERT_EQ(faces.count(), 2);
        std::vector<std::string> types;
        for (int64_t i = 0; i < faces.count(); ++i) {
            types.push_back(S(faces[i]->GetFaceType()));
            EXPECT_EQ(dynamic_cast<NXFaceC*>(faces[i].get())->getOwner(), part->Tag());
        }
        // Each circle separates the side from one end. The names are sorted because the order of
        // an edge's two faces is not part of what is tested.
        std::sort(types.begin(), types.end());
        EXPECT_EQ(types, (std::vector<std::string>{"cadCylinderFaceC", "cadPlaneFaceC"}));
    }
    EXPECT_EQ(circles, 2);

    // An owner of 0 goes in through createEdge directly, because the factory used by Item fills in
    // the part.
    tag_t owner = 0;
    for (tag_t e : BodyEdges(bodies[1])) {
        const ProxyPtrT<cadEdgeC> line =
            RIVU::NXEdgeC::createEdge(owner, dynamic_cast<NXOpen::Edge*>(NXOpen::NXObjectManager::Get(e)));
        ASSERT_EQ(S(line->GetEdgeType()), "cadLineEdgeC");
        const ProxyPtrT<cadLineEdgeC> l(dynamic_cast<cadLineEdgeC*>(line.get()));
        const vectorC3d<double> p1 = l->GetEndPoint1(), p2 = l->GetEndPoint2();
        const double length = std::hypot(p1.x - p2.x, p1.y - p2.y, p1.z - p2.z);
        EXPECT_NEAR(length, 10, 1e-9);
        const auto vertices = line->GetVertices();
        ASSERT_EQ(vertices.count(), 2);
        // The first vertex sits at the first end point. Coordinates are answered even though
        // vertices of an edge without an owner count as invalid, so validity has to be asked for
        // separately.
        ExpectVector({vertices[0]->GetX(), vertices[0]->GetY(), vertices[0]->GetZ()}, p1.x, p1.y, p1.z);
        EXPECT_FALSE(vertices[1]->IsValid()) << "an edge with owner 0 gives invalid vertices";
        EXPECT_EQ(S(vertices[1]->GetName()), "Vertex");
        EXPECT_EQ(line->GetFaces().count(), 2);
    }
    // An edge whose body is undone answers as an edge NX cannot query.
    const ProxyPtrT<cadEdgeC> kept = As<cadEdgeC>(Item(BodyEdges(bodies[1]).front()));
    mark.undo();
    // The edge proxy outlives its edge and then answers with empty lists and an empty name instead
    // of an error. Cone and cylinder faces behave differently: their measures throw.
    EXPECT_FALSE(kept->IsValid());
    EXPECT_EQ(kept->GetFaces().count(), 0);
    EXPECT_EQ(kept->GetVertices().count(), 0);
    EXPECT_EQ(S(kept->GetName()), "");
}

// A rectangle in the xz plane from x = 10 to 20, revolved a quarter turn about the z axis: its
// arcs run from 0 to a right angle, radii 10 and 20.
TEST_F(Geometry, AQuarterArcAnswersItsAnglesUnchanged) {
    NXOpen::Part* part = nxtest::NewPart("quarter");
    NXOpen::Section* section = part->Sections()->CreateSection(0.0095, 0.01, 0.5);
    // Each line starts where the one before it ends and the last returns to (10, 0, 0), which
    // closes the outline that is revolved.
    std::vector<NXOpen::IBaseCurve*> curves = {part->Curves()->CreateLine({10, 0, 0}, {20, 0, 0}),
                                               part->Curves()->CreateLine({20, 0, 0}, {20, 0, 5}),
                                               part->Curves()->CreateLine({20, 0, 5}, {10, 0, 5}),
                                               part->Curves()->CreateLine({10, 0, 5}, {10, 0, 0})};
    section->AddToSection({part->ScRuleFactory()->CreateRuleCurveDumb(curves)}, nullptr, nullptr, nullptr, {},
                          NXOpen::Section::ModeCreate, false);
    auto* b = part->Features()->CreateRevolveBuilder(nullptr);
    b->SetSection(section);
    b->SetAxis(
        part->Axes()->CreateAxis(part->Points()->CreatePoint({0, 0, 0}),
                                 part->Directions()->CreateDirection(
                                     {0, 0, 0}, {0, 0, 1}, NXOpen::SmartObject::UpdateOptionWithinModeling),
                                 NXOpen::SmartObject::UpdateOptionWithinModeling));
    // The limits are expressions in degrees, given as text. 90 degrees is the 1.5707963267948966
    // expected of the edges below.
    b->Limits()->StartExtend()->Value()->SetRightHandSide("0");
    b->Limits()->EndExtend()->Value()->SetRightHandSide("90");
    b->CommitFeature();
    b->Destroy();
    NXOpen::Body* body = nxtest::FirstBody(part);
    ASSERT_TRUE(body);
    std::vector<double> radii;
    // Each of the rectangle's four corners sweeps one arc, two at radius 10 and two at radius 20.
    // The remaining edges are straight and are skipped by the empty cast.
    for (tag_t e : BodyEdges(body)) {
        const ProxyPtrT<cadArcEdgeC> arc = As<cadArcEdgeC>(Item(e));
        if (!arc) continue;
        radii.push_back(arc->GetRadius());
        // Compared exactly, without a tolerance, so any shift or wrap of the angles on their way
        // through the proxy shows.
        EXPECT_EQ(arc->GetAngle1(), 0);
        EXPECT_EQ(arc->GetAngle2(), 1.5707963267948966);
        EXPECT_EQ(arc->GetVertices().count(), 2) << "an open arc";
    }
    std::sort(radii.begin(), radii.end());
    // Four arcs must be there before the first and last radius are read; after sorting these are
    // the inner and the outer one.
    ASSERT_EQ(radii.size(), 4u);
    EXPECT_NEAR(radii[0], 10, 1e-9);
    EXPECT_NEAR(radii[3], 20, 1e-9);
}

TEST_F(Geometry, CylinderConeAndPlaneAnswerInTheirConventions) {
    NXOpen::Part* part = nxtest::NewPart("faces");
    nxtest::Cylinder(part, 0, 0, 0, 10, 20);
    NXOpen::Body* cylinderBody = nxtest::FirstBody(part);
    const ProxyPtrT<cadCylinderFaceC> cylinder =
        As<cadCylinderFaceC>(Item(FaceOfType(cylinderBody, UF_MODL_CYLINDRICAL_FACE)));
    ASSERT_TRUE(cylinder);
    // Face data point (0, 0, 10), the middle of the side; origin half the length against the axis.
    ExpectVector(cylinder->GetOrigin(), 0, 0, 0);
    ExpectVector(cylinder->GetZDirection(), 0, 0, 1);
    EXPECT_NEAR(cylinder->GetRadius(), 5, 1e-9);
    EXPECT_NEAR(cylinder->GetLength(), 20, 1e-9);
    EXPECT_EQ(cylinder->GetOrientation(), 2) << "a boss: normal flag +1";
    // The x direction can point anywhere around the axis, so what is checked is that x and y are
    // perpendicular to each other and to the axis, not their values.
    const vectorC3d<double> x = cylinder->GetXDirection(), y = cylinder->GetYDirection();
    EXPECT_NEAR(x.x * y.x + x.y * y.y + x.z * y.z, 0, 1e-12);
    EXPECT_NEAR(x.z, 0, 1e-12);
    EXPECT_NEAR(y.z, 0, 1e-12);

    // A hole: the normal points to the axis.
    NXOpen::Part* plate = nxtest::NewPart("plate");
    NXOpen::Body* plateBody = nxtest::Plate(plate, 100, 50, 10)->GetBodies().front();
    // One hole of diameter 10 at (30, 25). It goes through the plate, which is why the length
    // expected below is the plate's thickness of 10.
    nxtest::Holes(plate, plateBody, 1, 1, 30, 25, 10, 20, 10);
    const ProxyPtrT<cadCylinderFaceC> hole =
        As<cadCylinderFaceC>(Item(FaceOfType(plateBody, UF_MODL_CYLINDRICAL_FACE)));
    ASSERT_TRUE(hole);
    // The counterpart of the boss above: material outside the cylinder gives 1, material inside
    // gives 2.
    EXPECT_EQ(hole->GetOrientation(), 1);
    EXPECT_NEAR(hole->GetLength(), 10, 1e-9);

    // A cone from diameter 10 at z = 0 to 4 at z = 6: half angle atan(0.5), apex at z = 10.
    NXOpen::Part* conePart = nxtest::NewPart("cone");
    auto* b = conePart->Features()->CreateConeBuilder(nullptr);
    b->BaseDiameter()->SetRightHandSide("10");
    b->TopDiameter()->SetRightHandSide("4");
    b->Height()->SetRightHandSide("6");
    b->SetAxis(conePart->Axes()->CreateAxis(
        conePart->Points()->CreatePoint({0, 0, 0}),
        conePart->Directions()->CreateDirection({0, 0, 0}, {0, 0, 1},
                                                NXOpen::SmartObject::UpdateOptionWithinModeling),
        NXOpen::SmartObject::UpdateOptionWithinModeling));
    b->CommitFeature();
    b->Destroy();
    NXOpen::Body* coneBody = nxtest::FirstBody(conePart);
    ASSERT_TRUE(coneBody);
    const tag_t coneFace = FaceOfType(coneBody, UF_MODL_CONICAL_FACE);
    const ProxyPtrT<cadConeFaceC> cone = As<cadConeFaceC>(Item(coneFace));
    ASSERT_TRUE(cone);
    EXPECT_EQ(S(cone->GetFaceType()), "cadConeFaceC");
    // The origin is the apex: a base radius of 5 narrows by 0.5 for each unit of height and
    // reaches zero at 5 / 0.5 = 10, above the real top at z = 6.
    ExpectVector(cone->GetOrigin(), 0, 0, 5 / 0.5);
    ExpectVector(cone->GetZDirection(), 0, 0, -1); // from the apex to the base
    EXPECT_NEAR(cone->GetAngle(), std::atan(0.5), 1e-12);
    EXPECT_NEAR(cone->GetLength(), 6, 1e-9);
    // The radius given is that of the wide end. It is worked out from the narrow radius: 2 + 6 *
    // 0.5 = 5.
    EXPECT_NEAR(cone->GetRadius(), 5, 1e-9) << "narrow radius 2 + 6 tan(angle)";
    EXPECT_EQ(cone->GetOrientation(), 2);
    // Takes the expected directions from the matrix NX keeps for the face: x is its first row and
    // y is its second row negated. The cross product of x and -y is minus the matrix's third axis,
    // so turning y goes together with turning z.
    double m[9];
    tag_t matrix = 0;
    ASSERT_EQ(UF_CSYS_ask_matrix_of_object(coneFace, &matrix), 0);
    ASSERT_EQ(UF_CSYS_ask_matrix_values(matrix, m), 0);
    ExpectVector(cone->GetXDirection(), m[0], m[1], m[2], 1e-12);
    ExpectVector(cone->GetYDirection(), -m[3], -m[4], -m[5], 1e-12);

    // The top of the block: origin and normal of the face data, unit u and v directions.
    NXOpen::Part* blockPart = nxtest::NewPart("block");
    nxtest::Block(blockPart, 0, 0, 0, 10, 20, 30);
    for (tag_t f : BodyFaces(nxtest::FirstBody(blockPart))) {
        const ProxyPtrT<cadPlaneFaceC> plane = As<cadPlaneFaceC>(Item(f));
        ASSERT_TRUE(plane);
        const vectorC3d<double> n = plane->GetNormal(), u = plane->GetUDirection(),
                                v = plane->GetVDirection();
        EXPECT_NEAR(std::hypot(u.x, u.y, u.z), 1, 1e-12);
        EXPECT_NEAR(std::hypot(v.x, v.y, v.z), 1, 1e-12);
        // The u direction has to lie in the plane, so its dot product with the normal is zero.
        EXPECT_NEAR(u.x * n.x + u.y * n.y + u.z * n.z, 0, 1e-12);
        // Picks the top by its normal, since the order of the faces isn't relied on. Its origin is
        // the middle of the 10 by 20 rectangle at height 30.
        if (n.z > 0.5) ExpectVector(plane->GetOrigin(), 5, 10, 30);
    }
}

TEST_F(Geometry, AFaceNXCannotReadFailsWithItsClassAndName) {
    NXOpen::Part* part = nxtest::NewPart("gone");
    // Set before both bodies are made, so one undo takes away the cone and the cylinder while
    // their proxies stay in hand.
    const MarkS mark;
    auto* b = part->Features()->CreateConeBuilder(nullptr);
    b->BaseDiameter()->SetRightHandSide("10");
    b->TopDiameter()->SetRightHandSide("4");
    b->Height()->SetRightHandSide("6");
    b->SetAxis(
        part->Axes()->CreateAxis(part->Points()->CreatePoint({0, 0, 0}),
                                 part->Directions()->CreateDirection(
                                     {0, 0, 0}, {0, 0, 1}, NXOpen::SmartObject::UpdateOptionWithinModeling),
                                 NXOpen::SmartObject::UpdateOptionWithinModeling));
    b->CommitFeature();
    b->Destroy();
    // Read while the cone is the only body in the part. The cylinder made next is found as the
    // last body of the list.
    NXOpen::Body* body = nxtest::FirstBody(part);
    nxtest::Cylinder(part, 50, 0, 0, 10, 20);
    const ProxyPtrT<cadConeFaceC> cone = As<cadConeFaceC>(Item(FaceOfType(body, UF_MODL_CONICAL_FACE)));
    ASSERT_TRUE(cone);
    NXOpen::Body* cylinderBody = part->Bodies()->ToArray().back();
    const ProxyPtrT<cadCylinderFaceC> cylinder =
        As<cadCylinderFaceC>(Item(FaceOfType(cylinderBody, UF_MODL_CYLINDRICAL_FACE)));
    ASSERT_TRUE(cylinder);
    // NX cannot give the smallest radius of the unnamed cone: the radius fails, naming it.
    nxopen::test::FailCall("UF_MODL_ask_face_min_radii", 1600008);
    // Just the radius query is made to fail here, so the length read before it succeeds and the
    // message names the radius. The quotes are empty because the face has no name.
    EXPECT_EQ(ErrorOf([&] { cone->GetRadius(); }), "-1 -1 NXConeFaceC Failed to read the cone radius of ''.");
    EXPECT_NEAR(cone->GetRadius(), 5, 1e-9) << "one failure only";

    mark.undo();
    EXPECT_FALSE(cone->IsValid());
    EXPECT_EQ(ErrorOf([&] { cone->GetRadius(); }),
              "-1 -1 NXConeFaceC Failed to read the cone face length of ''.")
        << "the length is read first";
    EXPECT_EQ(ErrorOf([&] { cone->GetAngle(); }), "-1 -1 NXConeFaceC Failed to read the cone angle of ''.");
    EXPECT_EQ(ErrorOf([&] { cone->GetOrigin(); }),
              "-1 -1 NXConeFaceC Failed to read the origin point of ''.");
    // The origin lies half a length back along the axis, so the length is needed first, and its
    // text is the one that appears although the origin was asked for.
    EXPECT_EQ(ErrorOf([&] { cylinder->GetOrigin(); }),
              "-1 -1 NXCylinderFaceC Failed to read the cylinder face length of ''.");
    EXPECT_EQ(ErrorOf([&] { cylinder->GetXDirection(); }),
              "-1 -1 NXCylinderFaceC Failed to read the cylinder face X-direction of ''.");
    // Orientation and edges do not throw on a lost face: they give 0 and an empty list. A caller
    // that wants to notice must ask IsValid.
    EXPECT_EQ(cone->GetOrientation(), 0);
    EXPECT_EQ(cone->GetEdges().count(), 0);
}

// An edge whose vertices are given, for the collection's duplicate rule.
class PointsEdgeC : public cadUnknownEdgeImplT<cadUnknownEdgeC> {
public:
    // Takes any points, so the test can offer coordinates that no modelled edge would have,
    // including ones that are not finite.
    explicit PointsEdgeC(std::vector<vectorC3d<double>> points) : m_points(std::move(points)) {}

protected:
    ProxyPtrT<cadScriptingRootC> onGetScriptingRoot() override { return {}; }
    bool onIsValid() override { return true; }
    mzComStringC onGetName() override { return {}; }
    mzComVariantArrayC onGetAttributes() override { return {}; }
    pageMemC<ProxyPtrT<cadFaceC>> onGetFaces() override { return {}; }
    // Makes new vertices on each call, in the order of the points given. That order matters,
    // because the collection keeps the vertex it meets first.
    pageMemC<ProxyPtrT<cadVertexC>> onGetVertices() override {
        pageMemC<ProxyPtrT<cadVertexC>> out;
        for (const auto& p : m_points)
            out.push(ProxyPtrT<cadVertexC>(new RIVU::NXVertexC(1, p)));
        return out;
    }
    mzComStringC onGetEdgeType() override { return mzComStringC("cadUnknownEdgeC"); }

private:
    std::vector<vectorC3d<double>> m_points;
};

TEST_F(Geometry, VerticesCloserThanTheToleranceAreOne) {
    // Two points are one vertex when the squared distance is below 1e-5, a distance of about
    // 0.0032. The cases give 3e-6 and 4e-6, which merge, and 1.6e-5, which does not.
    struct Case {
        const char* name;
        vectorC3d<double> second;
        int64_t count;
    } cases[] = {
        {"0.001 in all coordinates", {1.001, 2.001, 3.001}, 1},
        {"0.002 in one coordinate", {1.002, 2, 3}, 1},
        {"0.004 in one coordinate", {1, 2, 3.004}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two points sit on different edges, so the rule must work across edges and not just
        // within one.
        pageMemC<ProxyPtrT<cadEdgeC>> edges;
        edges.push(ProxyPtrT<cadEdgeC>(new PointsEdgeC({{1, 2, 3}})));
        edges.push(ProxyPtrT<cadEdgeC>(new PointsEdgeC({c.second})));
        const auto vertices = RIVU::distinctVertices(edges);
        ASSERT_EQ(vertices.count(), c.count);
        EXPECT_EQ(vertices[0]->GetX(), 1) << "the vertex met first";
    }

    // A cloud with many near points, huge and non-finite coordinates against the pairwise rule.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(0, 0.02);
    std::vector<vectorC3d<double>> points;
    // Packs 3000 points into a cube 0.02 wide, about six tolerances, so that a large share of them
    // are duplicates.
    for (int i = 0; i < 3000; ++i)
        points.push_back({coordinate(random), coordinate(random), coordinate(random)});
    // Sparser points across many cells, so that near points lie on both sides of cell walls.
    std::uniform_real_distribution<double> wide(-0.3, 0.3);
    for (int i = 0; i < 3000; ++i)
        points.push_back({wide(random), wide(random), coordinate(random)});
    // The equal pair at 1e300 must merge, as its difference is 0. Against other points the square
    // overflows to infinity, which is not below the limit. With a NaN each comparison is false, so
    // that point stays. Such values do not fit an integer cell number, so they put the cell
    // look-up to the test.
    points.push_back({1e300, 0, 0});
    points.push_back({1e300, 0, 0});
    points.push_back({NAN, 0, 0});
    points.push_back({INFINITY, 0, 0});
    points.push_back({1e15 - 0.5, 0, 0});
    // The plain rule, point against point, gives the reference. A point is compared with the
    // points kept, not with those dropped: of 0, 0.002 and 0.004 on a line the second goes, but
    // the third stays, because it is 0.004 from the first.
    std::vector<vectorC3d<double>> expected;
    for (const auto& p : points) {
        bool duplicate = false;
        for (const auto& q : expected) {
            const double dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
            duplicate = duplicate || dx * dx + dy * dy + dz * dz < 1e-5;
        }
        if (!duplicate) expected.push_back(p);
    }
    pageMemC<ProxyPtrT<cadEdgeC>> edges;
    // Puts two points on each edge. The 6005 points are an odd number, so the last edge gets one;
    // without the check, the index i + 1 would run past the end.
    for (size_t i = 0; i < points.size(); i += 2)
        edges.push(ProxyPtrT<cadEdgeC>(new PointsEdgeC(
            i + 1 < points.size() ? std::vector{points[i], points[i + 1]} : std::vector{points[i]})));
    const auto vertices = RIVU::distinctVertices(edges);
    ASSERT_EQ(vertices.count(), static_cast<int64_t>(expected.size()));
    // The kept vertices must match in order too, which fails if a later point of a group is kept
    // instead of the first.
    for (size_t i = 0; i < expected.size(); ++i) {
        const double x = vertices[i]->GetX();
        // A NaN is unequal to itself, so that entry needs a test of its own. It can occur in x
        // alone, as y and z are finite in all the points.
        EXPECT_TRUE(x == expected[i].x || (std::isnan(x) && std::isnan(expected[i].x))) << i;
        EXPECT_EQ(vertices[i]->GetY(), expected[i].y) << i;
    }
}

// The collections read their vertices from the edges' tags; the answer is the proxies' rule: a
// drilled plate has lines and closed circles (one vertex each), in the part and in the hole feature.
TEST_F(Geometry, CollectionsListTheVerticesTheirEdgeProxiesGive) {
    NXOpen::Part* part = nxtest::NewPart("drilled");
    NXOpen::Body* body = nxtest::Plate(part, 100, 50, 10)->GetBodies().front();
    nxtest::Holes(part, body, 2, 1, 30, 25, 40, 20, 10);
    const ProxyPtrT<cadModelRepresentationC> representation(new RIVU::ModelRepresentation(part->Tag()));
    // The part's own collection comes first and one for each feature follows. The count of 12 at
    // the end relies on index 0 being the part.
    std::vector<ProxyPtrT<cadGeometryC>> collections{representation->GetGeometry()};
    for (NXOpen::Features::Feature* feature : part->Features()->ToArray())
        collections.push_back(
            ProxyPtrT<cadGeometryC>(new RIVU::NXFeatureDefinitionGeometryC(feature->Tag())));
    int64_t total = 0;
    for (const ProxyPtrT<cadGeometryC>& collection : collections) {
        // Builds the expected list the long way, from the edge proxies. Values are then compared
        // exactly, because both ways must end at the same kept points and not merely at near ones.
        const auto expected = RIVU::distinctVertices(collection->GetEdges());
        const auto vertices = collection->GetVertices();
        ASSERT_EQ(vertices.count(), expected.count());
        for (int64_t i = 0; i < expected.count(); ++i) {
            EXPECT_EQ(vertices[i]->GetX(), expected[i]->GetX()) << i;
            EXPECT_EQ(vertices[i]->GetY(), expected[i]->GetY()) << i;
            EXPECT_EQ(vertices[i]->GetZ(), expected[i]->GetZ()) << i;
            EXPECT_TRUE(vertices[i]->IsValid());
        }
        total += vertices.count();
    }
    EXPECT_EQ(collections[0]->GetVertices().count(), 8 + 4) << "the corners and one per circle";
    // The total already contains the part's 12, so it is greater only when at least one feature
    // lists vertices.
    EXPECT_GT(total, 12) << "the features list theirs too";
}

TEST_F(Geometry, ACubesModelCollectionListsFacesEdgesVerticesAndAllItems) {
    NXOpen::Part* part = nxtest::NewPart("cube");
    NXOpen::Features::Feature* block = nxtest::Block(part, 0, 0, 0, 10, 10, 10);
    const ProxyPtrT<cadModelRepresentationC> representation(new RIVU::ModelRepresentation(part->Tag()));
    const ProxyPtrT<cadModelRepresentationGeometryC> geometry = representation->GetGeometry();
    ASSERT_TRUE(geometry);
    // A model collection answers 1 and a feature collection, further down, answers 2.
    EXPECT_EQ(geometry->GetGeometryType(), 1);
    EXPECT_EQ(S(geometry->GetObjectType()), "cadGeometryC");
    EXPECT_TRUE(geometry->IsValid());
    EXPECT_EQ(S(geometry->GetName()), "::ModelGeometry") << "a part without an object name";
    const auto faces = geometry->GetFaces();
    const auto edges = geometry->GetEdges();
    const auto vertices = geometry->GetVertices();
    const auto items = geometry->GetItems();
    EXPECT_EQ(faces.count(), 6);
    EXPECT_EQ(edges.count(), 12);
    EXPECT_EQ(vertices.count(), 8);
    // The 26 items are 6 faces, 12 edges and 8 vertices, in that order: indices 0 to 5, 6 to 17
    // and 18 to 25. The loop below pins these borders.
    ASSERT_EQ(items.count(), 26);
    for (int64_t i = 0; i < items.count(); ++i)
        EXPECT_EQ(S(items[i]->GetGeometryItemType()), i < 6    ? "cadFaceC"
                                                      : i < 18 ? "cadEdgeC"
                                                               : "cadVertexC")
            << i;
    // Faces reached through an edge must know the same owner as those listed directly, so the part
    // has to be handed on from the collection to the edge and then to the face.
    for (int64_t i = 0; i < edges.count(); ++i) {
        const auto edgeFaces = edges[i]->GetFaces();
        ASSERT_EQ(edgeFaces.count(), 2);
        for (int64_t k = 0; k < 2; ++k)
            EXPECT_EQ(dynamic_cast<NXFaceC*>(edgeFaces[k].get())->getOwner(), part->Tag());
    }
    const ProxyPtrT<cadObjectC> owner = geometry->GetOwner();
    ASSERT_TRUE(owner);
    EXPECT_EQ(S(owner->GetObjectType()), "cadModelRepresentationC");
    EXPECT_EQ(
        ErrorOf([&] { geometry->AddAttribute(mzComStringC("a"), 1, 1, mzComVariantC(1)); }),
        "-1 -1 NXModelRepresentationGeometryC Cannot add attributes to model representation geometries.");

    // The block feature's own collection.
    const ProxyPtrT<cadFeatureDefinitionGeometryC> feature(
        new RIVU::NXFeatureDefinitionGeometryC(block->Tag()));
    EXPECT_EQ(feature->GetGeometryType(), 2);
    // The block is the only feature, so its collection has the same counts as the part's.
    EXPECT_TRUE(feature->IsValid());
    EXPECT_EQ(S(feature->GetName()), S(NXStr2Str(block->GetFeatureName())) + "::FeatureGeometry");
    EXPECT_EQ(feature->GetFaces().count(), 6);
    EXPECT_EQ(feature->GetEdges().count(), 12);
    EXPECT_EQ(feature->GetVertices().count(), 8);
    EXPECT_EQ(feature->GetItems().count(), 26);
    EXPECT_EQ(ErrorOf([&] { feature->AddAttribute(mzComStringC("a"), 1, 1, mzComVariantC(1)); }),
              "-1 -1 NXFeatureDefinitionGeometryC Cannot add attributes to feature definition geometries.");

    // Tag 0: invalid and nameless, the type still answered.
    const ProxyPtrT<cadGeometryC> none[] = {
        ProxyPtrT<cadGeometryC>(new RIVU::NXFeatureDefinitionGeometryC(0)),
        ProxyPtrT<cadGeometryC>(new RIVU::NXModelRepresentationGeometryC(0))};
    // Without a feature or part behind them the collections give empty answers instead of errors,
    // so a caller can walk them without asking IsValid first.
    for (const auto& g : none) {
        EXPECT_FALSE(g->IsValid());
        EXPECT_EQ(S(g->GetName()), "");
        EXPECT_EQ(g->GetFaces().count(), 0);
        EXPECT_EQ(g->GetEdges().count(), 0);
    }
    EXPECT_EQ(none[0]->GetGeometryType(), 2);
    EXPECT_EQ(none[1]->GetGeometryType(), 1);
}

// Counts the facet models NX keeps for a body. The tests use it to see whether a mesh call left
// one behind. The array belongs to the caller and is freed when there is one.
int64_t ModelCount(tag_t solid) {
    int count = 0;
    tag_t* models = nullptr;
    UF_FACET_ask_models_of_solid(solid, &count, &models);
    if (models) UF_free(models);
    return count;
}

// Copies through pointers into the values, which therefore stay in a local until the vector is
// built. The address of the first element is taken, so the list must hold at least one number.
std::vector<int32_t> Numbers(const metaObjListValContainerT<int32_t>& list) {
    const pageMemC<int32_t> values = list.getValues();
    return std::vector<int32_t>(&values[0], &values[0] + values.count());
}

TEST_F(Geometry, AFaceMeshHoldsItsFacetsWithoutSharedPoints) {
    NXOpen::Part* part = nxtest::NewPart("mesh");
    // Set before the block is made, so that the undo near the end removes the face that the last
    // mesh call asks for.
    const MarkS mark;
    nxtest::Block(part, 0, 0, 0, 10, 20, 30);
    NXOpen::Body* body = nxtest::FirstBody(part);
    const tag_t face = BodyFaces(body).front();
    ASSERT_EQ(ModelCount(body->Tag()), 0);

    // No faceted model: one is made for the call and undone.
    const mMeshPartC mesh = NXFaceC::buildMesh(face);
    EXPECT_EQ(ModelCount(body->Tag()), 0) << "the model made is undone";
    const mMeshPatchesC patches = mesh.getPatches();
    ASSERT_EQ(patches.elementCount(), 2) << "a rectangle is two triangles";
    // Two triangles with three corners each give 6 points. Sharing the corners of the rectangle
    // would give 4.
    EXPECT_EQ(mesh.getPoints().elementCount(), 6);
    EXPECT_EQ(mesh.getNormals().elementCount(), 6);
    // Numbers start at 0 and run on through the triangles, three to each. Normals are numbered in
    // the same way, one for each corner.
    EXPECT_EQ(Numbers(patches.element(0).getPointNumbers()), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Numbers(patches.element(1).getPointNumbers()), (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(Numbers(patches.element(1).getNormalNumbers()), (std::vector<int32_t>{3, 4, 5}));
    // Pins the names of the mesh's three children and their order: points, normals, patches.
    std::vector<std::string> keys;
    for (int32_t i = 0; i < mesh.getChildCount(); ++i)
        keys.push_back(S(metaObjectC(mesh.findChildByNumber(i), 0).getName()));
    EXPECT_EQ(keys, (std::vector<std::string>{"MESH3DPKS", "MESH3DNORS", "MESHPATCHES"}));

    // Through the face proxy: an object value (the test core makes no script object for a mesh
    // document, so it holds null), and again nothing left behind.
    const mzComVariantC value = As<cadFaceC>(Item(face))->GetMesh();
    mzComPtrT<mzIUnknown> object;
    EXPECT_EQ(value.getObject(object), mzStatusOk);
    EXPECT_EQ(ModelCount(body->Tag()), 0);

    // With models: the last one is read and none is made or undone.
    UF_FACET_parameters_t parameters{};
    UF_FACET_ask_default_parameters(&parameters);
    // Two models of the same body: the first is made without face tags and the second with them.
    // The order matters because the last one is the one read.
    tag_t plain = 0, tagged = 0;
    ASSERT_EQ(UF_FACET_facet_solid(body->Tag(), &parameters, &plain), 0);
    parameters.store_face_tags = true;
    ASSERT_EQ(UF_FACET_facet_solid(body->Tag(), &parameters, &tagged), 0);
    EXPECT_EQ(NXFaceC::buildMesh(face).getPatches().elementCount(), 2);
    EXPECT_EQ(ModelCount(body->Tag()), 2);
    // Leaves the model without face tags as the last one. Its facets can't be matched to a face,
    // so the mesh is empty, and no better model is made in its place.
    UF_OBJ_delete_object(tagged);
    EXPECT_EQ(NXFaceC::buildMesh(face).getPatches().elementCount(), 0) << "the last model keeps no faces";
    EXPECT_EQ(ModelCount(body->Tag()), 1);

    // A face NX no longer holds: the three empty lists.
    const tag_t cut = BodyFaces(body).back();
    mark.undo();
    const mMeshPartC none = NXFaceC::buildMesh(cut);
    // The three lists exist even with nothing in them, so a reader of the mesh finds the same
    // structure as for a real face.
    EXPECT_EQ(none.getChildCount(), 3);
    EXPECT_EQ(none.getPoints().elementCount(), 0);
}

TEST_F(Geometry, AnOccurrenceFaceMeshesItsPrototype) {
    const std::string dir = nxtest::TempDir("proxy_geometry_occurrence");
    NXOpen::Part* child = nxtest::NewPart(dir + "/child.prt");
    nxtest::Block(child, 0, 0, 0, 10, 20, 30);
    // AddComponent names the child by its file, so the part is written to disk before the assembly
    // refers to it. Dispose frees the save status that SaveAs returns.
    child->SaveAs(dir + "/child.prt")->Dispose();
    NXOpen::Part* assembly = nxtest::NewPart(dir + "/asm.prt");
    NXOpen::PartLoadStatus* status = nullptr;
    NXOpen::Assemblies::Component* component = assembly->ComponentAssembly()->AddComponent(
        dir + "/child.prt", "", "C", NXOpen::Point3d(100, 0, 0), NXOpen::Matrix3x3(), -1, &status);
    if (status) status->Dispose();
    ASSERT_TRUE(component);
    NXOpen::Body* prototypeBody = nxtest::FirstBody(child);
    const tag_t prototypeFace = BodyFaces(prototypeBody).front();
    // The component's own face stands for the prototype's and has a tag of its own; this is the
    // one given to buildMesh.
    auto* occurrence = dynamic_cast<NXOpen::Face*>(
        component->FindOccurrence(dynamic_cast<NXOpen::Face*>(NXOpen::NXObjectManager::Get(prototypeFace))));
    ASSERT_TRUE(occurrence);
    const mMeshPartC mesh = NXFaceC::buildMesh(occurrence->Tag());
    const mMeshPartC direct = NXFaceC::buildMesh(prototypeFace);
    ASSERT_EQ(mesh.getPoints().elementCount(), 6);
    // The component sits 100 along x. An offset of 100 between the two meshes would mean that the
    // placement had been applied, and a tolerance of 0 lets no difference through.
    for (int32_t i = 0; i < 6; ++i) {
        const vectorC3d<double> a = mesh.getPoints().pointValue(i), b = direct.getPoints().pointValue(i);
        ExpectVector(a, b.x, b.y, b.z, 0); // the prototype's coordinates
    }
    // Looks at the prototype's body, since that is where a model made for the occurrence's mesh
    // would be left.
    EXPECT_EQ(ModelCount(prototypeBody->Tag()), 0);
}

// The side of a cylinder as an STL file for the host's renderer (nxshot), with the facet count.
TEST_F(Geometry, ACylinderSideMeshIsDrawnForALook) {
    NXOpen::Part* part = nxtest::NewPart("side");
    nxtest::Cylinder(part, 0, 0, 0, 10, 20);
    const tag_t side = FaceOfType(nxtest::FirstBody(part), UF_MODL_CYLINDRICAL_FACE);
    const mMeshPartC mesh = NXFaceC::buildMesh(side);
    const mMeshPatchesC patches = mesh.getPatches();
    // A curved side needs many facets. The limit is loose on purpose of the check: it tells a
    // divided curve from a few flats without pinning how fine NX divides it.
    ASSERT_GT(patches.elementCount(), 8);
    const std::string dir = nxtest::TempDir("proxy_geometry_pictures");
    std::ofstream stl(dir + "/cylinder_side.stl");
    stl << "solid side\n";
    for (int32_t i = 0; i < patches.elementCount(); ++i) {
        const std::vector<int32_t> p = Numbers(patches.element(i).getPointNumbers());
        ASSERT_EQ(p.size(), 3u);
        // The normal is written as zero, which STL readers commonly take as a request to work it
        // out from the corner order.
        stl << " facet normal 0 0 0\n  outer loop\n";
        for (int32_t k : p) {
            const vectorC3d<double> v = mesh.getPoints().pointValue(k);
            // The corners of a facet lie on the cylinder of radius 5, while its middle lies a
            // little inside. That is why corners are checked and not centres.
            EXPECT_NEAR(std::hypot(v.x, v.y), 5, 1e-6) << "on the side";
            stl << "   vertex " << v.x << " " << v.y << " " << v.z << "\n";
        }
        stl << "  endloop\n endfacet\n";
    }
    stl << "endsolid side\n";
}

} // namespace
} // namespace wq5test

namespace wq5test {
namespace {

// A catalog script walks a drilled plate: its features with their geometry, then the faces, edges
// and vertices of the part's model collection; its report is pinned by a golden file. The plate is
// 100 x 50 x 10 with two holes of diameter 10 at (30, 25) and (70, 25): 6 planes and 2 cylinders,
// 12 lines and 4 circles, 8 corners and one vertex per circle. Vectors reach a script as native
// values it cannot print, so the report gives the numbers of the items instead.
TEST_F(Geometry, ALuaScriptWalksADrilledPlatesFeaturesFacesEdgesAndVertices) {
    NXOpen::Part* part = nxtest::NewPart("plate");
    NXOpen::Body* plate = nxtest::Plate(part, 100, 50, 10)->GetBodies().front();
    nxtest::Holes(part, plate, 2, 1, 30, 25, 40, 10, 10);
    // Collects the feature proxies as script values in the part's feature order, which is then the
    // order of the feature lines in the report.
    mzComVariantArrayC features;
    for (NXOpen::Features::Feature* f : part->Features()->ToArray())
        features.append(proxyToVariant(RIVU::createFeatureDefinition(part->Tag(), f->Tag())));
    const ProxyPtrT<cadModelRepresentationC> representation(new RIVU::ModelRepresentation(part->Tag()));
    LuaScripts lua;
    // The script gathers lines in out and joins them at the end. Numbers go through %.6g, so noise
    // in the last digits can't change the report, and other values go through tostring because
    // table.concat refuses booleans. A face or edge of an unexpected type prints its bare type
    // name and so shows up as a difference. The last step calls AddAttribute under pcall and
    // reports the refusal.
    const char* const kScript = R"(
        local features, r = ...
        local out = {}
        local function line(...) out[#out + 1] = table.concat({...}, ' ') end
        local function n(x) return string.format('%.6g', x) end
        for _, f in ipairs(features) do
            local g = f:GetGeometry()
            line('feature', f:GetFeatureType(), 'status=' .. tostring(f:GetFeatureStatus()), 'faces=' .. #g:GetFaces(),
                 'edges=' .. #g:GetEdges(), 'vertices=' .. #g:GetVertices(), 'type=' .. tostring(g:GetGeometryType()))
        end
        local g = r:GetGeometry()
        line('model', g:GetObjectType(), 'type=' .. tostring(g:GetGeometryType()), 'items=' .. #g:GetItems())
        for _, f in ipairs(g:GetFaces()) do
            local t = f:GetFaceType()
            if t == 'cadPlaneFaceC' then
                line('face plane', 'edges=' .. #f:GetEdges())
            elseif t == 'cadCylinderFaceC' then
                line('face cylinder', 'r=' .. n(f:GetRadius()),
                     'length=' .. n(f:GetLength()), 'orientation=' .. tostring(f:GetOrientation()), 'edges=' .. #f:GetEdges())
            else
                line('face', t)
            end
        end
        for _, e in ipairs(g:GetEdges()) do
            local t = e:GetEdgeType()
            if t == 'cadArcEdgeC' then
                line('edge arc', 'r=' .. n(e:GetRadius()), 'angle=' .. n(e:GetAngle2() - e:GetAngle1()), 'vertices=' .. #e:GetVertices(),
                     'faces=' .. #e:GetFaces())
            elseif t == 'cadLineEdgeC' then
                line('edge line', 'vertices=' .. #e:GetVertices(), 'faces=' .. #e:GetFaces())
            else
                line('edge', t)
            end
        end
        for _, x in ipairs(g:GetVertices()) do
            line('vertex', n(x:GetX()), n(x:GetY()), n(x:GetZ()), tostring(x:IsValid()), x:GetName())
        end
        local ok, e = pcall(function() return g:GetEdges()[1]:AddAttribute('a', 1, 1, 2.5) end)
        line('add attribute', tostring(ok), tostring(e.Number), e.Source, e.Description)
        local nl = string.char(10)
        return table.concat(out, nl) .. nl
    )";
    const mzComVariantC answer = lua.run(kScript, {mzComVariantC(features), proxyToVariant(representation)});
    // Shows the script's own error message and ends the test here, which says more than a
    // difference from the golden text would.
    if (lua.lastError) {
        mzComStringC message;
        lua.lastError->getMessage(message);
        FAIL() << message.toUtf8();
    }
    // Built from the source folder, so the test finds the file from any working directory.
    const std::filesystem::path goldenPath =
        std::filesystem::path(WQ5_SOURCE_DIR) / "tests/plugin/proxy/core/golden/plate_walk.txt";
    std::ifstream golden(goldenPath);
    std::stringstream expected;
    // When the file can't be opened nothing is copied and the expected text stays empty. The
    // report ends in a newline and is never empty, so a lost golden file fails the comparison.
    expected << golden.rdbuf();
    EXPECT_EQ(answer.asString().toUtf8(), expected.str());
}

} // namespace
} // namespace wq5test
