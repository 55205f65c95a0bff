/*
 * Measures the distances along a chain of objects the user picks in NX. measureDistanceChainStart
 * runs the selection loop and gathers the picks in picked_; measureEnd then checks their number,
 * computes one distance for each neighbouring pair and empties the chain, while measureAbort drops
 * it without a result. Both may arrive while the selection dialog is still up, so they cancel it,
 * and ended_ tells the waiting loop whether measureEnd was the cause. The limits count distances,
 * so a chain needs one object more than each limit says.
 */
#include "plugin/cadlink/measureproxy.h"

#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_disp.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_ui.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/cadlink/NXUItools.h"
#include "plugin/cadlink/seams.h"
#include "plugin/geomcore/cdlklib/ugdistance.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char kTraceFile[] = "cadlink\\measureproxy";
#define TRACE(level, message) TVIA_TRACE(kTraceFile, level, message)

// Two objects closer than this touch.
constexpr double kTouching = 0.000001;

using Mask = NXOpen::Selection::MaskTriple;

mzComStringC Resource(const char* id) {
    return TviaCadComm::translateResourceText(mzComStringC(id));
}

void Prompt(const mzComStringC& text) {
    UF_CALL(UF_UI_set_prompt(Str2NXStr(text).str().c_str()));
}

// The selection masks and the element text of a kind. Faces alone (3 and 4) take the face mask
// with the face text, so the mask and what the user is told belong together.
void KindOf(int kind, std::vector<Mask>& masks, mzComStringC& element) {
    const Mask faces(70, 2, 21), lines(70, 3, 2), circles(70, 3, 3);
    switch (kind) {
    case 0:
        masks = {faces, lines, circles};
        element = Resource("Msg_PartConn_002") + zTR(" oder ") + Resource("Msg_PartConn_001");
        break;
    case 2:
        masks = {lines, circles};
        element = Resource("Msg_PartConn_001");
        break;
    case 3:
    case 4:
        masks = {faces};
        element = Resource("Msg_PartConn_002");
        break;
    default:
        break;
    }
}

} // namespace

// The method table is null, so this descriptor offers no calls by name, unlike the one of
// myAppProxy. The null entry that ends the bases must stay last.
const proxyTypeDescriptorC* myMeasureProxyC::staticTypeInfo() {
    static const proxyTypeDescriptorC* const bases[] = {TviaCadXchg::cadMeasureProxyC::staticTypeInfo(),
                                                        nullptr};
    static const proxyTypeDescriptorC d{
        "myMeasureProxyC", &proxyCastT<myMeasureProxyC>, bases, nullptr, nullptr, 0, nullptr};
    return &d;
}

void myMeasureProxyC::cleanUp() {
    // The highlights go first, because picked_ is the only record of which objects were marked.
    // The objects belong to NX and are not deleted here.
    for (NXOpen::TaggedObject* object : picked_)
        UF_CALL(UF_DISP_set_highlight(object->Tag(), 0));
    picked_.clear();
}

unsigned int myMeasureProxyC::measureDistanceChainStart(const mzComStringC& title, int minimumCount,
                                                        int maximumCount, int kind) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "myMeasureProxyC::measureDistanceChainStart"};
    return traceRoutine(site, [&]() -> unsigned int {
        picked_.clear();
        ended_ = false;
        minimumCount_ = minimumCount;
        maximumCount_ = maximumCount;
        kind_ = kind;
        // Distances lie between objects, so n and m are object counts: limits of 1 and 3 ask for 2
        // to 4 picks. A negative limit counts as 0 and gives 1.
        const size_t n = static_cast<size_t>(std::max(0, minimumCount)) + 1;
        const size_t m = static_cast<size_t>(std::max(0, maximumCount)) + 1;
        if (UF_ASSEM_ask_work_part() == NULL_TAG) {
            Prompt(Resource("Msg_PartConn_012"));
            return 1;
        }
        std::vector<Mask> masks;
        mzComStringC element;
        KindOf(kind, masks, element);
        if (kind == 1) {
            UF_CALL(UF_UI_set_status(Str2NXStr(Resource("Msg_PartConn_009")).str().c_str()));
            return 1;
        }
        mzComStringC message;
        if (minimumCount == 1 && maximumCount == 1)
            message = Resource("Msg_PartConn_004").arg(element);
        else if (minimumCount == maximumCount)
            message = Resource("Msg_PartConn_005")
                          .arg(static_cast<int32_t>(n))
                          .arg(element)
                          .arg(int32_t{minimumCount});
        else
            message = Resource("Msg_PartConn_006")
                          .arg(static_cast<int32_t>(n))
                          .arg(static_cast<int32_t>(m))
                          .arg(element)
                          .arg(int32_t{minimumCount})
                          .arg(int32_t{maximumCount});
        for (;;) {
            NXOpen::TaggedObject* object = nullptr;
            vectorC3d<double> point;
            NXOpen::Selection::Response response = NXOpen::Selection::ResponseCancel;
            const int shown = ::selectionDialog(title, message, masks, object, point, response, 1,
                                                NXOpen::Selection::SelectionScopeWorkPart);
            if (shown == 2) response = NXOpen::Selection::ResponseCancel;
            if (object) picked_.push_back(object);
            // Back removes the newest pick, including one delivered in this same round, and the
            // loop goes on with the shorter chain. With an empty chain there is nothing to take
            // back.
            if (response == NXOpen::Selection::ResponseBack && !picked_.empty()) {
                message = Resource("Msg_PartConn_010");
                UF_CALL(UF_DISP_set_highlight(picked_.back()->Tag(), 0));
                picked_.pop_back();
            }
            if (response >= NXOpen::Selection::ResponseOk) {
                if (picked_.size() >= n) return 0;
                message = Resource("Msg_PartConn_011").arg(static_cast<int32_t>(n));
            }
            // A full chain ends the selection without a confirmation, as one more pick could not
            // be used; a cancel still drops it.
            if (picked_.size() >= m) {
                if (response == NXOpen::Selection::ResponseCancel) break;
                return 0;
            }
            if (response == NXOpen::Selection::ResponseCancel) break;
        }
        Prompt(Resource("Msg_selection_001"));
        cleanUp();
        // Reached only by a cancel. ended_ is true when measureEnd ran while the dialog was up and
        // has dealt with the picks, so this is no failure; a cancel by the user or by measureAbort
        // gives 1.
        return ended_ ? 0 : 1;
    });
}

unsigned int myMeasureProxyC::measureEnd(mzComVariantC& result) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "myMeasureProxyC::measureEnd"};
    return traceRoutine(site, [&]() -> unsigned int {
        // Set before the dialog is cancelled, so that the selection loop finds it when the cancel
        // lets it go on.
        ended_ = true;
        UF_CALL(UF_UI_cancel_uf_dialog(1));
        const size_t n = static_cast<size_t>(std::max(0, minimumCount_)) + 1;
        const size_t m = static_cast<size_t>(std::max(0, maximumCount_)) + 1;
        if (picked_.size() < n || picked_.size() > m) {
            Prompt(Resource("Msg_PartConn_007"));
            cleanUp();
            return 1;
        }
        Prompt(zTR("Berechne Längen"));
        int units = 1;
        UF_CALL(UF_PART_ask_units(UF_ASSEM_ask_work_part(), &units));
        mzComVariantArrayC distances;
        // Written as i + 1 so that an empty chain cannot wrap the unsigned size. Four picks give
        // three distances, in picking order.
        for (size_t i = 0; i + 1 < picked_.size(); ++i) {
            const tag_t from = picked_[i]->Tag(), to = picked_[i + 1]->Tag();
            int count = 0;
            tag_t* intersections = nullptr;
            if (UF_CALL(UF_MODL_intersect_objects(from, to, 0.0, &count, &intersections)) == 0 &&
                intersections)
                UF_free(intersections);
            if (count > 0) {
                cleanUp();
                Prompt(zTR("Ausgewählte Objekte dürfen sich nicht überschneiden!"));
                return 1;
            }
            double distance = calculateProjectedDistance(from, to, vectorC3d<double>{0, 0, 0});
            // A projected distance near zero does not settle the matter, so the minimum distance
            // between the two objects decides before they count as touching.
            if (distance < kTouching) {
                double closest1[3] = {}, closest2[3] = {}, accuracy = 0;
                // Cleared first, so that a call that fails without writing it leads to the
                // touching branch and not to a wrong number.
                distance = 0;
                UF_CALL(UF_MODL_ask_minimum_dist_3(2, from, to, 0, nullptr, 0, nullptr, &distance, closest1,
                                                   closest2, &accuracy));
                if (distance < kTouching) {
                    // The user sees no message; the record says why there is no result.
                    TRACE(kTraceLevelError, "measureEnd: two consecutive objects touch, no distance");
                    cleanUp();
                    return 1;
                }
            }
            // Units 2 is an inch part: 2 inches become 50.8. Metric values pass unchanged.
            if (units == 2) distance *= 25.4;
            distances.append(mzComVariantC(std::fabs(distance)));
        }
        // Assigned only once every pair has a distance; each failure above leaves the caller's
        // result untouched.
        result = mzComVariantC(distances);
        cleanUp();
        return 0;
    });
}

// Leaves ended_ alone, so a selection running underneath ends with 1, where measureEnd would let
// it end with 0.
unsigned int myMeasureProxyC::measureAbort() {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "myMeasureProxyC::measureAbort"};
    return traceRoutine(site, [&]() -> unsigned int {
        UF_CALL(UF_UI_cancel_uf_dialog(1));
        cleanUp();
        return 0;
    });
}
