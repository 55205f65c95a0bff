/*
 * Builds the BASE and CUT items of a catalog part as NX features on a picked planar face, or on
 * the planar face beside a picked circular edge. The pick gives a face, a point and a normal, and
 * from these comes the placement frame. For each item the catalog sketch is moved into that frame,
 * drawn in NX, and extruded or revolved. Sketch and item are catalog data moved only for the time
 * of the building, so each move is paired with a step back.
 */
#include "plugin/geomcore/cdlklib/ugnegfeature.h"

#include "platform/nxopen/nxopen/base.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/uf_eval.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/cdlklib/ugdistance.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/cdlklib/uglayer.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/meta/features/body.h"
#include "plugin/meta/m3d/matrix.h"
#include "plugin/meta/m3d/part.h"

#include <cmath>

using namespace TviaCadXchg;

namespace {

constexpr char kTraceFile[] = "ugnegfeature";
constexpr int kSolidType = 70, kFaceSubtype = 2, kEdgeSubtype = 3;
constexpr int kCylindricalFace = 16, kConicalFace = 17, kToroidalFace = 19, kPlanarFace = 22;

void Warn(const mzComStringC& message, const char* function, int line) {
    displayCreationWarningI(warnSecondaryFailure, mzComStringC("Geometry engine"), message,
                            mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__, function, line);
}

double Length(const vectorC3d<double>& v) {
    return std::sqrt(dot(v, v));
}

// Puts a catalog sketch's matrix back however the item ends.
class sketchMatrixGuardC {
public:
    // Reads the matrix on construction, so the guard has to exist before the first setMatrix on
    // the sketch.
    sketchMatrixGuardC(const m3dSketchC& sketch) : sketch_(sketch), saved_(sketch.getMatrix()) {}
    ~sketchMatrixGuardC() { sketch_.setMatrix(saved_); }
    sketchMatrixGuardC(const sketchMatrixGuardC&) = delete;
    sketchMatrixGuardC& operator=(const sketchMatrixGuardC&) = delete;
    const matrixC4x4<double>& saved() const { return saved_; }

private:
    m3dSketchC sketch_;
    matrixC4x4<double> saved_;
};

// The mirror across the plane through S's origin with S's x axis as normal.
matrixC4x4<double> MirrorOf(const matrixC4x4<double>& S) {
    // Needs a unit x axis in S, since n is used without normalising.
    const double n[3] = {S.m[0], S.m[1], S.m[2]}, o[3] = {S.m[12], S.m[13], S.m[14]};
    const double on = o[0] * n[0] + o[1] * n[1] + o[2] * n[2];
    matrixC4x4<double> R;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            R.m[4 * i + j] = (i == j ? 1.0 : 0.0) - 2 * n[i] * n[j];
        R.m[4 * i + 3] = 0;
        // The translation part, twice the plane's distance from zero along n. For the origin
        // (5,0,0) and the x axis (1,0,0), on is 5 and x becomes 10 - x, so 7 goes to 3 and 5
        // stays.
        R.m[12 + i] = 2 * on * n[i];
    }
    R.m[15] = 1;
    return R;
}

} // namespace

// Answers the planar face at the edge, or 0. The point is set to the arc's centre as soon as the
// edge proves to be an arc, so it may have changed even when the answer is 0; the direction is set
// only once both faces are known.
tag_t planarFaceAtCircularEdge(tag_t edge, vectorC3d<double>& point, vectorC3d<double>& direction) {
    UF_EVAL_p_t evaluator = nullptr;
    UF_EVAL_arc_t arc{};
    const bool isArc = UF_EVAL_initialize(edge, &evaluator) == 0 && UF_EVAL_ask_arc(evaluator, &arc) == 0;
    // Freed before the result is tested, so an edge that is no arc gives its evaluator back as
    // well.
    if (evaluator) UF_EVAL_free(evaluator);
    if (!isArc) {
        Warn(mzComStringC("The picked edge is no arc; no negative feature is placed."), __PRETTY_FUNCTION__,
             __LINE__);
        return 0;
    }
    point = {arc.center[0], arc.center[1], arc.center[2]};
    uf_list_p_t faces = nullptr;
    tag_t side = 0, planar = 0;
    if (UF_CALL(UF_MODL_ask_edge_faces(edge, &faces)) == 0) {
        int count = 0;
        UF_MODL_ask_list_count(faces, &count);
        for (int i = 0; i < count; ++i) {
            tag_t face = 0;
            int type = 0;
            if (UF_MODL_ask_list_item(faces, i, &face) != 0 || UF_MODL_ask_face_type(face, &type) != 0)
                continue;
            // Only cylinders, cones and tori count as the side face; their axis point is needed
            // for the direction below.
            if (type == kCylindricalFace || type == kConicalFace || type == kToroidalFace) side = face;
            if (type == kPlanarFace) planar = face;
        }
        UF_CALL(UF_MODL_delete_list(&faces));
    }
    if (!planar) return 0;
    // Without a side face nothing says which way along the normal the features go.
    if (!side) {
        Warn(mzComStringC("No side face beside the picked edge; no negative feature is placed."),
             __PRETTY_FUNCTION__, __LINE__);
        return 0;
    }
    int type = 0, sense = 1;
    double p[3], n[3] = {0, 0, 0}, box[6], radius = 0, radData = 0;
    UF_CALL(UF_MODL_ask_face_data(planar, &type, p, n, box, &radius, &radData, &sense));
    // The planar face's normal is the first choice and stays if the side face's data cannot be
    // read or the centre lies on its axis point.
    direction = {n[0], n[1], n[2]};
    double axisPoint[3] = {0, 0, 0}, axis[3];
    if (UF_CALL(UF_MODL_ask_face_data(side, &type, axisPoint, axis, box, &radius, &radData, &sense)) != 0)
        return planar;
    // The unit vector from the axis point to the centre: along the axis, away from the side face.
    vectorC3d<double> v = point - vectorC3d<double>{axisPoint[0], axisPoint[1], axisPoint[2]};
    const double l = Length(v);
    // The second query has overwritten sense, so this is the side face's. With the axis point at
    // zero and the centre at (0,0,10), sense 1 gives (0,0,1) and -1 gives (0,0,-1).
    if (l > 0) direction = v * (sense / l);
    return planar;
}

// Answers the feature of the last item that made one, or null when the target gives no usable face
// or no item succeeded. An item that fails is passed over and the following ones are still tried.
NXOpen::Features::Feature* ugPartC::createNegFeature(unsigned int targetObject, vectorC3d<double> point) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createNegFeature(ugInsPart, targetObject, point)"};
    return traceRoutine(site, [&]() -> NXOpen::Features::Feature* {
        int objectType = 0, objectSubtype = 0;
        UF_CALL(UF_OBJ_ask_type_and_subtype(targetObject, &objectType, &objectSubtype));
        tag_t face = 0;
        // T is a point on the target: the one from the face data for a picked face, the arc's
        // centre for a picked edge. Only the datum plane of revolved items uses it.
        vectorC3d<double> T{0, 0, 0}, N{0, 0, 0};
        if (objectType == kSolidType && objectSubtype == kFaceSubtype) {
            int type = 0, sense = 0;
            double p[3], n[3], box[6], radius = 0, radData = 0;
            if (UF_MODL_ask_face_data(targetObject, &type, p, n, box, &radius, &radData, &sense) == 0 &&
                type == kPlanarFace) {
                face = targetObject;
                T = {p[0], p[1], p[2]};
                N = {n[0], n[1], n[2]};
            }
        } else if (objectType == kSolidType && objectSubtype == kEdgeSubtype) {
            face = planarFaceAtCircularEdge(targetObject, T, N);
        }
        if (!face) return nullptr;
        auto* faceObject = dynamic_cast<NXOpen::Face*>(NXOpen::NXObjectManager::Get(face));
        if (!faceObject) return nullptr;
        // Written as a negation so that a NaN length is refused too; the division by the length
        // below depends on it.
        if (!(Length(N) > 1e-12)) {
            Warn(mzComStringC("The target face gives no direction; no negative feature is placed."),
                 __PRETTY_FUNCTION__, __LINE__);
            return nullptr;
        }

        vectorC3d<double> origin, X, Y, Z;
        planeCoordinateFrame(point, N * (1 / Length(N)), 1e-8, origin, X, Y, Z);
        // The axes come from the face normal, the origin from the caller's point and not from the
        // origin the frame call gives back.
        const matrixC4x4<double> M = matrixFromRows(X, Y, Z, point);

        NXOpen::Features::Feature* last = nullptr;
        const m3dPartItemsC items = getItems();
        mDocumentCreationOptionSettingsC settings =
            getCreationOptions(metaObjectC(getNode(), 0)).getSettings();
        for (int32_t i = 0; i < items.count(); ++i) {
            const m3dFeatGenC item(items.findChildByNumber(i), 0);
            const mzComStringC tag = item.getName();
            if (tag != "BASE" && tag != "CUT") continue;
            const int booleanType = tag == "BASE" ? 1 : 2;
            const mzComStringC used = item.getUsedName();
            const bool rotate = item.isRotate();
            const m3dSketchC sketch(items.findFeature(used).getNode(), 0);
            if (!sketch.isValid()) continue;

            NXOpen::ISurface* surface = faceObject;
            matrixC4x4<double> P = M;
            if (rotate) {
                // Ends with this block, also on the continue, so the sketch below is not drawn
                // with the "plane" layer as work layer.
                ugSaveLayerC layer(mzComStringC("plane"), settings);
                NXOpen::DatumPlane* plane = createNXDatumPlane(mzComStringC(), T, X);
                if (!plane) continue;
                surface = plane;
                // A revolved profile is drawn on the datum plane with normal X, so X and Z change
                // places and X becomes the third axis.
                P = matrixFromRows(Z, Y, X, point);
            }
            pageMemC<unsigned int> tags;
            NXOpen::Features::Feature* made = nullptr;
            matrixC4x4<double> RP;
            {
                // The block ends after the feature and its centre line are built, so both see the
                // placed sketch; then the guard puts the catalog matrix back, also when an
                // exception leaves the block.
                const sketchMatrixGuardC guard(sketch);
                const matrixC4x4<double> R = MirrorOf(guard.saved());
                // The sketch's own matrix enters only through the mirror; setMatrix then replaces
                // it instead of adding to it.
                RP = matrixProduct(R, P);
                sketch.setMatrix(RP);
                NXOpen::Sketch* nxSketch =
                    nxCreateSketch(sketch, surface, reverseLoops, settings, sketchCount, tags, nullptr);
                if (nxSketch) {
                    // Once an NX sketch exists, its single tag stands for whatever tags the call
                    // collected. Without a sketch the collected tags go to the feature as they
                    // are.
                    tags = pageMemC<unsigned int>();
                    tags.push(nxSketch->Tag());
                }
                tag_t body = 0;
                // Asked again for each item, because features made by earlier items may already
                // have changed the body.
                UF_CALL(UF_MODL_ask_face_body(face, &body));
                if (body) {
                    UF_CALL_FLAG_TEXT(UF_MODL_active_part(body, 0), "UF_MODL_active_part(targetBody, 0)", 1);
                    // Has to be set before the feature is built, since the building functions
                    // receive this object.
                    targetBody = body;
                }
                if (rotate) {
                    const m3dFeatRotateC rot(item.getNode(), 0);
                    made = ugFeatureRevolve(rot, sketch, tags, this, booleanType);
                    if (made) {
                        ugSaveLayerC layer(mzComStringC("centerline"), settings);
                        featureLookupC lookup;
                        lookup.tags.push(ugActivePart);
                        lookup.feature = sketch;
                        ugCreateCenterLine(rot, lookup);
                    }
                } else {
                    made =
                        ugFeatureExtrude(m3dFeatExtrudeC(item.getNode(), 0), sketch, tags, this, booleanType);
                }
            }
            if (made) {
                last = made;
                m3dFeatGenC moved(item.getNode(), 0);
                // Moves the item to where its feature was built, for the tag and thread calls that
                // read it. The inverse of the same RP below takes it back, so code added in
                // between must not leave before that step.
                moved.transform(RP);
                ugSaveLayerC layer(mzComStringC("thread"), settings);
                addFeatureTag(made->Tag(), item);
                createNativeThread(used, item);
                moved.transform(matrixInvertRigid(RP));
            }
        }
        return last;
    });
}
