// Faces, edges and what is asked of them, on a plate with a through hole; rays, distances and
// boxes; the order of cycling and of faces.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_csys.h"
#include "platform/nxopen/uf_curve.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using namespace NXOpen;

class Topology : public nxtest::Fresh {};

std::vector<tag_t> Take(uf_list_p_t list) {
    std::vector<tag_t> out;
    int n = 0;
    UF_MODL_ask_list_count(list, &n);
    for (int i = 0; i < n; ++i) {
        tag_t t;
        UF_MODL_ask_list_item(list, i, &t);
        out.push_back(t);
    }
    UF_MODL_delete_list(&list);
    return out;
}

TEST_F(Topology, APlateWithAThroughHoleHasOneCircularEdgeBetweenAHoledPlaneAndACylinder) {
    Part* part = nxtest::NewPart("plate");
    Body* plate = nxtest::Plate(part, 100, 50, 10)->GetBodies().front();
    nxtest::Cylinder(part, 30, 25, -1, 20, 12, 2, plate);
    uf_list_p_t list;
    ASSERT_EQ(UF_MODL_ask_body_edges(plate->Tag(), &list), 0);
    const std::vector<tag_t> edges = Take(list);
    ASSERT_EQ(edges.size(), 14u);
    int circular = 0;
    for (tag_t e : edges) {
        int type = 0;
        ASSERT_EQ(UF_MODL_ask_edge_type(e, &type), 0);
        if (type != UF_MODL_CIRCULAR_EDGE) continue;
        ASSERT_EQ(UF_MODL_ask_edge_faces(e, &list), 0);
        const std::vector<tag_t> faces = Take(list);
        ASSERT_EQ(faces.size(), 2u);
        int types[2];
        for (int k = 0; k < 2; ++k)
            ASSERT_EQ(UF_MODL_ask_face_type(faces[k], &types[k]), 0);
        const tag_t planar = types[0] == UF_MODL_PLANAR_FACE ? faces[0] : faces[1];
        const tag_t cylinder = planar == faces[0] ? faces[1] : faces[0];
        int loops = 0, cylType = 0;
        ASSERT_EQ(UF_MODL_ask_face_loops_count(planar, &loops), 0);
        ASSERT_EQ(UF_MODL_ask_face_type(cylinder, &cylType), 0);
        EXPECT_EQ(loops, 2) << "the planar face carries the hole as an inner loop";
        EXPECT_EQ(cylType, UF_MODL_CYLINDRICAL_FACE);
        // The arc's centre, in its matrix's coordinates, maps back onto the hole's axis.
        UF_CURVE_arc_t arc;
        ASSERT_EQ(UF_CURVE_ask_arc_data(e, &arc), 0);
        EXPECT_NEAR(arc.radius, 10, 1e-9);
        double m[9];
        ASSERT_EQ(UF_CSYS_ask_matrix_values(arc.matrix_tag, m), 0);
        double centre[3];
        for (int i = 0; i < 3; ++i)
            centre[i] =
                arc.arc_center[0] * m[i] + arc.arc_center[1] * m[3 + i] + arc.arc_center[2] * m[6 + i];
        EXPECT_NEAR(centre[0], 30, 1e-9);
        EXPECT_NEAR(centre[1], 25, 1e-9);
        ++circular;
    }
    EXPECT_EQ(circular, 2) << "top and bottom of the hole";

    // The same through NXOpen.
    int circularNX = 0;
    for (Edge* e : plate->GetEdges())
        circularNX += e->SolidEdgeType() == Edge::EdgeTypeCircular;
    EXPECT_EQ(circularNX, 2);
    EXPECT_EQ(plate->GetFaces().size(), 7u);

    // The cylinder's face data: its axis point, direction, radius and a hole's inward sense.
    ASSERT_EQ(UF_MODL_ask_body_faces(plate->Tag(), &list), 0);
    for (tag_t f : Take(list)) {
        int type;
        double point[3], dir[3], box[6], radius, radData;
        int sense;
        ASSERT_EQ(UF_MODL_ask_face_data(f, &type, point, dir, box, &radius, &radData, &sense), 0);
        if (type != UF_MODL_CYLINDRICAL_FACE) continue;
        EXPECT_NEAR(point[0], 30, 1e-9);
        EXPECT_NEAR(point[1], 25, 1e-9);
        EXPECT_NEAR(std::abs(dir[2]), 1, 1e-12);
        EXPECT_NEAR(radius, 10, 1e-9);
        EXPECT_EQ(sense, -1);
        EXPECT_NEAR(box[5] - box[2], 10, 1e-6);
        // A point on the wall: its parameters map back to it and lie in the face's box.
        double parm[2], onFace[3], uv[4];
        double probe[3] = {40, 25, 5};
        ASSERT_EQ(UF_MODL_ask_face_parm(f, probe, parm, onFace), 0);
        ASSERT_EQ(UF_MODL_ask_face_uv_minmax(f, uv), 0);
        EXPECT_NEAR(onFace[0], 40, 1e-9);
        EXPECT_GE(parm[0], uv[0] - 1e-9);
        EXPECT_LE(parm[0], uv[1] + 1e-9);
        // A point on the axis is a radius away from every point of the wall, not on it.
        double onAxis[3] = {30, 25, 5};
        ASSERT_EQ(UF_MODL_ask_face_parm(f, onAxis, parm, onFace), 0);
        EXPECT_NEAR(std::hypot(onFace[0] - 30, onFace[1] - 25), 10, 1e-6);
        EXPECT_NEAR(onFace[2], 5, 1e-6);
    }
    EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u);
}

TEST_F(Topology, ARayFromAboveHitsTheTopFaceFirstWithItsNormal) {
    Part* part = nxtest::NewPart("ray");
    Body* plate = nxtest::Plate(part, 100, 50, 10)->GetBodies().front();
    nxtest::Cylinder(part, 30, 25, -1, 20, 12, 2, plate);
    tag_t body = plate->Tag();
    double origin[3] = {70, 25, 100}, dir[3] = {0, 0, -1};
    int n = 0;
    UF_MODL_ray_hit_point_info_t* hits = nullptr;
    ASSERT_EQ(UF_MODL_trace_a_ray(1, &body, origin, dir, nullptr, 10, &n, &hits), 0);
    ASSERT_EQ(n, 2);
    EXPECT_NEAR(hits[0].hit_point[2], 10, 1e-9);
    EXPECT_NEAR(hits[0].hit_normal[2], 1, 1e-12);
    EXPECT_NEAR(hits[1].hit_point[2], 0, 1e-9);
    int type = 0;
    UF_MODL_ask_face_type(hits[0].hit_face, &type);
    EXPECT_EQ(type, UF_MODL_PLANAR_FACE);
    EXPECT_EQ(hits[0].hit_body, body);
    UF_free(hits);
    // Only the wanted count; the transform moves the ray (here: 40 to the left, into the hole).
    ASSERT_EQ(UF_MODL_trace_a_ray(1, &body, origin, dir, nullptr, 1, &n, &hits), 0);
    EXPECT_EQ(n, 1);
    UF_free(hits);
    double shift[16] = {1, 0, 0, -40, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSERT_EQ(UF_MODL_trace_a_ray(1, &body, origin, dir, shift, 10, &n, &hits), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(hits, nullptr);
    EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u);
}

TEST_F(Topology, DistancesBoxesAndIntersections) {
    Part* part = nxtest::NewPart("boxes");
    Body* a = nxtest::Block(part, 0, 0, 0, 10, 10, 10)->GetBodies().front();
    Body* b = nxtest::Block(part, 15, 0, 0, 10, 10, 10)->GetBodies().front();
    double d, p1[3], p2[3], acc;
    ASSERT_EQ(UF_MODL_ask_minimum_dist_3(2, a->Tag(), b->Tag(), 0, nullptr, 0, nullptr, &d, p1, p2, &acc), 0);
    EXPECT_NEAR(d, 5, 1e-9);
    EXPECT_NEAR(p1[0], 10, 1e-9);
    EXPECT_NEAR(p2[0], 15, 1e-9);
    double box[6];
    ASSERT_EQ(UF_MODL_ask_bounding_box(b->Tag(), box), 0);
    EXPECT_NEAR(box[0], 15, 1e-9);
    EXPECT_NEAR(box[3], 25, 1e-9);
    // A line through both blocks meets each in two faces.
    tag_t line;
    UF_CURVE_line_t l = {{-5, 5, 5}, {30, 5, 5}};
    ASSERT_EQ(UF_CURVE_create_line(&l, &line), 0);
    int n = 0;
    tag_t* points = nullptr;
    ASSERT_EQ(UF_MODL_intersect_objects(line, b->Tag(), 0.0, &n, &points), 0);
    ASSERT_EQ(n, 2);
    std::vector<double> xs;
    for (int i = 0; i < n; ++i) {
        double c[3];
        ASSERT_EQ(UF_CURVE_ask_point_data(points[i], c), 0);
        xs.push_back(c[0]);
        EXPECT_NEAR(c[1], 5, 1e-9);
    }
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], 15, 1e-7);
    EXPECT_NEAR(xs[1], 25, 1e-7);
    UF_free(points);
    // A point to a body, and a curve to a body.
    ASSERT_EQ(UF_MODL_ask_minimum_dist_3(2, line, a->Tag(), 0, nullptr, 0, nullptr, &d, p1, p2, &acc), 0);
    EXPECT_NEAR(d, 0, 1e-9);
}

// A line meets a face or edge only between its ends, the hits in order from its start.
TEST_F(Topology, ALineMeetsFacesAndEdgesBetweenItsEndsInOrder) {
    Part* part = nxtest::NewPart("hits");
    nxtest::Plate(part, 100, 60, 10);
    nxtest::Holes(part, nxtest::FirstBody(part), 1, 1, 20, 20, 20, 10, 10);
    tag_t hole = NULL_TAG, edge = NULL_TAG;
    uf_list_p_t faces = nullptr;
    ASSERT_EQ(UF_MODL_ask_body_faces(nxtest::FirstBody(part)->Tag(), &faces), 0);
    for (tag_t f : Take(faces)) {
        int type = 0;
        UF_MODL_ask_face_type(f, &type);
        if (type == UF_MODL_CYLINDRICAL_FACE) hole = f;
    }
    ASSERT_NE(hole, NULL_TAG);
    uf_list_p_t edges = nullptr;
    ASSERT_EQ(UF_MODL_ask_face_edges(hole, &edges), 0);
    const std::vector<tag_t> holeEdges = Take(edges);
    ASSERT_EQ(holeEdges.size(), 2u);
    edge = holeEdges.front();
    struct Case {
        const char* name;
        tag_t object;
        UF_CURVE_line_t line;
        std::vector<double> xs; // the hits' x, in order
    } cases[] = {
        {"across the hole", hole, {{0, 20, 5}, {40, 20, 5}}, {15, 25}},
        {"across the hole backwards", hole, {{40, 20, 5}, {0, 20, 5}}, {25, 15}},
        {"ending inside the hole", hole, {{0, 20, 5}, {20, 20, 5}}, {15}},
        {"ending before it", hole, {{0, 20, 5}, {14, 20, 5}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UF_CURVE_line_t l = c.line;
        tag_t line = NULL_TAG;
        ASSERT_EQ(UF_CURVE_create_line(&l, &line), 0);
        int n = 0;
        tag_t* points = nullptr;
        ASSERT_EQ(UF_MODL_intersect_objects(c.object, line, 1e-6, &n, &points), 0);
        std::vector<double> xs;
        for (int i = 0; i < n; ++i) {
            double at[3];
            ASSERT_EQ(UF_CURVE_ask_point_data(points[i], at), 0);
            xs.push_back(std::round(at[0] * 1e6) / 1e6);
            UF_OBJ_delete_object(points[i]);
        }
        UF_free(points);
        EXPECT_EQ(xs, c.xs);
        UF_OBJ_delete_object(line);
    }
    // An edge of the hole, a circle at z 0 or 10: the line through its centre in its plane meets it
    // twice, the other line not at all.
    int n = 0;
    tag_t* points = nullptr;
    UF_CURVE_line_t across = {{0, 20, 0}, {40, 20, 0}}, above = {{0, 20, 10}, {40, 20, 10}};
    tag_t a = NULL_TAG, b = NULL_TAG;
    ASSERT_EQ(UF_CURVE_create_line(&across, &a), 0);
    ASSERT_EQ(UF_CURVE_create_line(&above, &b), 0);
    ASSERT_EQ(UF_MODL_intersect_objects(edge, a, 1e-6, &n, &points), 0);
    const int first = n;
    UF_free(points);
    ASSERT_EQ(UF_MODL_intersect_objects(edge, b, 1e-6, &n, &points), 0);
    UF_free(points);
    EXPECT_EQ(first + n, 2);
    EXPECT_TRUE(first == 0 || n == 0);
    EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u);
}

// Queries of two objects of different parts meet in the display part's absolute space: a face
// occurrence is there already, an object of the work part shows through the work occurrence, and any
// other prototype stands in its own part's space; two objects of the work part meet in its space.
// Points made by an intersection are objects of the work part, in its space. The line runs through
// the target as a picking caller makes it: from display coordinates mapped into the work part's.
TEST_F(Topology, QueriesOfTwoObjectsMeetInTheDisplayPartsSpace) {
    Part* child = nxtest::NewPart("piece");
    nxtest::Block(child, 0, 0, 0, 20, 20, 10);
    Part* assembly = nxtest::NewPart("assembly");
    nxtest::Block(assembly, -50, -50, 0, 20, 20, 10);
    PartCollection* parts = Session::GetSession()->Parts();
    parts->SetDisplay(assembly, false, false, nullptr);
    parts->SetWork(assembly);
    // The top face (z 10) of a part's block.
    auto top = [&](Part* part) {
        uf_list_p_t faces = nullptr;
        EXPECT_EQ(UF_MODL_ask_body_faces(nxtest::FirstBody(part)->Tag(), &faces), 0);
        for (tag_t f : Take(faces)) {
            int type = 0, sense = 0;
            double point[3], dir[3], box[6], radius, radData;
            UF_MODL_ask_face_data(f, &type, point, dir, box, &radius, &radData, &sense);
            if (type == UF_MODL_PLANAR_FACE && std::abs(dir[2] - 1) < 1e-9 && std::abs(point[2] - 10) < 1e-9)
                return f;
        }
        return NULL_TAG;
    };
    const tag_t pieceTop = top(child), assemblyTop = top(assembly);
    ASSERT_NE(pieceTop, NULL_TAG);
    ASSERT_NE(assemblyTop, NULL_TAG);

    // A quarter turn about z: the piece's x along +y, its y along -x.
    const Matrix3x3 turned{0, 1, 0, -1, 0, 0, 0, 0, 1};
    enum class Face { kOccurrence, kPieceProto, kAssemblyProto };
    struct Case {
        const char* name;
        bool workInPiece;
        Point3d origin;
        Matrix3x3 axes;
        Face face;
        std::array<double, 3> shown; // the pick in display coordinates, on the face as it shows there
        bool inWork = false;         // both are the work part's: the distance's points are its coordinates
    } cases[] = {
        {"the display is the work part: a face occurrence",
         false,
         {100, 50, 0},
         {},
         Face::kOccurrence,
         {105, 58, 10}},
        {"the display is the work part: the piece's own face",
         false,
         {100, 50, 0},
         {},
         Face::kPieceProto,
         {5, 8, 10}},
        {"an offset work component: a face occurrence",
         true,
         {30, 30, 0},
         {},
         Face::kOccurrence,
         {30, 30, 10}},
        {"an offset work component: its own face",
         true,
         {100, 50, 0},
         {},
         Face::kPieceProto,
         {105, 58, 10},
         true},
        {"a turned work component: a face occurrence",
         true,
         {100, 0, 0},
         turned,
         Face::kOccurrence,
         {92, 5, 10}},
        {"a turned work component: its own face",
         true,
         {100, 0, 0},
         turned,
         Face::kPieceProto,
         {92, 5, 10},
         true},
        {"a turned work component: the display part's face",
         true,
         {100, 0, 0},
         turned,
         Face::kAssemblyProto,
         {-45, -42, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parts->SetWorkComponent(nullptr, PartCollection::RefsetOptionEntire,
                                PartCollection::WorkComponentOptionVisible, nullptr);
        Assemblies::Component* component =
            assembly->ComponentAssembly()->AddComponent(child, "", "PIECE", c.origin, c.axes, -1, nullptr);
        tag_t* occs = nullptr;
        ASSERT_EQ(UF_ASSEM_ask_occs_of_entity(pieceTop, &occs), 1);
        const tag_t pieceTopShown = occs[0];
        UF_free(occs);
        if (c.workInPiece)
            parts->SetWorkComponent(component, PartCollection::RefsetOptionEntire,
                                    PartCollection::WorkComponentOptionVisible, nullptr);
        const tag_t face = c.face == Face::kOccurrence   ? pieceTopShown
                           : c.face == Face::kPieceProto ? pieceTop
                                                         : assemblyTop;
        UF_CURVE_line_t line{};
        double above[3] = {c.shown[0], c.shown[1], 1000}, below[3] = {c.shown[0], c.shown[1], -1000};
        ASSERT_EQ(UF_CSYS_map_point(UF_CSYS_ROOT_COORDS, above, UF_CSYS_WORK_COORDS, line.start_point), 0);
        ASSERT_EQ(UF_CSYS_map_point(UF_CSYS_ROOT_COORDS, below, UF_CSYS_WORK_COORDS, line.end_point), 0);
        tag_t lineTag = NULL_TAG;
        ASSERT_EQ(UF_CURVE_create_line(&line, &lineTag), 0);

        int n = 0;
        tag_t* points = nullptr;
        ASSERT_EQ(UF_MODL_intersect_objects(face, lineTag, 1e-6, &n, &points), 0);
        ASSERT_EQ(n, 1);
        double at[3] = {}, shown[3] = {};
        ASSERT_EQ(UF_CURVE_ask_point_data(points[0], at), 0);
        tag_t owner = NULL_TAG;
        ASSERT_EQ(UF_OBJ_ask_owning_part(points[0], &owner), 0);
        EXPECT_EQ(owner, parts->Work()->Tag());
        ASSERT_EQ(UF_CSYS_map_point(UF_CSYS_WORK_COORDS, at, UF_CSYS_ROOT_COORDS, shown), 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(shown[i], c.shown[i], 1e-6) << "intersection, coordinate " << i;
        UF_OBJ_delete_object(points[0]);
        UF_free(points);

        // The distance meets the same way, either way round.
        double expected[3] = {c.shown[0], c.shown[1], c.shown[2]};
        if (c.inWork) {
            double display[3] = {c.shown[0], c.shown[1], c.shown[2]};
            ASSERT_EQ(UF_CSYS_map_point(UF_CSYS_ROOT_COORDS, display, UF_CSYS_WORK_COORDS, expected), 0);
        }
        for (bool lineFirst : {false, true}) {
            double distance = -1, p1[3] = {}, p2[3] = {}, accuracy = 0;
            ASSERT_EQ(UF_MODL_ask_minimum_dist_3(2, lineFirst ? lineTag : face, lineFirst ? face : lineTag, 0,
                                                 nullptr, 0, nullptr, &distance, p1, p2, &accuracy),
                      0);
            EXPECT_NEAR(distance, 0, 1e-6) << "line first " << lineFirst;
            const double* onFace = lineFirst ? p2 : p1;
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(onFace[i], expected[i], 1e-6) << "distance, line first " << lineFirst;
        }
        UF_OBJ_delete_object(lineTag);
        parts->SetWorkComponent(nullptr, PartCollection::RefsetOptionEntire,
                                PartCollection::WorkComponentOptionVisible, nullptr);
        tag_t instance = UF_ASSEM_ask_inst_of_part_occ(component->Tag());
        ASSERT_EQ(UF_ASSEM_remove_instance(instance), 0);
    }
    EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u);
}

// View orientation by name and the mapping of points between frames.
TEST_F(Topology, ViewsAndFrames) {
    nxtest::NewPart("views");
    double m[9];
    ASSERT_EQ(uc6433("", m), 0);
    double top[9];
    ASSERT_EQ(uc6433("TOP", top), 0);
    EXPECT_EQ(std::vector<double>(top, top + 9), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_NE(uc6433("NONE", m), 0);
    EXPECT_NE(uc6433(nullptr, m), 0);

    // A frame at (10, 0, 0) turned a quarter about Z: its X axis is absolute Y.
    const double absolute[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const double turned[9] = {10, 0, 0, 0, 2, 0, -3, 0, 0};
    double there[12], back[12];
    int status = 1;
    uf5940(absolute, turned, there, &status);
    ASSERT_EQ(status, 0);
    uf5940(turned, absolute, back, &status);
    ASSERT_EQ(status, 0);
    double p[3] = {10, 5, 7};
    uf5941(p, there);
    EXPECT_NEAR(p[0], 5, 1e-12);
    EXPECT_NEAR(p[1], 0, 1e-12);
    EXPECT_NEAR(p[2], 7, 1e-12);
    uf5941(p, back);
    EXPECT_NEAR(p[0], 10, 1e-12);
    EXPECT_NEAR(p[1], 5, 1e-12);
    EXPECT_NEAR(p[2], 7, 1e-12);
    const double flat[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0};
    uf5940(absolute, flat, there, &status);
    EXPECT_EQ(status, 1) << "parallel axes span no frame";
}

// Views are the display part's: a component made the work part works in the display's view.
TEST_F(Topology, TheWorkViewIsTheDisplayPartsAlsoWhileAComponentIsTheWorkPart) {
    Part* child = nxtest::NewPart("child");
    Part* assembly = nxtest::NewPart("assembly");
    PartCollection* parts = Session::GetSession()->Parts();
    parts->SetDisplay(assembly, false, false, nullptr);
    parts->SetWork(assembly);
    tag_t shown = NULL_TAG;
    ASSERT_EQ(UF_VIEW_ask_work_view(&shown), 0);
    tag_t owner = NULL_TAG;
    ASSERT_EQ(UF_OBJ_ask_owning_part(shown, &owner), 0);
    EXPECT_EQ(owner, assembly->Tag());

    Assemblies::Component* component =
        assembly->ComponentAssembly()->AddComponent(child, "", "PIECE", {0, 0, 0}, {}, -1, nullptr);
    parts->SetWorkComponent(component, PartCollection::RefsetOptionEntire,
                            PartCollection::WorkComponentOptionVisible, nullptr);
    ASSERT_EQ(parts->Work(), child);
    tag_t view = NULL_TAG;
    ASSERT_EQ(UF_VIEW_ask_work_view(&view), 0);
    EXPECT_EQ(view, shown);
    // Views are found by name among the display part's, as the work view is.
    char name[31] = {};
    ASSERT_EQ(UF_OBJ_ask_name(shown, name), 0);
    tag_t named = NULL_TAG;
    ASSERT_EQ(UF_VIEW_ask_tag_of_view_name(name, &named), 0);
    EXPECT_EQ(named, shown);
}

TEST_F(Topology, CyclingFollowsCreationOrderAndSkipsTheDeleted) {
    Part* part = nxtest::NewPart("cycle");
    std::vector<tag_t> bodies;
    for (int i = 0; i < 4; ++i)
        bodies.push_back(nxtest::Block(part, 20.0 * i, 0, 0, 5, 5, 5)->GetBodies().front()->Tag());
    std::vector<tag_t> seen;
    tag_t t = NULL_TAG;
    while (UF_OBJ_cycle_objs_in_part(part->Tag(), UF_solid_type, &t) == 0 && t != NULL_TAG)
        seen.push_back(t);
    EXPECT_EQ(seen, bodies) << "bodies only, faces and edges are reached through them";
    EXPECT_EQ(nxtest::FirstBody(part)->Tag(), bodies.front());
    // Delete the second block's feature: it goes from the cycle.
    uf_list_p_t list;
    UF_MODL_create_list(&list);
    tag_t feature;
    UF_MODL_ask_object_feat(bodies[1], &feature);
    UF_MODL_put_list_item(list, feature);
    ASSERT_EQ(UF_MODL_delete_feature(list), 0);
    UF_MODL_delete_list(&list);
    seen.clear();
    t = NULL_TAG;
    while (UF_OBJ_cycle_objs_in_part(part->Tag(), UF_solid_type, &t) == 0 && t != NULL_TAG)
        seen.push_back(t);
    EXPECT_EQ(seen, (std::vector<tag_t>{bodies[0], bodies[2], bodies[3]}));
    EXPECT_EQ(UF_OBJ_ask_status(bodies[1]), UF_OBJ_DELETED);
    int type, sub;
    EXPECT_NE(UF_OBJ_ask_type_and_subtype(bodies[1], &type, &sub), 0);
}

} // namespace
