// Threads: NX symbolic threads on built features, and the older thread surfaces.
#include "plugin/geomcore/cdlklib/ugthreads.h"

#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/cdlklib/uglayer.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/meta/m3d/annotationsets.h"

#include <cmath>
#include <cstring>
#include <string>

using namespace TviaCadXchg;

namespace {

constexpr char kTraceFile[] = "ugthreads";
// These are the two answers of UF_MODL_ask_face_type that buildNativeThread looks for; a face of
// any other type can only serve as a bridge to the next edge.
constexpr int kCylindricalFace = 16, kPlanarFace = 22;

mzComStringC Number(double v) {
    // Fourteen significant digits drop binary rounding noise, so 0.30000000000000004 becomes "0.3"
    // in the texts handed to NX.
    return mzComStringC::number(v, 'g', 14);
}

// Function and line come from the caller, because __LINE__ written here would name this helper for
// each warning. The file macro can stay, since the callers are in the same file.
void Warn(warnLevel level, const mzComStringC& source, const mzComStringC& message, const char* function,
          int line) {
    displayCreationWarningI(level, source, message, mzComStringC::fromUtf8(moduleTranslationDomain()),
                            __FILE__, function, line);
}

// NX's translated message for a code, at most 132 characters (cut on a character boundary).
mzComStringC TranslatedMessage(int code) {
    // NX allocates the text, so it is copied into the string first and then released with UF_free.
    // A failed lookup gives an empty string.
    char* text = nullptr;
    if (UF_get_translated_fail_message(code, &text) != 0 || !text) return mzComStringC();
    std::string s(text);
    UF_free(text);
    if (s.size() > 132) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character. If a two-byte character occupies
        // bytes 131 and 132, the cut moves from 132 to 131 and the whole character goes, not half
        // of it.
        size_t cut = 132;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
            --cut;
        s.resize(cut);
    }
    return mzComStringC::fromUtf8(s.c_str());
}

} // namespace

// Works in a fixed order: find the cylinder and start plane around the edge, check or replace the
// plane, derive the two diameters from the cylinder, then fill NX's thread record and create the
// thread. The faces must be known first because radius, length and target body are all read from
// the cylindrical face.
int buildNativeThread(unsigned int edge, vectorC3d<double> head, double& threadLength, double& threadDia,
                      double& featDia, int& isInnerThread, double& unitBase, mzComStringC threadPitch,
                      mzComStringC threadType, unsigned int activePart, int threadDirection,
                      vectorC3d<double> startPoint, mDocumentCreationOptionsC myOptions,
                      unsigned int& ugThread) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "buildNativeThread(edge,head,threadLength,threadDia,featDia,isInnerThread,"
                                 "unitBase,threadPitch,threadType,activePart,threadDirection,startPoint,"
                                 "myOptions,ugThread)"};
    return traceRoutine(site, [&]() -> int {
        tag_t cylFace = 0, startFace = 0, otherFace = 0, currentEdge = edge;
        // The first pass looks at the faces on both sides of the given edge, the second at those
        // of the edge reached across a face that did not fit. With a chamfer between plane and
        // hole, pass one finds the plane and the cone, and pass two crosses the cone and finds the
        // cylinder. Faces found in pass one are kept, as each slot is filled once.
        for (int pass = 0; pass < 2; ++pass) {
            uf_list_p_t faces = nullptr;
            UF_CALL(UF_MODL_ask_edge_faces(currentEdge, &faces));
            for (int i = 0; i < 2 && faces; ++i) {
                tag_t face = 0;
                int type = 0;
                if (UF_CALL(UF_MODL_ask_list_item(faces, i, &face)) != 0 || face == 0) continue;
                UF_CALL(UF_MODL_ask_face_type(face, &type));
                if (type == kCylindricalFace && cylFace == 0)
                    cylFace = face;
                else if (type == kPlanarFace && startFace == 0)
                    startFace = face;
                else
                    otherFace = face;
            }
            // A second plane or second cylinder also lands in otherFace, so the search can step
            // across those as well. A result of 0 means there is no further edge and ends the loop
            // below.
            if (otherFace) currentEdge = findOtherCircularEdge(currentEdge, otherFace);
            // The list belongs to the caller and a new one is fetched in each pass, so it is freed
            // before the loop can break.
            if (faces) UF_CALL(UF_MODL_delete_list(&faces));
            if ((cylFace && startFace) || currentEdge == 0) break;
        }
        if (!cylFace) return -1;

        if (startFace) {
            int type = 0, normDir = 0;
            double point[3], n[3] = {0, 0, 0}, box[6], radius = 0, radData = 0;
            UF_CALL(UF_MODL_ask_face_data(startFace, &type, point, n, box, &radius, &radData, &normDir));
            const vectorC3d<double> normal{n[0], n[1], n[2]};
            const double lengths = std::sqrt(dot(head, head)) * std::sqrt(dot(normal, normal));
            // The quotient is the absolute cosine between head and the face normal, so a normal
            // pointing either way is accepted. The tolerance of 1e-10 allows a tilt of about
            // 1.4e-5 radians. Writing the test as !(lengths > 0) also rejects a zero-length head
            // or normal before the division.
            if (!(lengths > 0) || std::fabs(1 - std::fabs(dot(head, normal)) / lengths) > 1e-10)
                startFace = 0;
        }
        bool madePlane = false;
        if (!startFace) {
            mDocumentCreationOptionSettingsC settings = myOptions.getSettings();
            // The layer object lives to the end of this block, so it covers the creation of the
            // datum plane and nothing after it.
            ugSaveLayerC layer(mzComStringC("plane"), settings);
            Warn(warnSecondaryFailure, mzComStringC("Geometry engine"),
                 mzComStringC("Planar face for thread not found, creating datum plane."), __PRETTY_FUNCTION__,
                 __LINE__);
            if (NXOpen::DatumPlane* plane = createNXDatumPlane(mzComStringC(), startPoint, head)) {
                startFace = plane->Tag();
                // Remembered so that a refused thread deletes only a plane made here and never a
                // face of the model.
                madePlane = true;
            }
        }
        // Without a start plane NX cannot place the thread.
        if (!startFace) return kThreadNoStartPlane;

        int count = 0;
        double radii[2] = {0, 0}, positions[6], params[4];
        UF_CALL(UF_MODL_ask_face_min_radii(cylFace, &count, radii, positions, params));
        double r = std::fabs(radii[0]);
        double faceLength = 0;
        tag_t lengthFace = cylFace;
        // The flag is 1 when the face length could be measured and exceeds the thread by no more
        // than 1e-4. A 20 long thread on a 20 long face gives 1, on a 30 long face 0. The &&
        // matters: faceLength is read only after the call has run.
        const int lengthFlag =
            getFaceAxialLength(lengthFace, faceLength) == 1 && faceLength - threadLength <= 1e-4;
        // A cylinder modelled at the thread diameter would make major and minor equal, so the
        // feature diameter takes its place. With threadDia 10, featDia 8.5 and a face radius of 5,
        // r becomes 4.25, which gives minor 8.5 and major 10.
        if (std::fabs(2 * r - threadDia) < 1e-8) r = featDia / 2;
        const double D = 2 * r;
        // Sorting by size serves holes and shafts alike: the cylinder supplies the minor diameter
        // when it is smaller than the thread and the major one when it is larger.
        const double minor = D > threadDia ? threadDia : D, major = D > threadDia ? D : threadDia;

        // The thread record holds bare char pointers into these strings, so they must stay alive
        // and unchanged until UF_MODL_create_symb_thread has returned.
        const std::string length = Number(threadLength).toUtf8(), form = threadType.toUtf8(),
                          majorText = Number(major).toUtf8(), minorText = Number(minor).toUtf8(),
                          pitch = threadPitch.toUtf8();
        std::string method = "Cut", angle = "60";
        UF_MODL_symb_thread_data_t thread;
        // Clearing the record first leaves members not assigned below at zero instead of
        // undefined.
        std::memset(&thread, 0, sizeof thread);
        thread.cyl_face = cylFace;
        thread.start_face = startFace;
        thread.axis_direction[0] = head.x;
        thread.axis_direction[1] = head.y;
        thread.axis_direction[2] = head.z;
        thread.include_instances = 1;
        // NX's rotation is the model's direction value plus one, so 0 becomes 1 and 1 becomes 2.
        thread.rotation = threadDirection + 1;
        thread.length_flag = lengthFlag;
        thread.tapered = 0;
        thread.num_starts = 1;
        thread.length = const_cast<char*>(length.c_str());
        thread.form = const_cast<char*>(form.c_str());
        thread.method = method.data();
        thread.callout = nullptr;
        thread.major_dia = const_cast<char*>(majorText.c_str());
        thread.minor_dia = const_cast<char*>(minorText.c_str());
        thread.tapped_dia = const_cast<char*>(minorText.c_str());
        thread.pitch = const_cast<char*>(pitch.c_str());
        thread.angle = angle.data();
        thread.internal_thread = isInnerThread == 1;

        tag_t targetBody = 0;
        UF_CALL(UF_MODL_ask_face_body(cylFace, &targetBody));
        UF_CALL_FLAG_TEXT(UF_MODL_active_part(targetBody, 0), "UF_MODL_active_part(targetBody, 0)", 1);
        // Flag 0 keeps a refusal in the trace, without the system log and listing window;
        // createNativeThread warns the user once both ends have been tried.
        const int rc = UF_CALL_FLAG_TEXT(UF_MODL_create_symb_thread(&thread, &ugThread),
                                         "UF_MODL_create_symb_thread(&thread,&ugThread)", 0);
        if (rc != 0) {
            if (madePlane) UF_CALL(UF_OBJ_delete_object(startFace));
            return rc;
        }
        return 0;
    });
}

void threadSurfacePoles(const ugThreadSurfaceS& s, double poles[72]) {
    // The nine points walk round a square about the unit circle. Even entries lie on the circle
    // with weight 1, odd ones are the square's corners with the smaller weight, and the last
    // repeats the first to close the circle.
    static const double x[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
    static const double y[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    // The weights as the thread surfaces have always had them, not the exact root of one half.
    static const double w[9] = {1, 0.70710678118655, 1, 0.70710678118655, 1, 0.70710678118655,
                                1, 0.70710678118655, 1};
    int p = 0;
    // The two heights alternate fastest, so point j at a level starts at poles[4 * (2 * j +
    // level)]. Nine points, two levels and four values fill exactly 72 entries; buildThreads
    // passes its pole counts in the matching order.
    for (int j = 0; j < 9; ++j)
        for (int level = 0; level < 2; ++level) {
            const double px = s.radius * x[j], py = s.radius * y[j], pz = level ? s.length : 0;
            // Placement holds the x, y and z axes at 0, 4 and 8 and the origin at 12, with the
            // fourth entry of each row not read. NX gets coordinates already multiplied by the
            // weight: with radius 5 and an identity placement, corner j = 1 stores about 3.5355
            // for x and y.
            for (int c = 0; c < 3; ++c)
                poles[p + c] = w[j] * (px * s.placement[c] + py * s.placement[4 + c] +
                                       pz * s.placement[8 + c] + s.placement[12 + c]);
            poles[p + 3] = w[j];
            p += 4;
        }
}

// Takes the first tag of the built feature and tries each thread annotation from its start edge,
// then from its end edge. A failed annotation gives a warning and the loop goes on. The return
// value belongs to the last annotation, and 0 also comes back when the feature was not built or
// has no annotations.
unsigned int ugPartC::createNativeThread(const mzComStringC&, const m3dFeatGenC& feature) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createNativeThread(name,feature)"};
    return traceRoutine(site, [&]() -> unsigned int {
        featureLookupC record;
        if (!findBuiltFeature(feature.getNameValue(), record) || record.tags.count() == 0 ||
            record.tags.at(0) == 0)
            return 0;
        const tag_t featureTag = record.tags.at(0);
        const m3dAnnotationSetThreadC set = feature.getThreadAnnotationSet();
        // Read without creating members in the catalog document.
        double unitBase = 0;
        if (hasChild("PARTPREFS")) {
            const metaObjectC prefs(getChild("PARTPREFS"), 0);
            if (prefs.hasChild("DESIGNUNITBASE"))
                unitBase = metaObjDoubleC(prefs.getChild("DESIGNUNITBASE"), 0).getValue();
        }
        const mDocumentCreationOptionsC options = getCreationOptions(metaObjectC(getNode(), 0));
        unsigned int result = 0;
        const int32_t n = set.isValid() ? set.count() : 0;
        for (int32_t i = 0; i < n; ++i) {
            const m3dAnnotationThreadC annotation(set.getAnnotation(i).getNode(), 0);
            const m3dAnnotationThreadSpecificationC threadSpec = annotation.getThreadSpecification();
            const vectorC3d<double> TS = threadSpec.getDiameterStartPoint(),
                                    TE = threadSpec.getDiameterEndPoint();
            const vectorC3d<double> FS = threadSpec.getFeatureDiameterStartPoint(),
                                    FE = threadSpec.getFeatureDiameterEndPoint();
            const vectorC3d<double> gap = TS - FS;
            // The value passed with each edge search is twice the distance between the thread's
            // and the feature's start points, so a gap of 0.75 gives 1.5. Both ends begin with the
            // value from the start.
            double d1 = 2 * std::sqrt(dot(gap, gap)), d2 = d1;
            tag_t e1 = findClosestEdge(featureTag, FS, d1), e2 = findClosestEdge(featureTag, FE, d2);
            // The thread's own points are tried only if neither feature point led to an edge; one
            // hit is enough to go on.
            if (e1 == 0 && e2 == 0) {
                e1 = findClosestEdge(featureTag, TS, d1);
                e2 = findClosestEdge(featureTag, TE, d2);
            }
            double length = threadSpec.getLength(), featDia = threadSpec.getFeatureDiameter(),
                   threadDia = threadSpec.getDiameter();
            // A thread wider than its feature is cut into a hole: 10 over 8.5 gives 1. Equal
            // diameters count as external.
            int inner = threadDia > featDia ? 1 : 0;
            const int direction = metaObjIntC(threadSpec.getChild("THDIR"), 0).getValue();
            const mzComStringC pitch = Number(threadSpec.getPitch());
            const mzComStringC type = metaObjStrC(annotation.getChild("THTYPE"), 0).getValue();
            // Cleared for each annotation, since the tests below read 0 as "no thread yet" and a
            // tag from the previous round would hide a failure.
            result = 0;
            int rc = 0;
            if (e1 != 0) {
                vectorC3d<double> axis = TE - TS;
                const double l = std::sqrt(dot(axis, axis));
                // Coinciding end points leave the axis at zero instead of dividing by zero.
                if (l > 0) axis = axis * (1 / l);
                rc = buildNativeThread(e1, axis, length, threadDia, featDia, inner, unitBase, pitch, type,
                                       ugActivePart, direction, TS, options, result);
            }
            // The second try starts from the other end, so the axis direction is negated and TE is
            // the point for a possible datum plane. Its rc replaces the first, and the warning
            // reports the last attempt.
            if (result == 0 && e2 != 0)
                rc = buildNativeThread(e2, -threadSpec.getAxisDirection(), length, threadDia, featDia, inner,
                                       unitBase, pitch, type, ugActivePart, direction, TE, options, result);
            if (result == 0) {
                // Only positive codes are looked up as NX messages. Negative answers, and the 0
                // that remains when no edge was found, use the fixed text.
                const mzComStringC text =
                    rc > 0 ? TranslatedMessage(rc) : mzComStringC("No cylinder face found.");
                Warn(warnCreationFailed, mzComStringC("Geometry engine; part '") + getNameValue() + "'",
                     mzComStringC("Failed to build thread on feature '") + feature.getNameValue() +
                         "': " + text,
                     __PRETTY_FUNCTION__, __LINE__);
            } else {
                addFeatureTag(result, feature);
            }
        }
        return result;
    });
}

void ugPartC::buildThreads() {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "buildThreads()"};
    traceRoutine(site, [&]() {
        for (int64_t k = 0; k < threadSurfaces.count(); ++k) {
            double poles[72];
            threadSurfacePoles(threadSurfaces.at(k), poles);
            double uKnots[4] = {0, 0, 1, 1};
            // Nine poles of order 3 need 9 + 3 = 12 knots. The doubled knots at 0.25, 0.5 and 0.75
            // split the circle into four quarter arcs; the u direction is a straight line with 2 +
            // 2 = 4 knots.
            double vKnots[12] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
            const int numUPoles = 2, numVPoles = 9, orderU = 2, orderV = 3;
            tag_t surface = 0;
            int kFix = 0, pFix = 0;
            UF_CALL_MSG(UF_MODL_create_bsurf(numUPoles, numVPoles, orderU, orderV, uKnots, vKnots, poles,
                                             &surface, &kFix, &pFix),
                        "Unable to create thread surface.");
            UF_CALL_FLAG_TEXT(
                UF_OBJ_set_font(surface, 1),
                "UF_OBJ_set_font(surface, UF_OBJ_FONT_SOLID) - \"Unable to set font of thread.\"", 1);
            UF_CALL_FLAG_TEXT(
                UF_OBJ_set_line_width(surface, 2),
                "UF_OBJ_set_line_width(surface, UF_OBJ_WIDTH_THIN) - \"Unable to set thread line "
                "width.\"",
                1);
            UF_CALL_FLAG_TEXT(UF_OBJ_set_color(surface, 6),
                              "UF_OBJ_set_color(surface, UF_OBJ_YELLOW) - \"Unable to set thread color.\"",
                              1);
        }
    });
}
