// The part preparation passes against Open CASCADE: every pattern copy is its base body moved by a
// gp_Trsf built here from the pattern's points, every undrafted two-sided extrusion and revolution
// encloses the solid of its two one-sided halves after the copy expansion, and a unit change of 25.4
// divides every volume by 25.4^3. The bodies are those of the part_prepare sample and seeded ones.
// Real IGES and STEP files of occt-misc held in an alternative-format representation come through
// scaling, transforms, a unit change and a text round trip byte for byte, readable as before.
#include "tests/plugin/meta/model_fixture.h"
#include "tests/plugin/meta/occt/occt_helpers.h"
#include "tests/support/occt_features.h"

#include "plugin/meta/auxiliary/geomreps.h"
#include "plugin/meta/features/foreign.h"
#include "plugin/meta/features/pattern.h"
#include "plugin/meta/m3d/document.h"
#include "tests/support/temp_dir.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <GProp_GProps.hxx>
#include <IGESControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using wq5test::ModelTest;
using wq5test::Num;
using wq5test::RandomRigid;
using wq5test::RowMatrix;

const std::filesystem::path kPrepare = std::filesystem::path(WQ5_SAMPLES_DIR) / "meta" / "part_prepare.mtt";

// Writes the sixteen values in storage order, in which m[0..2], m[4..6] and m[8..10] are the axes
// and m[12..14] the origin, so text built here reads back with the layout the checks below index.
std::string MatText(const matrixC4x4<double>& m) {
    std::string s = "MAT{";
    for (int i = 0; i < 16; ++i)
        s += (i ? " " : "") + Num(m[i]);
    return s + "}";
}

double Volume(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    // The mass is signed by the orientation of the faces, so a body turned inside out would come
    // out negative. The absolute value lets solids be compared whichever way they were built.
    return std::fabs(props.Mass());
}

// Volume of the common part; -1 when the boolean fails.
double CommonVolume(const TopoDS_Shape& a, const TopoDS_Shape& b) {
    BRepAlgoAPI_Common common(a, b);
    // A volume is never negative, so -1 cannot be mistaken for a result. Bodies that merely touch
    // or lie apart give 0, which is a valid answer.
    if (!common.IsDone()) return -1;
    return Volume(common.Shape());
}

// Symmetric difference of a and the union of parts that meet at most in faces.
double SymmetricDifference(const TopoDS_Shape& a, const std::vector<TopoDS_Shape>& parts) {
    // Adds |p| - 2|a∩p| to |a| for each part. With a = 10 and parts 4 and 6 filling it, 10 + (4 -
    // 8) + (6 - 12) = 0; if the first part is 5 with only 4 of it inside a, the sum is 1. Parts
    // that overlap each other would have the shared volume subtracted twice and falsify the sum.
    double v = Volume(a);
    for (const TopoDS_Shape& p : parts) {
        const double c = CommonVolume(a, p);
        // Infinity exceeds every tolerance, so a failed boolean fails the caller's EXPECT_LT
        // instead of passing as a small difference.
        if (c < 0) return INFINITY;
        v += Volume(p) - 2 * c;
    }
    return std::fabs(v);
}

// Collects the child nodes up to the first null one. The result is a snapshot, so callers can add
// items to the tree while they loop over it, or compare the children before and after a pass.
std::vector<metaTreePtrT> Children(metaTreePtrT node) {
    std::vector<metaTreePtrT> out;
    for (int32_t i = 0; metaTreePtrT child = metaObjectC(node, 0).findChildByNumber(i); ++i)
        out.push_back(child);
    return out;
}

// The value of the NAME child, such as B, and not the tag of the node itself, such as BASE, which
// getName() gives.
std::string NameOf(metaTreePtrT node) {
    return metaObjStrC(metaObjectC(node, 0).findChild("NAME"), 0).getValue().toUtf8();
}

gp_Pnt Pnt(const vectorC3d<double>& p) {
    return gp_Pnt(p.x, p.y, p.z);
}

// The solid a feature stands for: its own body, or for a drilling the body of its history's cut.
TopoDS_Shape FeatureSolid(metaTreePtrT node) {
    // Only the first CUT of the history counts. Without one the shape is null, which callers have
    // to test before they measure it.
    const metaObjectC view(node, 0);
    if (view.isNamed("DRILLING")) {
        for (metaTreePtrT child : Children(view.findChild("HISTORY")))
            if (metaObjectC(child, 0).isNamed("CUT")) return wq5test::BodySolid(m3dFeatGenC(child, 0));
        return TopoDS_Shape();
    }
    return wq5test::BodySolid(m3dFeatGenC(node, 0));
}

class OcctPartPassesTest : public ModelTest {
protected:
    metaTreePtrT Load(const std::filesystem::path& path) { return Doc(wq5test::ReadFileBytes(path)); }

    // Resolves every pattern of the items, last first as the pass does, and checks each copy against
    // the base body moved by the instance's gp_Trsf. The number of copies checked.
    int CheckPatternCopies(metaTreePtrT items) {
        // The patterns are gathered before the first one is resolved, because resolving adds items
        // to the very list being searched.
        std::vector<metaTreePtrT> patterns;
        for (metaTreePtrT child : Children(items))
            if (metaObjectC(child, 0).isNamed("FEATPATTERN")) patterns.push_back(child);
        int checked = 0;
        for (auto it = patterns.rbegin(); it != patterns.rend(); ++it) {
            const metaObjectC pattern(*it, 0);
            const std::string name = NameOf(*it);
            SCOPED_TRACE(name);
            const metaObjectC base(pattern.findChild("FPBASEFEAT"), 0);
            const std::string baseName = NameOf(base.getNode());
            // Base point, frame and sketch points are all read before resolveIntoItems() runs, so
            // the expected placement does not depend on what that call does to the tree.
            const vectorC3d<double> b = metaObjPoint3dC(base.findChild("POINT3D"), 0).getValue();
            const metaObjectC sketch(pattern.findChild("FPSKETCH"), 0);
            const matrixC4x4<double> m = metaObjMatrix4x4C(sketch.findChild("MAT"), 0).getValue();
            // Maps a sketch point into space: the origin plus x times the first axis plus y times
            // the second. With unit axes along X and Y and the origin at (10, 0, 0), the point (2,
            // 3) lands at (12, 3, 0).
            const auto place = [&](const vectorC2d<double>& p) {
                return gp_Pnt(m[12] + p.x * m[0] + p.y * m[4], m[13] + p.x * m[1] + p.y * m[5],
                              m[14] + p.x * m[2] + p.y * m[6]);
            };
            const gp_Dir normal(m[8], m[9], m[10]);
            std::vector<vectorC2d<double>> points;
            for (metaTreePtrT p : Children(sketch.findChild("FPSKETCHPOINTS")))
                points.push_back(metaObjPoint2dC(p, 0).getValue());
            const bool circular = sketch.hasChild("FPSKETCHROTCP") != 0;
            const vectorC2d<double> c2 =
                circular ? metaObjPoint2dC(sketch.findChild("FPSKETCHROTCP"), 0).getValue()
                         : vectorC2d<double>{};

            metaTreePtrT baseNode = nullptr;
            // Every item present before the resolve, taken anew for each pattern so that the
            // copies made by patterns handled earlier are not counted again.
            std::set<metaTreePtrT> before;
            for (metaTreePtrT child : Children(items)) {
                before.insert(child);
                // A pattern may carry the same name as its base, so patterns are passed over. If
                // several other items share the name, the last one is taken.
                if (NameOf(child) == baseName && !metaObjectC(child, 0).isNamed("FEATPATTERN"))
                    baseNode = child;
            }
            // The function returns a value, which rules out the ASSERT macros. The pairs of EXPECT
            // and continue record the failure and go on with the next pattern.
            EXPECT_NE(baseNode, nullptr);
            if (!baseNode) continue;
            const TopoDS_Shape baseSolid = FeatureSolid(baseNode);
            EXPECT_FALSE(baseSolid.IsNull());
            if (baseSolid.IsNull()) continue;
            // New items count as copies only when they have the tag of the base, so a sketch that
            // the resolve adds for a copy is left out.
            const std::string tag = metaObjectC(baseNode, 0).getName().toUtf8();
            EXPECT_EQ(m3dFeatPatternC(*it, 0).resolveIntoItems(), 1);
            std::vector<metaTreePtrT> copies;
            for (metaTreePtrT child : Children(items))
                if (!before.count(child) && metaObjectC(child, 0).getName().toUtf8() == tag)
                    copies.push_back(child);
            EXPECT_EQ(copies.size(), points.size());
            // The i-th new body is matched with the i-th sketch point, so the resolve has to add
            // its copies in point order. Both bounds are needed because a wrong number of copies
            // does not stop the test above.
            for (size_t i = 0; i < copies.size() && i < points.size(); ++i) {
                SCOPED_TRACE(NameOf(copies[i]));
                const gp_Pnt p = place(points[i]);
                gp_Trsf move;
                move.SetTranslation(gp_Vec(Pnt(b), p));
                const double dx = points[i].x - c2.x, dy = points[i].y - c2.y;
                // A point on the centre has no direction from it, so no turning angle exists and
                // the copy is only shifted.
                if (circular && std::sqrt(dx * dx + dy * dy) > 1e-5) {
                    const gp_Pnt c = place(c2);
                    // The signed angle about the sketch normal from the base point to the pattern
                    // point, both seen from the centre. A base point at 0 degrees and a pattern
                    // point at 90 give a quarter turn, and a pattern point at -90 gives the same
                    // turn the other way.
                    const double angle = gp_Vec(c, Pnt(b)).AngleWithRef(gp_Vec(c, p), gp_Vec(normal));
                    gp_Trsf turn;
                    turn.SetRotation(gp_Ax1(p, normal), angle);
                    // The shift is applied first and carries the base point onto p; the turn about
                    // p then leaves that point where it is. In the opposite order the body would
                    // be turned about p while still at its old place and end up elsewhere.
                    move = turn * move;
                }
                const TopoDS_Shape expected = baseSolid.Moved(TopLoc_Location(move));
                const TopoDS_Shape copy = FeatureSolid(copies[i]);
                EXPECT_FALSE(copy.IsNull());
                if (copy.IsNull()) continue;
                const double v = Volume(expected);
                // The tolerance is relative to the volume, so small and large bodies are held to
                // the same precision.
                EXPECT_LT(SymmetricDifference(copy, {expected}), 1e-9 * v);
                ++checked;
            }
        }
        // The count lets the callers notice patterns that were skipped or produced too few copies.
        return checked;
    }
};

// A body on a seeded sketch: a rectangle or a circle (with a centre line for revolutions) on a
// rigid, non-mirroring MAT.
std::string SeededSketch(std::mt19937_64& random, const std::string& name, bool revolve) {
    std::uniform_real_distribution<double> size(1, 8), at(-20, 20);
    const matrixC4x4<double> mat = RowMatrix(RandomRigid(random, false));
    std::string loop;
    const double x = at(random), y = at(random);
    // A revolution takes the rectangle without a further draw. Its x0 is 1 plus a size of 1 to 8,
    // hence at least 2, which keeps the profile clear of the centre line at x = 0 and the solid
    // from crossing itself.
    if (revolve || random() % 2) {
        const double w = size(random), h = size(random), x0 = revolve ? 1 + size(random) : x;
        // The corners run counterclockwise, and the index (i + 1) % 4 ends the fourth line exactly
        // on the first corner, so the loop is closed.
        const double xs[] = {x0, x0 + w, x0 + w, x0}, ys[] = {y, y, y + h, y + h};
        for (int i = 0; i < 4; ++i)
            loop += "LINE{POINT{" + Num(xs[i]) + " " + Num(ys[i]) + "} POINT{" + Num(xs[(i + 1) % 4]) + " " +
                    Num(ys[(i + 1) % 4]) + "}} ";
    } else {
        loop = "CIRCLE{POINT{" + Num(x) + " " + Num(y) + "} RAD{" + Num(size(random)) + "}}";
    }
    std::string text =
        "SKETCH{NAME{\"" + name + "\"} " + MatText(mat) + " SKETCHON{PLANE{\"XY\"}} LOOP{" + loop + "}";
    // The two ends are 8 apart on x = 0, so the axis always has a direction.
    if (revolve) text += " CENTER{POINT{0.0 " + Num(y - 3) + "} POINT{0.0 " + Num(y + 5) + "}}";
    return text + "}";
}

TEST_F(OcctPartPassesTest, PatternCopiesAreTheBaseBodyMoved) {
    // The sample after the passes before the pattern step, so the boss row and its one-sided copy's
    // row both expand.
    metaTreePtrT part = Load(kPrepare);
    m3dDocumentC document(part, 0);
    document.expandSweeps(true);
    document.expandCopies(true);
    document.resolveSketchPlacements(true);
    EXPECT_EQ(CheckPatternCopies(Find(part, "ITEMS")), 3 + 3 + 3);

    std::mt19937_64 random(19113);
    std::uniform_real_distribution<double> at(-30, 30);
    int checked = 0;
    for (int n = 0; n < 50; ++n) {
        SCOPED_TRACE(n);
        // Odd cases are circular and every fifth is a revolution. Case 4 is a revolution in a
        // plain pattern and case 9 one in a circular pattern, so both kinds of pattern meet both
        // kinds of body.
        const bool circular = n % 2 == 1, revolve = n % 5 == 4;
        const matrixC4x4<double> frame = RowMatrix(RandomRigid(random, false));
        const double bx = at(random), by = at(random);
        // The base point is placed in the pattern's own plane, so the vectors from the centre are
        // perpendicular to the normal. It need not touch the base body, which is simply carried
        // along.
        const vectorC3d<double> b{frame[12] + bx * frame[0] + by * frame[4],
                                  frame[13] + bx * frame[1] + by * frame[5],
                                  frame[14] + bx * frame[2] + by * frame[6]};
        std::string points;
        const double cx = at(random), cy = at(random);
        const int count = 2 + static_cast<int>(random() % 3);
        for (int i = 0; i < count; ++i)
            points += "POINT{" + Num(at(random)) + " " + Num(at(random)) + "} ";
        // The centre itself becomes the last point, written with the same digits as FPSKETCHROTCP,
        // so each circular case also covers the copy that is shifted without a turn.
        if (circular) points += "POINT{" + Num(cx) + " " + Num(cy) + "}";
        // The extrusion depth is 4 plus a tenth of a draw from -30 to 30, so it stays between 1
        // and 7 and never reaches zero.
        const std::string text = "PART{ITEMS{" + SeededSketch(random, "S", revolve) +
                                 " BASE{NAME{\"B\"} TYP{" + (revolve ? "ROTATE" : "EXTRUDE") +
                                 "} USED{\"S\"} PARAM{" + (revolve ? "120.0" : Num(1 + at(random) / 10 + 3)) +
                                 " 0.0 0.0}} FEATPATTERN{NAME{\"P\"} FPBASEFEAT{NAME{\"B\"} POINT3D{" +
                                 Num(b.x) + " " + Num(b.y) + " " + Num(b.z) + "}} FPSKETCH{" +
                                 MatText(frame) + " FPSKETCHPOINTS{" + points + "}" +
                                 (circular ? " FPSKETCHROTCP{" + Num(cx) + " " + Num(cy) + "}" : "") + "}}}}";
        checked += CheckPatternCopies(Find(Doc(text), "ITEMS"));
    }
    // Every case has at least two points, so fewer than 100 checked copies means that some were
    // skipped.
    EXPECT_GE(checked, 50 * 2);
}

// The two one-sided halves of a two-sided body, built from its sketch and PARAM before the pass.
std::vector<TopoDS_Shape> Halves(const m3dFeatGenC& feature) {
    // Has to run before expandCopies(), which changes the parameters read here. A missing face or
    // centre line gives an empty list, which the caller catches by asserting two halves.
    const m3dSketchC sketch = feature.getUsedSketch();
    const matrixC4x4<double> mat = sketch.getMatrix();
    const TopoDS_Face face = wq5test::LoopFace(sketch.getLoop(0), mat);
    const double extent = getParamValueNode(feature).getValue();
    if (face.IsNull()) return {};
    if (feature.isExtrude()) {
        // Each side gets the full parameter: a value of 4 makes two prisms of depth 4 and a body 8
        // deep. The prisms meet only in the sketch face, as SymmetricDifference() requires.
        const gp_Vec n(mat[8] * extent, mat[9] * extent, mat[10] * extent);
        return {BRepPrimAPI_MakePrism(face, n).Shape(), BRepPrimAPI_MakePrism(face, -n).Shape()};
    }
    vectorC3d<double> a, b;
    if (!sketch.getCenterLineEnds3d(a, b)) return {};
    const gp_Ax1 axis(Pnt(a), gp_Dir(b.x - a.x, b.y - a.y, b.z - a.z));
    const double angle = extent * M_PI / 180.0;
    // Both senses are built, so it does not matter which end of the centre line comes first. The
    // two halves stay free of overlap as long as the angle is at most 180 degrees.
    return {BRepPrimAPI_MakeRevol(face, axis, angle).Shape(),
            BRepPrimAPI_MakeRevol(face, axis, -angle).Shape()};
}

TEST_F(OcctPartPassesTest, TwoSidedBodiesEncloseTheirHalves) {
    std::vector<metaTreePtrT> parts{Load(kPrepare)};
    std::mt19937_64 random(19115);
    // With at most 170 degrees to each side, the whole body spans up to 340 degrees and its halves
    // do not run into each other.
    std::uniform_real_distribution<double> depth(0.5, 9), angle(10, 170);
    for (int n = 0; n < 20; ++n) {
        const bool revolve = n % 2 == 1;
        // Every third one shares its sketch with a one-sided body, so the pass moves a copy.
        const std::string other =
            n % 3 == 0 ? std::string(" BASE{NAME{\"O\"} TYP{EXTRUDE} USED{\"S\"} PARAM{1.0 0.0 0.0}}") : "";
        parts.push_back(Doc("PART{ITEMS{" + SeededSketch(random, "S", revolve) + " BASE{NAME{\"B\"} TYP{" +
                            (revolve ? "ROTATE" : "EXTRUDE") + "} USED{\"S\"} PARAM{" +
                            Num(revolve ? angle(random) : depth(random)) + " 0.0 1.0}}" + other + "}}"));
    }
    int checked = 0;
    for (metaTreePtrT part : parts) {
        // The two-sided undrafted bodies of the part and of its tool documents.
        std::vector<std::pair<metaTreePtrT, std::vector<TopoDS_Shape>>> bodies;
        std::vector<metaTreePtrT> lists{Find(part, "ITEMS")};
        for (metaTreePtrT tool : Children(Find(part, "TOOLDOCS")))
            lists.push_back(Find(Find(tool, "PART"), "ITEMS"));
        for (metaTreePtrT items : lists)
            for (metaTreePtrT child : Children(items)) {
                const m3dFeatGenC feature(child, 0);
                if (!(feature.isExtrude() || feature.isRotate()) || getParamMode(feature) != 2) continue;
                if (feature.hasDraftAngle() && feature.getDraftAngle() != 0.0) continue;
                // The halves are built now, while the sketch and PARAM still describe the
                // two-sided body. The node is kept to find the same feature again after the pass.
                bodies.push_back({child, Halves(feature)});
                // Stops the test here, since the comparison below indexes both halves.
                ASSERT_EQ(bodies.back().second.size(), 2u) << NameOf(child);
            }
        m3dDocumentC(part, 0).expandCopies(true);
        for (const auto& [node, halves] : bodies) {
            SCOPED_TRACE(NameOf(node));
            const m3dFeatGenC feature(node, 0);
            // Without this check a body that the pass left two-sided could still match the
            // volumes.
            EXPECT_NE(getParamMode(feature), 2);
            const TopoDS_Shape after = wq5test::BodySolid(feature);
            ASSERT_FALSE(after.IsNull());
            const double v = Volume(halves[0]) + Volume(halves[1]);
            EXPECT_LT(SymmetricDifference(after, halves), 1e-9 * v);
            ++checked;
        }
    }
    // The plate and the tool's cut of the sample, and the twenty seeded ones.
    EXPECT_EQ(checked, 2 + 20);
}

TEST_F(OcctPartPassesTest, UnitBaseDividesEveryVolume) {
    std::vector<metaTreePtrT> parts{Load(kPrepare)};
    std::mt19937_64 random(19150);
    for (int n = 0; n < 10; ++n)
        parts.push_back(Doc("PART{PARTPREFS{UNITBASE{1.0}} ITEMS{" + SeededSketch(random, "S", n % 2 == 1) +
                            " BASE{NAME{\"B\"} TYP{" + (n % 2 ? "ROTATE" : "EXTRUDE") +
                            "} USED{\"S\"} PARAM{" + Num(n % 2 ? 75.0 : 4.5) + " 0.0 " +
                            (n % 3 ? "0.0" : "1.0") + "}}}}"));
    int checked = 0;
    for (metaTreePtrT part : parts) {
        // Every body of the items, of the drillings' histories and of the tool documents.
        std::vector<metaTreePtrT> bodies;
        std::vector<metaTreePtrT> lists{Find(part, "ITEMS")};
        for (metaTreePtrT tool : Children(Find(part, "TOOLDOCS")))
            lists.push_back(Find(Find(tool, "PART"), "ITEMS"));
        // The list grows inside the loop, so it is walked by index; iterators would be invalidated
        // by push_back. The inner loop runs over the vector returned by Children() and is not
        // affected.
        for (size_t l = 0; l < lists.size(); ++l)
            for (metaTreePtrT child : Children(lists[l])) {
                // The history of a drilling is queued as one more list, so its cut is reached in a
                // later round like any other body.
                if (metaObjectC(child, 0).hasChild("HISTORY")) lists.push_back(Find(child, "HISTORY"));
                const m3dFeatGenC feature(child, 0);
                if (feature.isExtrude() || feature.isRotate()) bodies.push_back(child);
            }
        // Runs parallel to bodies: before[i] belongs to bodies[i], so both must keep their order
        // until the comparison.
        std::vector<double> before;
        for (metaTreePtrT body : bodies) {
            const TopoDS_Shape solid = wq5test::BodySolid(m3dFeatGenC(body, 0));
            ASSERT_FALSE(solid.IsNull()) << NameOf(body);
            before.push_back(Volume(solid));
        }
        m3dDocumentC(part, 0).setUnitBase(25.4, true);
        for (size_t i = 0; i < bodies.size(); ++i) {
            SCOPED_TRACE(NameOf(bodies[i]));
            const double after = Volume(wq5test::BodySolid(m3dFeatGenC(bodies[i], 0)));
            // Every length shrinks by 25.4, so a volume of 16387.064 becomes 1. The angles of
            // revolutions must stay as they are; dividing them too would make the volume of those
            // bodies too small.
            const double expected = before[i] / (25.4 * 25.4 * 25.4);
            // No boolean operation is involved here, so the bound can be tighter than in the tests
            // that intersect solids.
            EXPECT_LT(std::fabs(after - expected), 1e-12 * expected);
            ++checked;
        }
    }
    // Plate, boss, the hole's cut, the tool's cut and the ten seeded bodies.
    EXPECT_EQ(checked, 4 + 10);
}

// Distinct faces of the file as Open CASCADE reads it; -1 when it cannot.
int FaceCount(const std::filesystem::path& file, bool step) {
    TopoDS_Shape shape;
    if (step) {
        STEPControl_Reader reader;
        if (reader.ReadFile(file.string().c_str()) != IFSelect_RetDone) return -1;
        // The roots have to be transferred before OneShape() is asked for, as reading the file
        // alone builds no shapes.
        reader.TransferRoots();
        shape = reader.OneShape();
    } else {
        IGESControl_Reader reader;
        if (reader.ReadFile(file.string().c_str()) != IFSelect_RetDone) return -1;
        reader.TransferRoots();
        shape = reader.OneShape();
    }
    // The map holds a face once even if several solids share it, so the count does not depend on
    // how often it is used.
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    return faces.Extent();
}

TEST_F(OcctPartPassesTest, RealFilesSurviveThePartsOperations) {
    const std::filesystem::path data = "/usr/share/opencascade/data";
    const std::pair<std::filesystem::path, const char*> files[] = {{data / "iges" / "bearing.iges", "IGES"},
                                                                   {data / "iges" / "hammer.iges", "IGES"},
                                                                   {data / "step" / "linkrods.step", "STEP"}};
    for (const auto& [file, format] : files)
        if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " is missing: occt-misc installs it";
    wq5test::TempDir dir;
    std::mt19937_64 random(18152);
    for (const auto& [file, format] : files) {
        SCOPED_TRACE(file.filename().string());
        const bool step = std::string(format) == "STEP";
        const int faces = FaceCount(file, step);
        // Rejects both a file that cannot be read (-1) and one without faces; either would make
        // the final comparison meaningless.
        ASSERT_GT(faces, 0);
        metaTreePtrT part =
            Doc("PART{PARTPREFS{UNITBASE{1.0}} ITEMS{" + SeededSketch(random, "S", false) +
                " BASE{NAME{\"B\"} TYP{EXTRUDE} USED{\"S\"} PARAM{2.0 0.0 0.0}}} GEOMREPS{ALTFMTREP}}");
        const mGeomRepAltFormatC alt(m3dPartC(part, 0).getGeomRepresentations().at(0), 0);
        ASSERT_TRUE(alt.addContentFile(mzComStringC::fromUtf8(file.string().c_str()),
                                       mzComStringC::fromUtf8(file.filename().string().c_str()),
                                       mzComStringC(format), mzComStringC(""), mzComStringC("")));
        // Both texts are taken before the operations. The sketch serves as the counterpart that
        // must change, the file content as the part that must not.
        const std::string content = Text(alt.contentAt(0).getNode());
        const std::string sketch = Text(Find(Find(part, "ITEMS"), "SKETCH"));

        m3dDocumentC document(part, 0);
        document.scale(1000.0);
        document.transform(RowMatrix(RandomRigid(random, false)));
        document.setUnitBase(25.4, true);
        // The operations reached the part (its sketch moved) but not the file.
        EXPECT_NE(Text(Find(Find(part, "ITEMS"), "SKETCH")), sketch);
        // Writes the changed part as text and parses it into a second tree. The content is then
        // looked up there, so the check covers writing and reading as well as the three
        // operations.
        const metaObjectC reread(metaObjectC(part, 0).toText(1, 1), 1, 1);
        ASSERT_NE(reread.getNode(), nullptr);
        const mGeomRepAltFormatC back(
            metaObjectC(metaObjectC(reread.findChild("GEOMREPS"), 0).findChild("ALTFMTREP"), 0), 0);
        // Has to hold before contentAt(0) is used below.
        ASSERT_EQ(back.contentCount(), 1);
        EXPECT_EQ(Text(back.contentAt(0).getNode()), content);

        const std::filesystem::path out = dir.path() / file.filename();
        ASSERT_EQ(back.contentAt(0).saveFile(mzComStringC::fromUtf8(out.string().c_str())), 1);
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print the contents of both files on
        // a mismatch.
        EXPECT_TRUE(wq5test::ReadFileBytes(out) == wq5test::ReadFileBytes(file)) << "saved bytes differ";
        EXPECT_EQ(FaceCount(out, step), faces);
    }
}

} // namespace

// The readers' one-time tables are never freed, and Debian's OCCT has no frame pointers, so the
// leak reports can be matched by library only.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
    // One pattern per line; a leak is dropped when any frame of its allocation stack matches. The
    // last entry is split over two literals that the compiler joins. Leaks whose stack passes
    // through none of these libraries are still reported.
    return "leak:libTKernel.so\nleak:libTKXSBase.so\nleak:libTKSTEP.so\nleak:libTKSTEPBase.so\nleak:"
           "libTKIGES.so\n";
}
#endif
