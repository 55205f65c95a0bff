// BLEND: rounds and chamfers of the edges that reference faces give. The model names no edges: each
// reference face is given by a point on it, found in the part, and turned into a selection rule.
#include "platform/nxopen/nxopen/blends.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/uf_disp.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"
#include "plugin/geomcore/buildfeatures3d/blendsweep3d.h"
#include "plugin/geomcore/buildfeatures3d/featurecontext3d.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/cdlklib/ugnames.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/meta/features/blend.h"

#include <memory>
#include <vector>

namespace {

using namespace buildfeatures3d;

// Turns one blend command of the model into an NX edge blend or chamfer. The command's selection
// is first translated, element by element, into NX selection rules. These then fill one collector,
// which is handed to either an edge blend builder or a chamfer builder. Faces are looked up in the
// part as it stands when the command runs, so the features that make them have to be built before.
// On success the new feature's tag is stored with the part; on failure the builder and collector
// are destroyed before the error is raised.
constexpr char kTraceFile[] = "buildblend3d";

// Answers null both when no face is found at the point and when the object found is not a face;
// each caller decides whether that is a warning or an error.
NXOpen::Face* FaceThrough(const ugPartC& part, const m3dBlendRefSurfaceC& reference) {
    const vectorC3d<double> point = metaObjPoint3dC(reference.getChild("POINT3D"), 0).getValue();
    const tag_t face = queryFaceFromPart(part.ugActivePart, point, -1, 0);
    return face ? dynamic_cast<NXOpen::Face*>(NXOpen::NXObjectManager::Get(face)) : nullptr;
}

// NX reads the text as an expression in the part's units.
NXOpen::NXString NumberText(double value) {
    return Str2NXStr(mzComStringC::number(value, 'g', 14));
}

// The selection rules of BLENDSEL in order; false when the command is to end without a blend (a
// warning says why). A missing face of an intersection raises.
bool SelectionRules(const ugPartC& part, NXOpen::Part* nx, const m3dFeatBlendC& blend,
                    const mzComStringC& node, std::vector<NXOpen::SelectionIntentRule*>& rules) {
    const mzComStringC failed = zTR("Blend fehlgeschlagen");
    const m3dFeatBlendSelectionC selection = blend.getSelection();
    // Each element adds one rule. When a later element ends the loop with false, the rules already
    // pushed stay in the vector, and the caller drops them unused.
    for (int32_t i = 0; i < selection.getSelectionCount(); ++i) {
        const metaObjectC element(selection.findByNumber(i), 0);
        if (element.isNamed("BLENDFACES")) {
            const m3dFeatBlendFacesC faces(element.getNode(), 0);
            // The faces of one element are gathered first and share a single rule, so one face
            // that cannot be found gives up the whole blend, not just its own edges.
            std::vector<NXOpen::Face*> found;
            for (int32_t k = 0; k < faces.elementCount(); ++k) {
                NXOpen::Face* face = FaceThrough(part, faces.element(k));
                if (!face) {
                    warn(TviaCadXchg::warnValueReplaced, part,
                         failed + " '" + node + "': Reference face could not be found", __PRETTY_FUNCTION__,
                         __LINE__);
                    return false;
                }
                found.push_back(face);
            }
            rules.push_back(nx->ScRuleFactory()->CreateRuleEdgeFace(found));
        } else if (element.isNamed("BLENDFACESINTER")) {
            const m3dFeatBlendFacesIntersectionC pair(element.getNode(), 0);
            NXOpen::Face* faces[2] = {nullptr, nullptr};
            // Both faces are required. With only one element in the pair, k = 1 finds no element,
            // stays null and is reported as the second face.
            for (int k = 0; k < 2; ++k) {
                faces[k] = pair.elementCount() > k ? FaceThrough(part, pair.element(k)) : nullptr;
                if (faces[k]) continue;
                const mzComStringC reason =
                    mzComStringC(k == 0 ? "The first" : "The second") + " reference face could not be found";
                // The display is switched on again before fail, which leaves the function by
                // raising.
                UF_CALL(UF_DISP_set_display(UF_DISP_UNSUPPRESS_DISPLAY));
                warn(TviaCadXchg::warnFailure, part, failed + " '" + node + "': " + reason,
                     __PRETTY_FUNCTION__, __LINE__);
                fail(nx, failed, node, reason, __FILE__, __LINE__);
            }
            // Each side of the intersection is a list of one face; the rule selects the edges
            // where the two sides meet.
            rules.push_back(nx->ScRuleFactory()->CreateRuleEdgeIntersect({faces[0]}, {faces[1]}));
        } else {
            warn(TviaCadXchg::warnValueReplaced, part, failed + " '" + node + "': Unknown input for feature.",
                 __PRETTY_FUNCTION__, __LINE__);
            return false;
        }
    }
    return true;
}

// The rules are made before the collector and the builder, so the early returns have neither to
// destroy.
void BuildBlend(void* data, metaTreePtrT content) {
    ugPartC& part = partContextOf<ugPartC>(data);
    const m3dFeatBlendC blend(commandNodeOf(content), 0);
    if (!blend.isValid()) return;
    NXOpen::Part* nx = nxPartOf(part);
    if (!nx) throw errorC(mzComStringC("There is no work part to blend in."));
    const mzComStringC node = blend.getName();
    std::vector<NXOpen::SelectionIntentRule*> rules;
    if (!SelectionRules(part, nx, blend, node, rules)) return;
    const bool round = blend.isRound();
    // A blend that is neither round nor chamfer ends here without a warning and without a feature.
    if (!round && !blend.isChamfer()) return;

    NXOpen::ScCollector* collector = nx->ScCollectors()->CreateCollector();
    // Declared outside the try block so that the handler can destroy whichever builder exists; it
    // is still null if creating the builder itself failed.
    NXOpen::Features::Builder* builder = nullptr;
    NXOpen::Features::Feature* made = nullptr;
    try {
        if (round) {
            auto* edgeBlend = nx->Features()->CreateEdgeBlendBuilder(nullptr);
            builder = edgeBlend;
            collector->ReplaceRules(rules, false);
            edgeBlend->AddChainset(collector, NumberText(blend.getRound().getRadius()));
            edgeBlend->SetMoveSharpEdge(true);
        } else {
            auto* chamfer = nx->Features()->CreateChamferBuilder(nullptr);
            builder = chamfer;
            const m3dFeatBlendChamferC offsets = blend.getChamfer();
            chamfer->SetFirstOffset(NumberText(offsets.getOffset1()));
            chamfer->SetSecondOffset(NumberText(offsets.getOffset2()));
            // Both offsets are always passed, also when they are equal, so a symmetric chamfer of
            // 2 by 2 takes the same path as one of 2 by 3.
            chamfer->SetOption(NXOpen::Features::ChamferBuilder::ChamferOptionTwoOffsets);
            chamfer->SetMethod(NXOpen::Features::ChamferBuilder::OffsetMethodEdgesAlongFaces);
            collector->ReplaceRules(rules, false);
            chamfer->SetSmartCollector(collector);
        }
        made = builder->CommitFeature();
        made->SetName(nxValidObjectName(blend.getNameValue()));
    } catch (const NXOpen::NXException& e) {
        // Cleaning up has to come before fail, since nothing after that call is reached.
        if (builder) builder->Destroy();
        collector->Destroy();
        const mzComStringC failed = zTR("Blend fehlgeschlagen");
        const mzComStringC reason = mzComStringC::fromUtf8(e.Message());
        UF_CALL(UF_DISP_set_display(UF_DISP_UNSUPPRESS_DISPLAY));
        warn(TviaCadXchg::warnFailure, part, failed + ": '" + node + "': " + reason, __PRETTY_FUNCTION__,
             __LINE__);
        fail(nx, failed, node, reason, __FILE__, __LINE__);
    }
    // Reached only after a successful commit; the feature outlives the builder that made it, which
    // can now go.
    part.addFeatureTag(made->Tag(), blend);
    builder->Destroy();
    collector->Destroy();
}

} // namespace

void meta3dComFeatBlendC::execute(metaReaderC&, metaTreePtrT node, void* data) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "execute(reader, node, data)"};
    traceRoutine(site, [&] { BuildBlend(data, node); });
}
