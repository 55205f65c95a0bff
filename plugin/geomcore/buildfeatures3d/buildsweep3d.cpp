// SWEEP: a ruled solid between two profile sketches, joined with the part's body by a boolean
// feature. A second sketch whose normal points against the first one's is built reflected in its
// own plane (with reverse loops), so that both profiles run the same way round; the document's
// sketch is put back as it was once its curves are built, so a second build of the same document
// reflects it again and gives the same solid.
#include "platform/nxopen/nxopen/blends.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/uf_modl.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/geomcore/buildfeatures3d/blendsweep3d.h"
#include "plugin/geomcore/buildfeatures3d/featurecontext3d.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/cdlklib/uglayer.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/meta/features/sketch/sketch.h"
#include "plugin/meta/features/sweep.h"

namespace {

using namespace buildfeatures3d;

constexpr char kTraceFile[] = "buildsweep3d";

// The reflection in the sketch's own plane: I - 2·n·nᵀ with the translation 2·(p·n)·n, in the
// model's row form (translation in the last row).
matrixC4x4<double> ReflectionInPlane(const matrixC4x4<double>& placement) {
    const double n[3] = {placement.m[8], placement.m[9], placement.m[10]};
    const double p[3] = {placement.m[12], placement.m[13], placement.m[14]};
    const double pn = p[0] * n[0] + p[1] * n[1] + p[2] * n[2];
    matrixC4x4<double> r;
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k)
            r.m[4 * i + k] = (i == k ? 1.0 : 0.0) - 2 * n[i] * n[k];
        r.m[12 + i] = 2 * pn * n[i];
    }
    return r;
}

// Builds the sketch item reflected and puts the document's sketch back afterwards, also when the
// build raises.
void BuildReflected(metaReaderC& reader, const m3dSketchC& sketch, void* data) {
    const metaObjectC original(sketch.copyNode(1), 1);
    struct Restore {
        const m3dSketchC& sketch;
        const metaObjectC& original;
        ~Restore() { sketch.copyFrom(original.getNode(), 0); }
    } restore{sketch, original};
    m3dSketchC(sketch.getNode(), 0).transform(ReflectionInPlane(sketch.getMatrix()));
    reader.exeNode(sketch.getNode(), data, 0);
}

// The curve tags of the named profile, building its sketch when it is not built yet.
pageMemC<unsigned int> Profile(metaReaderC& reader, const m3dFeatSweepC& sweep, ugPartC& part, void* data,
                               const mzComStringC& name, int index, vectorC3d<double>& referenceNormal) {
    featureLookupC lookup;
    if (!part.findBuiltSketch(name, lookup)) {
        part.reverseLoops = 0;
        const m3dSketchC sketch(sweep.getOwnerCollection().findFeature(name).getNode(), 0);
        // No item of the name: the reader's error for a null node ends the command.
        if (!sketch.getNode()) reader.exeNode(nullptr, data, 0);
        const matrixC4x4<double> placement = sketch.getMatrix();
        const vectorC3d<double> normal{placement.m[8], placement.m[9], placement.m[10]};
        if (index == 0) referenceNormal = normal;
        if (index == 1 && dot(referenceNormal, normal) < 0) {
            part.reverseLoops = 1;
            BuildReflected(reader, sketch, data);
        } else {
            reader.exeNode(sketch.getNode(), data, 0);
        }
        if (!part.findBuiltSketch(name, lookup))
            warn(TviaCadXchg::warnFailure, part, mzComStringC("Error during the creation of a sweep feature"),
                 __PRETTY_FUNCTION__, __LINE__);
    }
    return lookup.tags;
}

// Restores the part's curve optimisation when the command is left.
class OptimizeCurveScopeC {
public:
    explicit OptimizeCurveScopeC(NXOpen::Part* part) : modeling_(part->Preferences()->Modeling()) {
        remembered_ = modeling_->OptimizeCurve();
        modeling_->SetOptimizeCurve(false);
    }
    ~OptimizeCurveScopeC() { modeling_->SetOptimizeCurve(remembered_); }
    OptimizeCurveScopeC(const OptimizeCurveScopeC&) = delete;
    OptimizeCurveScopeC& operator=(const OptimizeCurveScopeC&) = delete;

private:
    NXOpen::PartModelingPreferences* modeling_;
    bool remembered_ = false;
};

void BuildRuledAndBoolean(const m3dFeatSweepC& sweep, ugPartC& part, NXOpen::Part* nx,
                          const pageMemC<unsigned int> (&sections)[2]) {
    OptimizeCurveScopeC optimize(nx);
    const double tolerance = nx->Preferences()->Modeling()->DistanceToleranceData();
    NXOpen::Features::RuledBuilder* ruled = nx->Features()->CreateRuledBuilder(nullptr);
    ruled->SetShapePreserved(true);
    addCurvesToSection(sections[0], ruled->FirstSection());
    addCurvesToSection(sections[1], ruled->SecondSection());
    ruled->SetPositionTolerance(0.0004);
    for (NXOpen::Section* section :
         {ruled->FirstSection(), ruled->SecondSection(), ruled->AlignmentMethod()->AlignCurve()}) {
        section->SetDistanceTolerance(tolerance);
        section->SetChainingTolerance(0.00038);
    }
    NXOpen::Features::Feature* theRuled = ruled->CommitFeature();
    ruled->Destroy();
    part.addFeatureTag(theRuled->Tag(), sweep);
    if (part.firstBodyPending) return;

    NXOpen::Features::BooleanBuilder* boolean = nx->Features()->CreateBooleanBuilderUsingCollector(nullptr);
    boolean->SetTolerance(tolerance);
    boolean->SetTarget(
        dynamic_cast<NXOpen::Body*>(NXOpen::NXObjectManager::Get(firstSolidBodyOfPart(nx->Tag()))));
    tag_t body_obj_id = 0;
    UF_CALL(UF_MODL_ask_feat_body(theRuled->Tag(), &body_obj_id));
    NXOpen::ScCollector* tools = nx->ScCollectors()->CreateCollector();
    auto* body = dynamic_cast<NXOpen::Body*>(NXOpen::NXObjectManager::Get(body_obj_id));
    tools->ReplaceRules({nx->ScRuleFactory()->CreateRuleBodyDumb({body}, false)}, false);
    boolean->SetToolBodyCollector(tools);
    int32_t ok = 0;
    boolean->SetOperation(sweep.getSolidOp(ok) != 0 ? NXOpen::Features::Feature::BooleanTypeSubtract
                                                    : NXOpen::Features::Feature::BooleanTypeUnite);
    NXOpen::NXObject* joined = boolean->Commit();
    boolean->Destroy();
    tools->Destroy();
    part.addFeatureTag(joined->Tag(), sweep);
}

void BuildSweep(metaReaderC& reader, void* data, metaTreePtrT content) {
    ugPartC& part = partContextOf<ugPartC>(data);
    const m3dFeatSweepC sweep(commandNodeOf(content), 0);
    if (!sweep.isValid()) return;
    mDocumentCreationOptionSettingsC settings =
        getCreationOptions(metaObjectC(part.getNode(), 0)).getSettings();
    ugSaveLayerC solid(mzComStringC("solid"), settings);

    pageMemC<mzComStringC> names;
    sweep.getSketchList().getAll(names);
    if (names.count() != 2) {
        // A sweep joins exactly two profiles; without them the part would lack it unnoticed.
        warn(TviaCadXchg::warnValueReplaced, part,
             mzComStringC("Sweep '") + sweep.getNameValue() + "' names " +
                 mzComStringC::number(names.count()) + " sketches instead of two; it is not built",
             __PRETTY_FUNCTION__, __LINE__);
        return;
    }
    vectorC3d<double> referenceNormal{0, 0, 0};
    const pageMemC<unsigned int> sections[2] = {
        Profile(reader, sweep, part, data, names.at(0), 0, referenceNormal),
        Profile(reader, sweep, part, data, names.at(1), 1, referenceNormal)};

    NXOpen::Part* nx = nxPartOf(part);
    if (!nx) throw errorC(mzComStringC("There is no work part to sweep in."));
    try {
        BuildRuledAndBoolean(sweep, part, nx, sections);
    } catch (const NXOpen::NXException& e) {
        const mzComStringC failed = zTR("Sweep fehlgeschlagen");
        const mzComStringC node = sweep.getName(), reason = mzComStringC::fromUtf8(e.Message());
        warn(TviaCadXchg::warnFailure, part, failed + ": '" + node + "': " + reason, __PRETTY_FUNCTION__,
             __LINE__);
        fail(nx, failed, node, reason, __FILE__, __LINE__);
    }
    part.firstBodyPending = 0;
}

} // namespace

void meta3dComFeatSweepC::execute(metaReaderC& reader, metaTreePtrT node, void* data) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "execute(reader,node,data)"};
    traceRoutine(site, [&] { BuildSweep(reader, data, node); });
}
