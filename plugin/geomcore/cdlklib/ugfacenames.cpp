/*
 * Names the faces and edges of a part's bodies in two independent ways. createFaceNames turns the
 * face type NX reports into a row number, which picks both the prefix and the running counter.
 * createFaceAndEdgeNames runs NameAll twice per body, first for faces and then for edges, and
 * builds the name from the newest feature behind the object. A name NX refuses stops neither loop,
 * so the remaining objects still get theirs.
 */
#include "plugin/geomcore/cdlklib/ugfacenames.h"

#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/cdlklib/ugnames.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/resources/module_resources.h"

#include <map>
#include <string>

namespace {

constexpr char kTraceFile[] = "ugfacenames";

// The prefix of a face kind and its counter's row.
int KindRow(int faceType) {
    // The cases are face types as UF_MODL_ask_face_type returns them; the result indexes kPrefixes
    // and the counters alike. Type 22 gives row 5, hence PLAN_FACE, and a type not listed here
    // falls to row 10, UNK_FACE.
    switch (faceType) {
    case 16:
        return 0;
    case 17:
        return 1;
    case 18:
        return 2;
    case 19:
        return 3;
    case 20:
        return 4;
    case 22:
        return 5;
    case 23:
        return 6;
    case 43:
        return 7;
    case 65:
        return 8;
    case 66:
        return 9;
    default:
        return 10;
    }
}
// The order must match the rows of KindRow and the length must match the counters in
// createFaceNames, so a new kind means a change in three places.
const char* const kPrefixes[11] = {"CYL_FACE",   "CON_FACE",  "SPHERE_FACE", "TOR_FACE",
                                   "SWEPT_FACE", "PLAN_FACE", "BLEND_FACE",  "PAR_FACE",
                                   "OFF_FACE",   "FOR_FACE",  "UNK_FACE"};

// The associated feature with the highest time stamp (the first of equal ones); null for none.
NXOpen::Features::Feature* Newest(const std::vector<NXOpen::Features::Feature*>& features) {
    NXOpen::Features::Feature* best = nullptr;
    for (NXOpen::Features::Feature* f : features)
        if (f && (!best || f->Timestamp() > best->Timestamp())) best = f;
    return best;
}

// Names the object, reporting a name NX refuses.
void Name(NXOpen::NXObject* object, const mzComStringC& name) {
    // SetName throws when NX does not accept the name. Catching it here keeps the exception from
    // ending the loop in NameAll.
    try {
        object->SetName(nxValidObjectName(name));
    } catch (const NXOpen::NXException& e) {
        TviaCadXchg::displayCreationWarningI(
            TviaCadXchg::warnSecondaryFailure, mzComStringC("Geometry engine"),
            mzComStringC("Failed to set name '") + name + "'. Reason: " + mzComStringC::fromUtf8(e.Message()),
            mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__, __PRETTY_FUNCTION__, __LINE__);
    }
}

// The ask function fetches the body's faces or edges as a UF list, and associated finds the
// feature behind one object, so both kinds share one loop. The caller must pass an ask, an
// associated and a suffix that belong together.
template <class Ask, class Associated>
void NameAll(NXOpen::Part* part, tag_t body, Ask ask, Associated associated, const char* suffix, bool faces) {
    // Local to the call, so numbers start at 0 again for the next body and separately for faces
    // and edges. A feature F with two faces gives F_face_0 and F_face_1, before the name is
    // cleaned.
    std::map<tag_t, unsigned> counters;
    uf_list_p_t list = nullptr;
    if (UF_CALL(ask(body, &list)) != 0) return;
    int count = 0;
    UF_MODL_ask_list_count(list, &count);
    for (int i = 0; i < count; ++i) {
        tag_t t = 0;
        if (UF_MODL_ask_list_item(list, i, &t) != 0 || t == 0) continue;
        auto* object = dynamic_cast<NXOpen::NXObject*>(NXOpen::NXObjectManager::Get(t));
        if (!object) continue;
        NXOpen::Features::Feature* feature = associated(part, object);
        if (!feature) continue;
        // The number is used up even if NX then refuses the name; the next object of the feature
        // gets the following one.
        const mzComStringC name = mzComStringC::fromUtf8(feature->GetFeatureName().GetUTF8Text()) + suffix +
                                  mzComStringC::number(static_cast<int64_t>(counters[feature->Tag()]++));
        Name(object, name);
    }
    // Both references are the same list. The two branches free it alike and differ in the spelling
    // of the argument.
    uf_list_p_t& faceList = list;
    uf_list_p_t& edgeList = list;
    if (faces)
        UF_CALL_MSG(UF_MODL_delete_list(&faceList), "Error while deleting list.");
    else
        UF_CALL_MSG(UF_MODL_delete_list(&edgeList), "Error while deleting list.");
}

} // namespace

void createFaceNames(tag_t& activePart) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "createFaceNames( activePart )"};
    traceRoutine(site, [&]() {
        // Declared outside the body loop so that the numbers run on: of two boxes, the first takes
        // PLAN_FACE0 to PLAN_FACE5 and the second PLAN_FACE6 to PLAN_FACE11.
        unsigned counters[11] = {};
        for (unsigned int body : getAllBodiesfromPart(activePart)) {
            if (body == 0) continue;
            uf_list_p_t faceList = nullptr;
            if (UF_CALL(UF_MODL_ask_body_faces(body, &faceList)) != 0) continue;
            int count = 0;
            UF_MODL_ask_list_count(faceList, &count);
            for (int i = 0; i < count; ++i) {
                tag_t face = 0;
                if (UF_MODL_ask_list_item(faceList, i, &face) != 0 || face == 0) continue;
                // If the type query fails, the value stays 0 and the face is named as UNK_FACE.
                int type = 0;
                UF_MODL_ask_face_type(face, &type);
                const int row = KindRow(type);
                const std::string name = kPrefixes[row] + std::to_string(counters[row]++);
                UF_CALL(UF_OBJ_set_name(face, name.c_str()));
            }
            UF_CALL_MSG(UF_MODL_delete_list(&faceList), "Error while deleting list.");
        }
    });
}

void createFaceAndEdgeNames(NXOpen::Part* thePart) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createFaceAndEdgeNames(thePart)"};
    traceRoutine(site, [&]() {
        if (!thePart) return;
        for (NXOpen::Body* body : thePart->Bodies()->ToArray()) {
            NameAll(
                thePart, body->Tag(), UF_MODL_ask_body_faces,
                [](NXOpen::Part* part, NXOpen::NXObject* face) {
                    return Newest(
                        part->Features()->GetAssociatedFeaturesOfFace(static_cast<NXOpen::Face*>(face)));
                },
                "_face_", true);
            NameAll(
                thePart, body->Tag(), UF_MODL_ask_body_edges,
                [](NXOpen::Part* part, NXOpen::NXObject* edge) {
                    return Newest(
                        part->Features()->GetAssociatedFeaturesOfEdge(static_cast<NXOpen::Edge*>(edge)));
                },
                "_edge_", false);
        }
    });
}
