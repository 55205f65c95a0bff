// The negative members of a placed catalog document cut into the bodies they meet: each member's
// ray finds its candidates, the first candidate with a planar face at the creation point takes the
// member's hole or BASE and CUT features, and the features of one member form one group.
#include "platform/nxopen/nxopen/base.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_csys.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/cdlklib/ugcomponents.h"
#include "plugin/geomcore/cdlklib/ugdistance.h"
#include "plugin/geomcore/cdlklib/ugdrilling.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/cdlklib/ugnames.h"
#include "plugin/geomcore/cdlklib/ugnegative.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/cdlklib/ugtviaattr.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/meta/auxiliary/objnames.h"
#include "plugin/meta/m3d/drilling.h"
#include "plugin/meta/m3d/matrix.h"
#include "plugin/meta/m3d/part.h"

#include <cmath>
#include <vector>

using namespace TviaCadXchg;

namespace {

constexpr char kTraceFile[] = "ugnegparts";
constexpr int kPlanarFace = 22;
// Compared with the result of UF_OBJ_ask_status, to see whether the picked object still exists
// when a negative feature is due.
constexpr int kAlive = 3;

// The caller hands in its own function name and line, so the warning points to the place that
// raised it.
void Warn(const mzComStringC& message, const char* function, int line) {
    displayCreationWarningI(warnCreationFailed, mzComStringC("Placement"), message,
                            mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__, function, line);
}

// The transform of an occurrence in row-vector form; the identity when NX has none (reported).
matrixC4x4<double> OccurrenceTransform(tag_t occurrence) {
    double t[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    if (UF_CALL(UF_ASSEM_ask_transform_of_occ(occurrence, t)) != 0) return matrixC4x4<double>::identity();
    return occurrenceTransformToMatrix(t);
}

// A zero vector comes back unchanged, which avoids a division by zero; (0, 0, 5) has length 5 and
// gives (0, 0, 1).
vectorC3d<double> Normalised(vectorC3d<double> v) {
    const double l = length(v);
    return l > 0 ? v * (1 / l) : v;
}

// Starts from 0 so that a failed call yields 0, which the candidate loop takes as a reason to skip
// the body.
tag_t OwningPart(tag_t object) {
    tag_t part = 0;
    UF_CALL(UF_OBJ_ask_owning_part(object, &part));
    return part;
}

// Marks the end of the feature list before a member is built, so that GroupFeaturesAfter can tell
// new features from old ones. Without a work part or without features the fallback is returned.
tag_t LastFeatureOfWorkPart(tag_t fallback) {
    auto* work = dynamic_cast<NXOpen::Part*>(NXOpen::NXObjectManager::Get(UF_ASSEM_ask_work_part()));
    if (!work) return fallback;
    const std::vector<NXOpen::Features::Feature*> features = work->Features()->ToArray();
    return features.empty() ? fallback : features.back()->Tag();
}

// The features made after `last`, grouped under the document's compacted SHORTNAME when they are
// more than one.
void GroupFeaturesAfter(tag_t last, const m3dDocumentC& partDoc) {
    std::vector<tag_t> made;
    tag_t next = 0;
    // Walks on from last until the call fails or names no next feature. With last = F3 and new
    // features F4 and F5, made holds two tags and a group is formed; F4 alone stays ungrouped.
    for (tag_t at = last; UF_MODL_ask_next_feature(at, &next) == 0 && next != 0; at = next)
        made.push_back(next);
    if (made.size() > 1) addFeaturesToFeatureGroup(made, nxCompactName(getShortNameMember(partDoc)));
}

} // namespace

matrixC4x4<double> placementFromOriginAndAxis(const vectorC3d<double>& origin,
                                              vectorC3d<double>& zDirection) {
    // zDirection is a reference: the caller's vector comes back with unit length too.
    zDirection = Normalised(zDirection);
    return frameFromOriginAndNormal(origin, zDirection);
}

// Zeros are enough for members with a DRILLING in a document that is not negative, because those
// take start, direction and depth from the drilling and do not read point or direction.
int createNegativePartsDefault(m3dDocumentC partDoc, unsigned int insInstance) {
    return createNegativeParts(partDoc, insInstance, {0, 0, 0}, {0, 0, 0});
}

// Returns 0 when no member was left without a feature, -1 when nothing was created (also for an
// empty member list), otherwise the 1-based number of the first member left without one. If only
// the second of three fails, the result is 2. A catalog part as target or a destroyed picked
// object ends the run at once with the current member's number, and features of earlier members
// stay.
int createNegativeParts(m3dDocumentC partDoc, unsigned int insInstance, vectorC3d<double> point,
                        vectorC3d<double> direction) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createNegativeParts(partDoc, insInstance, point, direction)"};
    return traceRoutine(site, [&]() -> int {
        const m3dPartC partView(partDoc.getNode(), 0);
        const bool negative = partView.isNegativeModel();

        tag_t ownerPart = UF_ASSEM_ask_work_part();
        if (insInstance != 0) ownerPart = OwningPart(insInstance);
        pageMemC<negMemberS> members;
        matrixC4x4<double> instanceTransform;
        tag_t excludedPart = 0;
        // A negative document is its own single member, and its ray comes from point and direction
        // instead of a member matrix.
        if (negative) {
            negMemberS& only = members.push();
            only.name = partDoc.getNameValue();
            only.document = partDoc;
        } else {
            getNegativeMembers(m3dAsmC(partDoc.getNode(), 0).getMembers(), members);
            if (insInstance != 0 && UF_ASSEM_is_occurrence(insInstance))
                instanceTransform = OccurrenceTransform(insInstance);
            tag_t* children = nullptr;
            // The part of the instance's first child is barred as a target, so that the placed
            // document's own component is not cut. NX allocates the child array, so it is freed
            // here.
            if (UF_ASSEM_ask_part_occ_children(insInstance, &children) > 0)
                excludedPart = UF_ASSEM_ask_prototype_of_occ(children[0]);
            if (children) UF_free(children);
        }

        // Read before the loop, which changes the work part per candidate; this way the rays of
        // all members search the same part.
        const tag_t searchPart = UF_ASSEM_ask_work_part();
        workPartSwitchC workPart; // puts the work occurrence (or part) back on every way out
        const tag_t displayPart = UF_PART_ask_display_part();
        // Closes each member's candidate list, as the fallback when no body found along the ray
        // takes the member.
        const tag_t lastEntry =
            UF_ASSEM_is_occurrence(displayPart) ? UF_ASSEM_ask_root_part_occ(displayPart) : ownerPart;

        int result = 0, created = 0;
        double depth = 0; // carried from one member to the next
        tag_t lastFeature = 0;
        for (int64_t index = 0; index < members.count(); ++index) {
            const negMemberS& member = members[index];
            const int memberNumber = static_cast<int>(index + 1);
            ugPartC context(member.document.getNode(), 0);
            const m3dPartItemsC items = context.getItems();
            const m3dFeatGenC drillingItem = items.findItem(mzComStringC("DRILLING"));
            const bool hasDrilling = drillingItem.getNode() && drillingItem.isNamed("DRILLING");
            m3dFeatDrillingC drilling(drillingItem.getNode(), 0);

            matrixC4x4<double> memberMatrix;
            for (int i = 0; i < 16; ++i)
                memberMatrix.m[i] = member.matrix[i];
            matrixC4x4<double> W;
            vectorC3d<double> rayStart, rayDirection;
            // A drilling member brings its own ray. Matrices are in row-vector form, so the
            // member's matrix stands left and applies before the instance's.
            if (!negative && hasDrilling) {
                W = matrixProduct(memberMatrix, instanceTransform);
                rayStart = transformPoint3d(drilling.getStartPoint(), W.m);
                rayDirection = transformDirection3d(Normalised(drilling.getDirection()), W.m);
                depth = drilling.getDepth();
            } else {
                // The ray begins depth behind the point. With point (0, 0, 100), direction (0, 0,
                // -1) and depth 20 from an earlier drilling member it starts at (0, 0, 120); while
                // depth is still 0 it starts at the point itself.
                rayStart = point - direction * depth;
                rayDirection = direction;
                // The frame's Z axis looks against the ray. It needs a variable of its own because
                // placementFromOriginAndAxis writes the normalised axis back.
                vectorC3d<double> z = -direction;
                W = placementFromOriginAndAxis(rayStart, z);
                if (hasDrilling) {
                    drilling.setNameValue(member.name);
                    // The inverse first takes out the drilling's own placement, so that its frame
                    // lands on the ray frame instead of being offset by both.
                    W = matrixProduct(matrixInvertRigid(drilling.getPlacementMatrix()), W);
                }
            }

            std::vector<unsigned int> candidates =
                getAllObjOccsAlongVector(searchPart, rayStart, rayDirection, depth, 2, 1, 0);
            candidates.push_back(lastEntry);

            NXOpen::Features::Feature* feature = nullptr;
            // Ends with the first candidate that yields a feature; each continue hands the member
            // to the next one.
            for (size_t c = 0; c < candidates.size() && !feature; ++c) {
                const tag_t candidate = candidates[c];
                const bool isLast = c + 1 == candidates.size();
                tag_t body = 0, targetOccurrence = 0;
                // An occurrence is split in two: the prototype body is what gets cut, the
                // component it sits in gives the work part and the coordinates.
                if (candidate != 0 && UF_ASSEM_is_occurrence(candidate)) {
                    body = UF_ASSEM_ask_prototype_of_occ(candidate);
                    targetOccurrence = UF_ASSEM_ask_part_occurrence(candidate);
                } else {
                    body = candidate;
                    targetOccurrence = UF_ASSEM_ask_root_part_occ(UF_ASSEM_ask_work_part());
                }
                const tag_t bodyPart = OwningPart(body);
                if (bodyPart == 0 || bodyPart == excludedPart) continue;

                const tag_t target = targetOccurrence != 0 ? targetOccurrence : candidate;
                // Stops the whole run, not just this candidate.
                if (isCatalogPart(target)) {
                    Warn(TviaCadComm::translateResourceText(mzComStringC("Msg_placement_050")),
                         __PRETTY_FUNCTION__, __LINE__);
                    return memberNumber;
                }
                tag_t targetPart = bodyPart;
                matrixC4x4<double> Wt = W;
                // Setting the work occurrence first lets the next call return the component's
                // part. Wt is W in that part's coordinates: for a component shifted by (100, 0,
                // 0), a start at (130, 0, 0) becomes (30, 0, 0).
                if (UF_ASSEM_is_occurrence(target)) {
                    UF_CALL(UF_ASSEM_set_work_occurrence(target));
                    targetPart = UF_ASSEM_ask_work_part();
                    Wt = matrixProduct(W, matrixInvertRigid(OccurrenceTransform(target)));
                } else {
                    // The body's own part: a body tag can never be the work part.
                    UF_CALL(UF_ASSEM_set_work_part(bodyPart));
                }

                vectorC3d<double> creationPoint;
                if (hasDrilling) {
                    creationPoint = transformPoint3d(drilling.getStartPoint(), Wt.m);
                } else if (negative && isLast) {
                    creationPoint = point;
                } else {
                    // Depends on the work part set above, since the point is mapped from root
                    // coordinates into those of the work part.
                    double in[3] = {rayStart.x, rayStart.y, rayStart.z}, out[3] = {0, 0, 0};
                    UF_CALL(UF_CSYS_map_point(UF_CSYS_ROOT_COORDS, in, UF_CSYS_WORK_COORDS, out));
                    creationPoint = {out[0], out[1], out[2]};
                }
                // The last entry is the fallback and no body found by the ray, so no body is made
                // active and the face search below gets 0 for it.
                if (!isLast) {
                    UF_CALL(UF_MODL_active_part(body, 0));
                    context.targetBody = body;
                }
                context.ugActivePart = targetPart;

                const tag_t face =
                    queryFaceFromPart(targetPart, creationPoint, kPlanarFace, isLast ? 0 : body);
                if (face == 0) continue;
                // Must run after the work part is set and before anything is built, as it is the
                // boundary for grouping.
                lastFeature = LastFeatureOfWorkPart(lastFeature);

                int retVal = 0;
                if (hasDrilling) {
                    if (drilling.canBuildAsHole()) {
                        // The drilling is moved into the target part for the build and moved back
                        // afterwards, so that resolveIntoItems and later candidates find it in its
                        // own coordinates.
                        drilling.transform(Wt);
                        auto* targetBody = dynamic_cast<NXOpen::Body*>(NXOpen::NXObjectManager::Get(body));
                        feature = createDrilling(context, drilling, targetBody, retVal);
                        drilling.transform(matrixInvertRigid(Wt));
                        if (retVal == 2) drilling.resolveIntoItems();
                    } else {
                        drilling.resolveIntoItems();
                    }
                }
                // Looked up after the drilling step because resolveIntoItems can change what the
                // items hold.
                const bool hasCut = items.findItem(mzComStringC("CUT")).isNamed("CUT");
                const bool hasBase = items.findItem(mzComStringC("BASE")).isNamed("BASE");
                if (hasCut || hasBase || retVal == 2) {
                    tag_t targetObject = face;
                    if (negative) {
                        // A negative document is built on the picked object instead of the face
                        // found, so that object's tag must still be alive here.
                        if (UF_OBJ_ask_status(insInstance) != kAlive) {
                            Warn(mzComStringC(
                                     "Selected object was destroyed during placement of a negative feature."),
                                 __PRETTY_FUNCTION__, __LINE__);
                            return memberNumber;
                        }
                        targetObject = UF_ASSEM_is_occurrence(insInstance)
                                           ? UF_ASSEM_ask_prototype_of_occ(insInstance)
                                           : insInstance;
                    }
                    feature = context.createNegFeature(targetObject, creationPoint);
                }
            }
            if (!feature) {
                // Keeps the first failure; later members are still tried.
                if (result == 0) result = memberNumber;
                continue;
            }
            ++created;
            GroupFeaturesAfter(lastFeature, partDoc);
        }
        return created == 0 ? -1 : result;
    });
}
