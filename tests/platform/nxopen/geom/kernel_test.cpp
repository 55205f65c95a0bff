// The kernel against closed forms and against OCCT's own figures for the same shapes.
#include "platform/nxopen/geom/kernel.h"
#include "platform/nxopen/geom/shape_data.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <gp_Lin.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace g = nxopen::geom;

namespace {

// Unwraps a result for tests that expect success. A failure is recorded with the kernel's message
// but does not stop the test: the caller goes on with an empty shape.
g::Shape Ok(g::Result<g::Shape> r) {
    EXPECT_TRUE(r.Ok()) << r.error.message;
    return r.value ? *r.value : g::Shape();
}

// An unrotated frame: x and y are given, and blocks and cylinders built on it rise along +z from
// the point.
g::Frame At(double x, double y, double z) {
    return g::Frame{{x, y, z}, {1, 0, 0}, {0, 1, 0}};
}

// Sets the end points alone and relies on a new Curve being a straight line by default.
g::Curve Line(g::Vec3 a, g::Vec3 b) {
    g::Curve c;
    c.start = a;
    c.end = b;
    return c;
}
// A full circle is an arc whose end angle is a whole turn, lying in the xy plane of its frame.
g::Curve Circle(g::Vec3 centre, double r) {
    g::Curve c;
    c.kind = g::Curve::Kind::kArc;
    c.frame = g::Frame{centre, {1, 0, 0}, {0, 1, 0}};
    c.radius = r;
    c.endAngle = 2 * M_PI;
    return c;
}

// A 100×50 rectangle with a hole of radius 10 at (30, 25), curves given out of order.
g::Section HoledRectangle() {
    // The kernel has to sort these into an outer loop and an inner one by their end points: the
    // first side meets the bottom at (100, 0) and the top at (100, 50), while the circle closes on
    // itself. The enclosed area is 5000 - 100π.
    g::Section s;
    s.curves = {Line({100, 0, 0}, {100, 50, 0}), Circle({30, 25, 0}, 10), Line({0, 0, 0}, {100, 0, 0}),
                Line({0, 50, 0}, {0, 0, 0}), Line({100, 50, 0}, {0, 50, 0})};
    return s;
}

// Goes past the kernel's own Mass to OCCT directly. The properties use density 1, so the mass is
// the volume.
double OcctVolume(const g::Shape& s) {
    GProp_GProps p;
    BRepGProp::VolumeProperties(g::detail::Occ(s), p);
    return p.Mass();
}

// The pin runs from z = -5 to 15 through a plate from 0 to 10. Its ends stay clear of the plate's
// faces, so the cut never has to deal with coinciding planes.
g::Shape PlateWithHole() {
    g::Shape plate = Ok(g::Block(At(0, 0, 0), 100, 50, 10));
    g::Shape pin = Ok(g::Cylinder(At(30, 25, -5), 10, 20));
    auto cut = g::Boolean(g::BooleanOp::kSubtract, plate, pin);
    EXPECT_TRUE(cut.Ok()) << cut.error.message;
    return cut.value->shape;
}

} // namespace

TEST(GeomKernel, VolumesMatchClosedFormsAndOcct) {
    const double r = 20, h = 100;
    g::Shape tubeOuter = Ok(g::Cylinder(At(0, 0, 0), 30, h));
    // One unit longer at both ends than the outer cylinder, so that the bore is open at both ends.
    g::Shape tubeInner = Ok(g::Cylinder(At(0, 0, -1), 20, h + 2));
    auto tube = g::Boolean(g::BooleanOp::kSubtract, tubeOuter, tubeInner);
    ASSERT_TRUE(tube.Ok());
    // Each case pairs a shape with its volume by formula. The extrusion runs from 2 to 12, so its
    // height is 10; the cone is h/3·π(R² + Rr + r²) with radii 10 and 5; the torus is 2π²Rr² with
    // radii 30 and 5.
    struct Case {
        const char* name;
        g::Shape shape;
        double closed;
    } cases[] = {
        {"block", Ok(g::Block(At(0, 0, 0), 100, 50, 20)), 100.0 * 50 * 20},
        {"cylinder", Ok(g::Cylinder(At(5, 5, 5), r, h)), M_PI * r * r * h},
        {"tube", tube.value->shape, M_PI * (30 * 30 - 20 * 20) * h},
        {"extruded holed rectangle", Ok(g::Extrude(HoledRectangle(), {0, 0, 1}, 2, 12)),
         (100 * 50 - M_PI * 100) * 10},
        {"cone", Ok(g::Cone(At(0, 0, 0), 10, 5, 30)), M_PI * 30 / 3 * (100 + 50 + 25)},
        {"sphere", Ok(g::Sphere({1, 2, 3}, 10)), 4.0 / 3 * M_PI * 1000},
        {"torus", Ok(g::Torus(At(0, 0, 0), 30, 5, 2 * M_PI)), 2 * M_PI * M_PI * 30 * 25},
    };
    for (const Case& c : cases) {
        const g::MassProps m = g::Mass(c.shape);
        // Ratios keep the tolerance relative, as the volumes differ widely in size. The formula is
        // allowed 1e-6, but OCCT's figure for the same shape must agree to 1e-12.
        EXPECT_NEAR(m.volume / c.closed, 1, 1e-6) << c.name;
        EXPECT_NEAR(m.volume / OcctVolume(c.shape), 1, 1e-12) << c.name;
        EXPECT_EQ(g::KindOf(c.shape), g::BodyKind::kSolid) << c.name;
    }
    // The block's centroid and its inertia about the centroid: m(b²+c²)/12 with m = volume.
    const g::MassProps block = g::Mass(cases[0].shape);
    EXPECT_NEAR(block.centroid[0], 50, 1e-9);
    EXPECT_NEAR(block.inertiaCentroid[0] / (1e5 * (50 * 50 + 20 * 20) / 12), 1, 1e-9);
    // Element 8 is the zz entry of the 3×3 matrix. About the corner at the origin the divisor is
    // 3, not 12, which tells this matrix from the one about the centroid.
    EXPECT_NEAR(block.inertiaOrigin[8] / (1e5 * (100 * 100 + 50 * 50) / 3), 1, 1e-9);
}

TEST(GeomKernel, SweptSectionsDraftAndRevolve) {
    g::Section square;
    square.curves = {Line({0, 0, 0}, {10, 0, 0}), Line({10, 0, 0}, {10, 10, 0}),
                     Line({10, 10, 0}, {0, 10, 0}), Line({0, 10, 0}, {0, 0, 0})};
    // Drafted inwards by atan(0.1) over height 10: a frustum from 10×10 to 8×8.
    const g::Shape drafted = Ok(g::Extrude(square, {0, 0, 1}, 0, 10, -std::atan(0.1)));
    // Frustum formula h/3·(A + B + √(AB)): the side shrinks by 1 on each edge, so A = 100, B = 64
    // and the root is 80, about 813.33 in all.
    EXPECT_NEAR(g::Mass(drafted).volume, 10.0 / 3 * (100 + 64 + 80), 1e-6);
    // The square 20..30 from the axis, revolved half way round: half a square tube.
    g::Section ring;
    ring.curves = {Line({20, 0, 0}, {30, 0, 0}), Line({30, 0, 0}, {30, 0, 10}),
                   Line({30, 0, 10}, {20, 0, 10}), Line({20, 0, 10}, {20, 0, 0})};
    const g::Shape half = Ok(g::Revolve(ring, {0, 0, 0}, {0, 0, 1}, 0, M_PI));
    // A full turn would give π(30² - 20²)·10; the angles are in radians, so 0 to π is half of it.
    EXPECT_NEAR(g::Mass(half).volume, M_PI * (900 - 400) * 10 / 2, 1e-6);
    // An open section sweeps into a sheet.
    g::Section open;
    open.curves = {Line({0, 0, 0}, {10, 0, 0})};
    const g::Shape sheet = Ok(g::Extrude(open, {0, 0, 1}, 0, 5));
    EXPECT_EQ(g::KindOf(sheet), g::BodyKind::kSheet);
    // The line is 10 long and swept by 5.
    EXPECT_NEAR(g::Mass(sheet).area, 50, 1e-9);
    // Refused inputs say why.
    struct Bad {
        // Each entry breaks one rule: a direction of length 2, equal limits, a section without
        // curves, a block side of 0, a cone with equal radii, and a draft on an open section.
        g::Result<g::Shape> result;
    } bad[] = {{g::Extrude(square, {0, 0, 2}, 0, 1)},
               {g::Extrude(square, {0, 0, 1}, 5, 5)},
               {g::Extrude(g::Section{}, {0, 0, 1}, 0, 1)},
               {g::Block(At(0, 0, 0), 0, 1, 1)},
               {g::Cone(At(0, 0, 0), 3, 3, 1)},
               {g::Extrude(open, {0, 0, 1}, 0, 5, 0.1)}};
    // A refusal must come back as a failed result with a message, not as an exception or an empty
    // shape passed off as success.
    for (const Bad& b : bad) {
        EXPECT_FALSE(b.result.Ok());
        EXPECT_FALSE(b.result.error.message.empty());
    }
}

TEST(GeomKernel, PlateWithThroughHoleHasNXTopology) {
    const g::Shape plate = PlateWithHole();
    // Six faces of the box and one wall. The counts are fatal, since the loop below relies on
    // them.
    ASSERT_EQ(g::FaceCount(plate), 7);
    ASSERT_EQ(g::EdgeCount(plate), 14); // 12 of the box, the hole's two circles; no seam
    int circles = 0;
    for (int e = 0; e < g::EdgeCount(plate); ++e) {
        // An edge that is no circle must be a straight one, which would also expose a seam of
        // another type.
        if (g::EdgeTypeOf(plate, e) != g::kEdgeCircle) {
            EXPECT_EQ(g::EdgeTypeOf(plate, e), g::kEdgeLine);
            continue;
        }
        ++circles;
        // A rim joins exactly two faces, one plane and one cylinder; the counters below check that
        // neither kind turns up twice.
        const std::vector<int> faces = g::EdgeFaces(plate, e);
        ASSERT_EQ(faces.size(), 2u);
        int planes = 0, cylinders = 0;
        for (int f : faces) {
            const g::FaceData data = g::FaceInfo(plate, f);
            if (data.type == g::kFacePlane) {
                ++planes;
                EXPECT_EQ(g::FaceLoopCount(plate, f), 2) << "the planar face has the hole as inner loop";
            }
            if (data.type == g::kFaceCylinder) {
                ++cylinders;
                EXPECT_NEAR(data.radius, 10, 1e-9);
                EXPECT_EQ(data.normalSense, -1) << "a hole's face points towards its axis";
                // The sign is dropped because the axis may be reported along either direction.
                EXPECT_NEAR(std::abs(data.direction[2]), 1, 1e-12);
                EXPECT_NEAR(data.point[0], 30, 1e-9);
                EXPECT_NEAR(data.point[1], 25, 1e-9);
            }
        }
        EXPECT_EQ(planes, 1);
        EXPECT_EQ(cylinders, 1);
        const auto arc = g::EdgeArc(plate, e);
        ASSERT_TRUE(arc);
        EXPECT_NEAR(arc->radius, 10, 1e-9);
        EXPECT_NEAR(arc->frame.origin[0], 30, 1e-9);
    }
    EXPECT_EQ(circles, 2);

    // A ray from above meets the top face first, with its outward normal.
    const auto hits = g::Ray(plate, {70, 25, 50}, {0, 0, -1}, 1e9);
    // The ray starts at z = 50, enters at z = 10 after 40 and leaves at z = 0. The far hit carries
    // the outward normal of the underside, which points along the ray.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NEAR(hits[0].distance, 40, 1e-9);
    EXPECT_NEAR(hits[0].normal[2], 1, 1e-12);
    EXPECT_EQ(g::FaceInfo(plate, hits[0].face).type, g::kFacePlane);
    EXPECT_NEAR(hits[1].normal[2], -1, 1e-12);
    // Through the hole nothing is hit; a short ray stops before the plate.
    EXPECT_TRUE(g::Ray(plate, {30, 25, 50}, {0, 0, -1}, 1e9).empty());
    // The limit of 39 falls one short of the top face at 40.
    EXPECT_TRUE(g::Ray(plate, {70, 25, 50}, {0, 0, -1}, 39).empty());
    // Into the hole's wall from its axis: the cylinder, its normal towards the axis.
    const auto wall = g::Ray(plate, {30, 25, 5}, {1, 0, 0}, 1e9);
    ASSERT_FALSE(wall.empty());
    EXPECT_EQ(g::FaceInfo(plate, wall[0].face).type, g::kFaceCylinder);
    EXPECT_NEAR(wall[0].normal[0], -1, 1e-9);
}

TEST(GeomKernel, DistancesBoxesAndPointQueries) {
    const g::Shape a = Ok(g::Block(At(0, 0, 0), 10, 10, 10));
    const g::Shape b = Ok(g::Block(At(15, 0, 0), 10, 10, 10));
    // The facing sides lie at x = 10 and x = 15, so the gap is 5 and the nearest point on a has x
    // = 10.
    const auto d = g::MinimumDistance(g::Part{a}, g::Part{b});
    ASSERT_TRUE(d.Ok());
    EXPECT_NEAR(d.value->distance, 5, 1e-9);
    EXPECT_NEAR(d.value->pointA[0], 10, 1e-9);
    EXPECT_FALSE(g::Intersects(g::Part{a}, g::Part{b}, 1e-6));
    // This block starts at x = 10 and shares just a face with a: touching counts as intersecting.
    EXPECT_TRUE(g::Intersects(g::Part{a}, g::Part{Ok(g::Block(At(10, 0, 0), 1, 1, 1))}, 1e-6));
    // Three minima, then three maxima: element 0 is the lowest x, 3 the highest x and 5 the
    // highest z.
    const auto box = g::BoundingBox(b);
    EXPECT_NEAR(box[0], 15, 1e-9);
    EXPECT_NEAR(box[3], 25, 1e-9);
    EXPECT_NEAR(box[5], 10, 1e-9);
    const auto fromPoint = g::MinimumDistance(g::Vec3{5, 5, 20}, g::Part{a});
    ASSERT_TRUE(fromPoint.Ok());
    EXPECT_NEAR(fromPoint.value->distance, 10, 1e-9);

    // The top face of a: the point on it, its parameters, props and box.
    int top = -1;
    // Finds the face by its upward direction rather than by a fixed index, which would tie the
    // test to the order of faces.
    for (int f = 0; f < g::FaceCount(a); ++f)
        if (g::FaceInfo(a, f).type == g::kFacePlane && g::FaceInfo(a, f).direction[2] > 0.5) top = f;
    ASSERT_GE(top, 0);
    EXPECT_TRUE(g::PointOnFace(a, top, {3, 4, 10}, 1e-8));
    EXPECT_FALSE(g::PointOnFace(a, top, {3, 4, 10.001}, 1e-8));
    EXPECT_FALSE(g::PointOnFace(a, top, {13, 4, 10}, 1e-8)) << "on the plane, off the face";
    // The point lies 2 above the face and is projected onto it, so z comes back as 10. The
    // parameters found here are then fed to FacePropsAt, which must return to x = 3.
    const g::FaceParm parm = g::FaceParameter(a, top, {3, 4, 12});
    EXPECT_NEAR(parm.point[2], 10, 1e-12);
    const g::FaceProps props = g::FacePropsAt(a, top, parm.uv);
    EXPECT_NEAR(props.point[0], 3, 1e-9);
    EXPECT_NEAR(props.normal[2], 1, 1e-12);
    const auto uv = g::FaceUvBox(a, top);
    // The parameters of this plane are lengths, so the box covers 10 × 10 whichever of the two
    // runs along x.
    EXPECT_NEAR(std::abs((uv[1] - uv[0]) * (uv[3] - uv[2])), 100, 1e-9);
    const auto line = g::IntersectLine({5, 5, 100}, {0, 0, -1}, g::Part{a, g::Part::Kind::kFace, top});
    // The line crosses the solid twice, but the part is restricted to the top face, so one point
    // is expected.
    ASSERT_EQ(line.size(), 1u);
    EXPECT_NEAR(line[0][2], 10, 1e-9);
}

TEST(GeomKernel, BooleanHistoryKeepsUntouchedAndModifiedFaces) {
    const g::Shape plate = Ok(g::Block(At(0, 0, 0), 100, 50, 10));
    const g::Shape pin = Ok(g::Cylinder(At(30, 25, -5), 10, 20));
    auto cut = g::Boolean(g::BooleanOp::kSubtract, plate, pin);
    ASSERT_TRUE(cut.Ok());
    const auto& r = *cut.value;
    // One origin for each face of the result, in step with its faces.
    ASSERT_EQ(r.faceOrigins.size(), 7u);
    int fromTarget = 0, fromTool = 0;
    for (const g::Origin& o : r.faceOrigins) {
        fromTarget += o.from == g::Origin::From::kTarget;
        fromTool += o.from == g::Origin::From::kTool;
    }
    EXPECT_EQ(fromTarget, 6) << "all six faces of the plate survive, two of them modified";
    EXPECT_EQ(fromTool, 1) << "the hole's wall is the pin's side face";
    EXPECT_EQ(r.edgeOrigins.size(), static_cast<size_t>(g::EdgeCount(r.shape)));
    // Subtracting something far away fails nothing and keeps every face.
    auto miss = g::Boolean(g::BooleanOp::kSubtract, plate, Ok(g::Block(At(500, 0, 0), 1, 1, 1)));
    ASSERT_TRUE(miss.Ok());
    // The tool lies clear of the plate, so no face of the result may claim to come from it.
    for (const g::Origin& o : miss.value->faceOrigins)
        EXPECT_EQ(o.from, g::Origin::From::kTarget);
    // An empty operand is an error, unlike a tool that merely misses.
    EXPECT_FALSE(g::Boolean(g::BooleanOp::kUnite, plate, g::Shape()).Ok());
}

TEST(GeomKernel, ReleasedCachesAreBuiltAgainWithTheSameAnswers) {
    const g::Shape plate = Ok(g::Block(At(0, 0, 0), 100, 50, 10));
    const g::Shape holed =
        g::Boolean(g::BooleanOp::kSubtract, plate, Ok(g::Cylinder(At(30, 25, -5), 10, 20))).value->shape;
    // These calls fill what is released later: the counts and edges build the topology, the ray
    // its intersector, the facets a mesh. Without them the checks for empty caches would prove
    // nothing.
    const int faces = g::FaceCount(holed), edges = g::EdgeCount(holed);
    const std::vector<int> topEdges = g::FaceEdges(holed, 5);
    const auto hits = g::Ray(holed, {1, 1, 100}, {0, 0, -1}, 1000);
    const size_t triangles = g::Facets(holed)->faces[5].triangles.size();
    g::ReleaseCaches(holed);
    // Looks into the shape's data to see that the caches are really gone, since equal answers
    // alone would not show it.
    EXPECT_EQ(holed.Data()->topology, nullptr);
    EXPECT_FALSE(holed.Data()->raysReady);
    EXPECT_TRUE(holed.Data()->meshes.empty());
    EXPECT_EQ(g::FaceCount(holed), faces);
    EXPECT_EQ(g::EdgeCount(holed), edges);
    EXPECT_EQ(g::FaceEdges(holed, 5), topEdges);
    const auto again = g::Ray(holed, {1, 1, 100}, {0, 0, -1}, 1000);
    // Fatal, so that the loop never indexes past the shorter list.
    ASSERT_EQ(again.size(), hits.size());
    for (size_t i = 0; i < hits.size(); ++i)
        EXPECT_EQ(again[i].face, hits[i].face);
    EXPECT_EQ(g::Facets(holed)->faces[5].triangles.size(), triangles);
    // An empty shape has no data behind it, and the call must cope with that.
    g::ReleaseCaches(g::Shape()); // nothing to release
}

TEST(GeomKernel, APackedShapeUnpacksToTheSameShapeAndTheSameNextBoolean) {
    // A plate with a round and a square hole: unpacked, its faces and edges come in the same order
    // with the same geometry, and the next cut gives the same faces from the same origins.
    const g::Shape plate = Ok(g::Block(At(0, 0, 0), 100, 50, 10));
    const g::Shape round =
        g::Boolean(g::BooleanOp::kSubtract, plate, Ok(g::Cylinder(At(30, 25, -5), 10, 20))).value->shape;
    const g::Shape holed =
        g::Boolean(g::BooleanOp::kSubtract, round, Ok(g::Block(At(60, 20, -5), 10, 10, 20))).value->shape;
    const g::PackedShape packed = g::Pack(holed);
    ASSERT_FALSE(packed.Empty());
    const g::Shape back = g::Unpack(packed);
    ASSERT_FALSE(back.Empty());
    // The unpacked shape has an identity of its own, so the comparisons below are between two
    // separate shapes.
    EXPECT_NE(back.Id(), holed.Id());
    ASSERT_EQ(g::FaceCount(back), g::FaceCount(holed));
    ASSERT_EQ(g::EdgeCount(back), g::EdgeCount(holed));
    for (int f = 0; f < g::FaceCount(holed); ++f) {
        SCOPED_TRACE(f);
        const g::FaceData a = g::FaceInfo(holed, f), b = g::FaceInfo(back, f);
        EXPECT_EQ(a.type, b.type);
        // Compared with exact equality, not a tolerance: packing may not round the geometry.
        EXPECT_EQ(a.box, b.box);
        EXPECT_EQ(a.radius, b.radius);
        EXPECT_EQ(g::FaceEdges(back, f), g::FaceEdges(holed, f));
    }
    for (int e = 0; e < g::EdgeCount(holed); ++e)
        EXPECT_EQ(g::EdgeFaces(back, e), g::EdgeFaces(holed, e)) << e;
    EXPECT_EQ(g::Mass(back).volume, g::Mass(holed).volume);
    // The new hole spans x from 76 to 84, clear of both earlier holes, so it adds a wall and
    // changes the faces above and below.
    const g::Shape tool = Ok(g::Cylinder(At(80, 25, -5), 4, 20));
    const g::BooleanResult next = *g::Boolean(g::BooleanOp::kSubtract, holed, tool).value;
    const g::BooleanResult again = *g::Boolean(g::BooleanOp::kSubtract, back, tool).value;
    ASSERT_EQ(again.faceOrigins.size(), next.faceOrigins.size());
    for (size_t f = 0; f < next.faceOrigins.size(); ++f) {
        // Index and side together say which old face a new one came from. If unpacking changed the
        // order of faces, the volumes would still agree but these would not.
        EXPECT_EQ(again.faceOrigins[f].index, next.faceOrigins[f].index) << f;
        EXPECT_EQ(again.faceOrigins[f].from, next.faceOrigins[f].from) << f;
    }
    ASSERT_EQ(again.edgeOrigins.size(), next.edgeOrigins.size());
    for (size_t e = 0; e < next.edgeOrigins.size(); ++e)
        EXPECT_EQ(again.edgeOrigins[e].index, next.edgeOrigins[e].index) << e;
    EXPECT_NEAR(g::Mass(again.shape).volume, g::Mass(next.shape).volume, 1e-9);
    // Nothing packs to nothing; bytes that are not a packed shape unpack empty.
    EXPECT_TRUE(g::Pack(g::Shape()).Empty());
    EXPECT_TRUE(g::Unpack(g::PackedShape()).Empty());
    const std::string& bytes = *packed.bytes;
    // One input is a real packed shape cut in half, the other was never one. Both must give an
    // empty shape, not an exception.
    for (const std::string& bad : {bytes.substr(0, bytes.size() / 2), std::string("not a shape")})
        EXPECT_TRUE(g::Unpack({std::make_shared<const std::string>(bad)}).Empty());
}

TEST(GeomKernel, TransformsCompoundsAndFacets) {
    const g::Shape block = Ok(g::Block(At(0, 0, 0), 10, 20, 30));
    g::Matrix4 m = g::Identity4();
    // A quarter turn about z, then 100 along x.
    m[0] = 0, m[1] = -1, m[4] = 1, m[5] = 0, m[3] = 100;
    // Row by row the matrix gives x' = 100 - y and y' = x. With y from 0 to 20 the box runs from
    // 80 to 100 in x, and with x from 0 to 10 it runs from 0 to 10 in y.
    const g::Shape moved = g::Transformed(block, m);
    const auto box = g::BoundingBox(moved);
    EXPECT_NEAR(box[0], 80, 1e-9);
    EXPECT_NEAR(box[3], 100, 1e-9);
    EXPECT_NEAR(box[4], 10, 1e-9);
    EXPECT_EQ(g::FaceCount(moved), 6);
    EXPECT_NEAR(g::Mass(moved).volume, 6000, 1e-9);
    const g::Shape both = g::Compound({block, moved});
    // A compound keeps the faces of both members, 6 + 6, though one is a moved version of the
    // other.
    EXPECT_EQ(g::FaceCount(both), 12);
    // Moved with its geometry copied: the same solid, faces and edges in the same order.
    const g::Shape copied = g::TransformedCopy(block, m);
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(g::BoundingBox(copied)[k], box[k], 1e-7) << k;
    EXPECT_NEAR(g::Mass(copied).volume, 6000, 1e-9);
    ASSERT_EQ(g::FaceCount(copied), 6);
    ASSERT_EQ(g::EdgeCount(copied), g::EdgeCount(moved));
    for (int f = 0; f < 6; ++f) {
        // Matching counts would not show a changed order; the edge lists, points and end vertices
        // are therefore compared index by index.
        EXPECT_EQ(g::FaceEdges(copied, f), g::FaceEdges(moved, f)) << f;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(g::FaceInfo(copied, f).point[k], g::FaceInfo(moved, f).point[k], 1e-9) << f;
    }
    for (int e = 0; e < g::EdgeCount(moved); ++e)
        for (int end = 0; end < 2; ++end)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(g::EdgeVertices(copied, e)[end][k], g::EdgeVertices(moved, e)[end][k], 1e-9);
    const auto facets = g::Facets(PlateWithHole(), 0.05);
    const g::Mesh& mesh = *facets;
    ASSERT_EQ(mesh.faces.size(), 7u);
    double area = 0;
    for (const g::FaceMesh& f : mesh.faces) {
        ASSERT_FALSE(f.triangles.empty());
        for (const auto& t : f.triangles) {
            const g::Vec3 &a = f.vertices[t[0]], &b = f.vertices[t[1]], &c = f.vertices[t[2]];
            const g::Vec3 u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            // Half the length of the cross product of two sides is the triangle's area. The length
            // ignores the winding, so triangles turned either way add up.
            area += 0.5 * std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                     u[0] * v[1] - u[1] * v[0]);
        }
    }
    // Top and bottom less the hole, the four outer sides, and the wall of the hole, 2π·10·10. The
    // flat facets cut the corners of the round parts, hence the loose tolerance of 2e-3.
    const double exact = 2 * (100 * 50 - M_PI * 100) + 2 * (100 + 50) * 10 + 2 * M_PI * 10 * 10;
    EXPECT_NEAR(area / exact, 1, 2e-3);
    // One polyline for each of the plate's 14 edges.
    EXPECT_EQ(mesh.edgePolylines.size(), 14u);
}

TEST(GeomKernel, BrepTextAndExportsRoundTrip) {
    const g::Shape plate = PlateWithHole();
    const std::string text = g::ToBrep(plate);
    auto back = g::FromBrep(text);
    ASSERT_TRUE(back.Ok()) << back.error.message;
    EXPECT_NEAR(g::Mass(*back.value).volume, g::Mass(plate).volume, 1e-9);
    EXPECT_EQ(g::FaceCount(*back.value), 7);
    EXPECT_FALSE(g::FromBrep("").Ok());

    const std::filesystem::path dir = std::filesystem::path(std::getenv("WQ5_TEST_TMP")) / "geom_exports";
    std::filesystem::create_directories(dir);
    const std::string step = (dir / "plate.step").string(), stl = (dir / "plate.stl").string();
    ASSERT_TRUE(g::ExportStep({plate}, step));
    ASSERT_TRUE(g::ExportStl({plate}, stl, false, 0.05));
    auto fromStep = g::Import(step, g::FileKind::kStep);
    ASSERT_TRUE(fromStep.Ok()) << fromStep.error.message;
    // STEP carries the exact surfaces, so the volume returns to 1e-9. The STL below holds flat
    // triangles in place of the round wall and is allowed 1e-2.
    EXPECT_NEAR(g::Mass(*fromStep.value).volume / g::Mass(plate).volume, 1, 1e-9);
    auto fromStl = g::Import(stl, g::FileKind::kStl);
    ASSERT_TRUE(fromStl.Ok()) << fromStl.error.message;
    EXPECT_NEAR(g::Mass(*fromStl.value).volume / g::Mass(plate).volume, 1, 1e-2);
    EXPECT_FALSE(g::Import((dir / "missing.step").string(), g::FileKind::kStep).Ok());
    // The file exists but is of another kind: the reader has to refuse it by its content.
    EXPECT_FALSE(g::Import(stl, g::FileKind::kStep).Ok());
}

TEST(GeomKernel, EveryEntryCountsAKernelCall) {
    // The counter belongs to no shape, so earlier calls in the same process have to be cleared
    // first.
    g::ResetKernelCalls();
    const g::Shape b = Ok(g::Block(At(0, 0, 0), 1, 1, 1));
    g::Mass(b);
    g::FaceCount(b);
    // Block, Mass and FaceCount, one each: work the kernel does inside an entry does not count
    // again.
    EXPECT_EQ(g::KernelCalls(), 3u);
}

// The fast classification of ray hits against OCCT's own restricted intersection, on rays that
// pass through, beside and along the rims of holes and walls.
TEST(GeomKernel, RayHitsAgreeWithOcctsShapeIntersector) {
    g::Shape plate = Ok(g::Block(At(0, 0, 0), 60, 60, 10));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Centres at 10, 30 and 50 in both directions, radius 4. Each tool runs from z = -1 to
            // 11 and so passes both faces by 1.
            auto cut = g::Boolean(g::BooleanOp::kSubtract, plate,
                                  Ok(g::Cylinder(At(10 + 20 * i, 10 + 20 * j, -1), 4, 12)));
            ASSERT_TRUE(cut.Ok());
            plate = cut.value->shape;
        }
    IntCurvesFace_ShapeIntersector occt;
    occt.Load(g::detail::Occ(plate), 1e-7);
    // A fixed seed gives the same rays on each run, so a ray number in a failure can be looked up
    // again.
    uint32_t seed = 12345;
    // The unsigned product wraps at 2^32, and dividing by 2^32 brings the value into [0, 1).
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) / 4294967296.0; };
    int compared = 0, hitsSeen = 0;
    for (int k = 0; k < 600; ++k) {
        // Half the rays start near a rim, at a radius just inside or outside 4.
        const int hole = k % 9;
        // Maps 0 to 8 onto the grid: hole 5 has its centre at (30, 50). As 9 is odd, each hole
        // gets both even and odd k in turn.
        const double cx = 10 + 20 * (hole / 3), cy = 10 + 20 * (hole % 3);
        // Odd k puts the start between 3.99 and 4.01 from the axis, where a hit is hardest to
        // classify; even k spreads it up to 30 away.
        const double a = next() * 2 * M_PI, r = k % 2 ? 4 + (next() - 0.5) * 0.02 : next() * 30;
        g::Vec3 o{cx + r * std::cos(a), cy + r * std::sin(a), 20};
        g::Vec3 d{(next() - 0.5) * 0.6, (next() - 0.5) * 0.6, -1};
        const double n = std::hypot(d[0], d[1], d[2]);
        // With a unit direction the distance along the ray equals OCCT's line parameter, so the
        // two can be compared directly.
        for (double& c : d)
            c /= n;
        const auto ours = g::Ray(plate, o, d, 1e9);
        occt.Perform(gp_Lin(gp_Pnt(o[0], o[1], o[2]), gp_Dir(d[0], d[1], d[2])), 0, 1e9);
        ASSERT_TRUE(occt.IsDone());
        ASSERT_EQ(ours.size(), static_cast<size_t>(occt.NbPnt())) << "ray " << k;
        // OCCT does not promise hits in order along the line. They are sorted here to match the
        // nearest-first list, and its points are numbered from 1.
        occt.SortResult();
        for (int i = 0; i < occt.NbPnt(); ++i)
            EXPECT_NEAR(ours[i].distance, occt.WParameter(i + 1), 1e-7) << "ray " << k;
        hitsSeen += occt.NbPnt();
        ++compared;
    }
    EXPECT_EQ(compared, 600);
    // More than one hit per ray on average, so the agreement cannot come from rays that mostly
    // miss.
    EXPECT_GT(hitsSeen, 600);
}
