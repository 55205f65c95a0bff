/*
 * Builds an NX sketch, or loose curves, from a sketch node and records the tags in the part
 * context for later features. execute picks the carrier: a face hit by a ray (FaceOf), a named
 * datum plane (NamedPlane), or a new plane from the sketch's matrix when neither is found.
 * nxCreateSketch then fills part.sketchItems, which decides whether anything is recorded.
 */
#include "plugin/geomcore/build3d/buildsketch3d.h"

#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/uf_modl.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/cdlklib/uglayer.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/meta/features/sketch/sketch.h"

#include <cmath>

namespace {

constexpr char kTraceFile[] = "buildsketch3d";

// The face of the part that the ray from the face point along the normal meets first, when the
// normal is longer than NX's distance tolerance.
NXOpen::ISurface* FaceOf(const ugPartC& part, const m3dSketchOnC& on) {
    const vectorC3d<double> point = on.getFacePoint(), normal = on.getFaceNormal();
    double tolerance = 0;
    UF_CALL(UF_MODL_ask_distance_tolerance(&tolerance));
    const double length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    // A normal too short to give a direction, or one with a NaN component, ends here, and execute
    // falls back to a plane of its own.
    if (!(length > tolerance)) return nullptr;
    const std::vector<unsigned int> hits =
        getAllObjOccsAlongVector(part.ugActivePart, point, normal, tolerance, 1, 0, 1);
    if (hits.empty()) return nullptr;
    // Only the first hit is used; if it is not a face, the cast gives null.
    return dynamic_cast<NXOpen::Face*>(NXOpen::NXObjectManager::Get(hits.front()));
}

// The datum plane built for the plane item of the name; a plane that stands later in the items is
// built first.
NXOpen::ISurface* NamedPlane(metaReaderC& reader, const m3dSketchC& sketch, ugPartC& part, void* data,
                             const m3dSketchOnC& on) {
    const mzComStringC name = on.isOnPlane() ? on.getPlaneName() : mzComStringC();
    featureLookupC found;
    if (name.length() > 0 && !part.findBuiltFeature(name, found)) {
        const m3dFeatGenC plane = sketch.getOwnerCollection().findFeature(name);
        // Runs the plane's own command now, with the same part context, so that the lookup below
        // can find its result.
        reader.exeNode(plane.getNode(), data, 0);
    }
    // Looked up again because the call above may just have built the plane; found also has to hold
    // a tag before the first one is read.
    if (!part.findBuiltFeature(name, found) || found.tags.count() == 0) return nullptr;
    auto* datum = dynamic_cast<NXOpen::DatumPlane*>(NXOpen::NXObjectManager::Get(found.tags.at(0)));
    if (!datum) return nullptr;
    NXOpen::Features::Feature* feature = datum->Feature();
    // A datum plane internal to another feature is refused as carrier.
    if (feature && feature->IsInternal()) return nullptr;
    return datum;
}

} // namespace

void meta3dComSketchC::execute(metaReaderC& reader, metaTreePtrT node, void* data) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "execute(reader,node,data)"};
    traceRoutine(site, [&] {
        ugPartC& part = partContextOf<ugPartC>(data);
        const m3dSketchC sketch(commandNodeOf(node), 0);
        if (!sketch.isValid()) return;
        sketch.mergeCollinearLines();
        mDocumentCreationOptionSettingsC settings = partSettings(part);
        // Emptied first, so that the count tested after creation covers this sketch alone.
        part.sketchItems = pageMemC<unsigned int>();
        const bool useCurves = settingFlag(settings, "useCurves");
        const bool removeParameters = settingFlag(settings, "removeParameters");

        NXOpen::ISurface* planar = nullptr;
        if (!useCurves) {
            const m3dSketchOnC on = sketch.getSketchOn();
            // The two ways are exclusive: a face placement whose ray finds nothing does not try a
            // plane name, but goes to the new plane below.
            planar = on.hasFacePlacement() ? FaceOf(part, on) : NamedPlane(reader, sketch, part, data, on);
            if (!planar) {
                const matrixC4x4<double> m = sketch.getMatrix();
                ugSaveLayerC layer(mzComStringC("plane"), settings);
                // Elements 12 to 14 of the sketch matrix are the plane's origin, 8 to 10 its
                // normal.
                NXOpen::DatumPlane* own = createNXDatumPlane(mzComStringC(), {m.m[12], m.m[13], m.m[14]},
                                                             {m.m[8], m.m[9], m.m[10]});
                // Only a plane made here is listed for parameter removal; a face or named plane
                // that was found belongs to other features.
                if (own && removeParameters) part.addRemoveParamsTag(static_cast<int>(own->Tag()));
                planar = own;
            }
        }

        NXOpen::DatumAxis* axis = nullptr;
        // planar is null when curves are wanted. axis is set only if the call makes a datum axis,
        // hence the test that follows.
        NXOpen::Sketch* made = nxCreateSketch(sketch, planar, part.reverseLoops, settings, part.sketchCount,
                                              part.sketchItems, &axis);
        if (axis && removeParameters) part.addRemoveParamsTag(static_cast<int>(axis->Tag()));
        // A sketch that made no curves is no profile: the features that use it find none.
        if (part.sketchItems.count() == 0) return;
        // Without an NX sketch, each curve is recorded under the same sketch, so a lookup by
        // sketch can reach them all. With one, its single tag stands for the curves it holds.
        if (useCurves || !made) {
            for (int64_t i = 0; i < part.sketchItems.count(); ++i) {
                const unsigned int tag = part.sketchItems.at(i);
                part.addSketchTag(tag, sketch);
                if (removeParameters) part.addRemoveParamsTag(static_cast<int>(tag));
            }
        } else {
            const unsigned int tag = made->Tag();
            part.addSketchTag(tag, sketch);
            if (removeParameters) part.addRemoveParamsTag(static_cast<int>(tag));
        }
    });
}
