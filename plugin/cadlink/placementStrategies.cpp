/*
 * Answers the catalog dialog's questions about a strategy from constant descriptors, so that the
 * strategies differ mainly in data and override an operation only where they behave differently. A
 * shared frame turns a descriptor into translated texts, a support decision and a readiness check;
 * a second layer adds a prompt and the list of picked objects for the strategies that select in
 * NX. Answers travel through the out parameter, while the returned number is only a status with 0
 * for success. Ending a strategy drops its picks and gives back NX's dialog lock if it is held.
 */
#include "plugin/cadlink/placementStrategies.h"

#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_disp.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_ui.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/cadlink/nxplacementmanager.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"

namespace PlacementStrategies {

namespace {

constexpr char kTraceFile[] = "cadlink\\placementStrategies";
constexpr char kApplication[] = "cadlink";

// Runs an operation inside its exception-logging frame.
template <class Body> unsigned int Traced(const char* signature, int line, const char* text, Body&& body) {
    const traceSiteS site{kTraceFile, signature, line, text, kTraceLevelInfo};
    return traceRoutine(site, [&] { return static_cast<unsigned int>(body()); });
}
// A macro, so that __PRETTY_FUNCTION__ and __LINE__ name the operation using it and not this
// helper. The short operations pass (pOutResult = x, 0u), which stores the answer and yields
// status 0; longer ones pass a lambda that is called on the spot by the trailing (). It is
// variadic so that commas outside parentheses, as a lambda body may hold, do not split the
// argument.
#define TRACED(text, ...) Traced(__PRETTY_FUNCTION__, __LINE__, text, [&] { return __VA_ARGS__; })

mzComStringC Translated(const char* id) {
    return TviaCadComm::translateResourceText(mzComStringC(id));
}

// The session and its part collection are tested before Work() is called, so a missing one answers
// false instead of being dereferenced.
bool HasWorkPart() {
    NXOpen::Session* session = NXOpen::Session::GetSession();
    return session && session->Parts() && session->Parts()->Work() != nullptr;
}

// Reported only: the answer of Supports does not depend on it.
void WarnNoSolid(solidWarningE warning, int line) {
    // The enum value only selects the wording: Supports runs the same work-part test for both
    // kinds of warning.
    if (warning == solidWarningE::none) return;
    const bool target = warning == solidWarningE::targetPart;
    const char* trace = target ? "No solid geometry found in target part" : "No solids found in display part";
    const char* message = target ? "No solid geometry found in target part" : "No solid body found in part";
    if (traceAdmits(g_traceDefault, kTraceLevelInfo))
        traceWrite(g_traceDefault, kTraceLevelInfo, kTraceFile, "Supports", line, mzComStringC(trace));
    // Shown whatever the trace level is; only the trace line above depends on it.
    TviaCadXchg::displayCreationWarningI(TviaCadXchg::warnValueReplaced, mzComStringC("Geometry engine"),
                                         mzComStringC(message), mzComStringC(), kTraceFile, "Supports", line);
}

// The initialisers are positional and the first eight fields are all const char*, so two swapped
// entries would still compile. The null is the prompt, which is why this descriptor must not reach
// selectingStrategyC, whose constructor translates it.
constexpr strategyDescriptorS kManual{
    "Manual", "Msg_placement_001",  "Msg_placement_052",     "Msg_placement_049",
    nullptr,  "PL_StrategyCadIcon", "PL_StrategyCadPreview", "Manual",
    false,    solidWarningE::none};
// Shares its internal name and placement type with kNegativeOnEdge. Only negativePart separates
// the two, so for one manager state Supports offers one of them at most.
constexpr strategyDescriptorS kConstrainByCylinder{"OnEdge",
                                                   "Msg_placement_006",
                                                   "Msg_placement_007",
                                                   "Msg_placement_009",
                                                   "Msg_placement_009",
                                                   "PL_StrategyHoleIcon",
                                                   "PL_StrategyCadPreview",
                                                   "VLT_CP_PLACE_PA",
                                                   false,
                                                   solidWarningE::targetPart};
constexpr strategyDescriptorS kPointOnSurface{"OnSurface",
                                              "Msg_placement_013",
                                              "Msg_placement_002",
                                              "Msg_placement_003",
                                              "Msg_placement_023",
                                              "PL_StrategySurfacePointIcon",
                                              "PL_StrategySurfacePointPreview",
                                              "VLT_CP_PLACE_PA",
                                              false,
                                              solidWarningE::targetPart};
// The one descriptor with type VLT_CP_PLACE_TS. It has no negative counterpart, so a negative
// object placement of that type is supported by none of the six.
constexpr strategyDescriptorS kTouchSurface{
    "OnTouchSurface",          "Msg_placement_030", "Msg_placement_031",
    "Msg_placement_032",       "Msg_placement_032", "PL_StrategyTouchIcon",
    "PL_StrategyTouchPreview", "VLT_CP_PLACE_TS",   false,
    solidWarningE::displayPart};
// The true flag has two effects: Supports then asks for a negative object placement, and
// PrepareExecute asks for a solid body in the display part instead of just a work part.
constexpr strategyDescriptorS kNegativeOnEdge{"OnEdge",
                                              "Msg_placement_044",
                                              "Msg_placement_045",
                                              "Msg_placement_046",
                                              "Msg_placement_046",
                                              "PL_StrategyHoleIcon",
                                              "PL_StrategyCadPreview",
                                              "VLT_CP_PLACE_PA",
                                              true,
                                              solidWarningE::displayPart};
constexpr strategyDescriptorS kNegativePointOnSurface{"OnSurface",
                                                      "Msg_placement_041",
                                                      "Msg_placement_042",
                                                      "Msg_placement_043",
                                                      "Msg_placement_043",
                                                      "PL_StrategySurfacePointIcon",
                                                      "PL_StrategySurfacePointPreview",
                                                      "VLT_CP_PLACE_PA",
                                                      true,
                                                      solidWarningE::displayPart};

} // namespace

// The accessors return references to constants that live as long as the program.
// placementStrategyFrameC keeps such a reference and not a copy, so a descriptor passed to it must
// outlive the strategy.
const strategyDescriptorS& manualDescriptor() {
    return kManual;
}
const strategyDescriptorS& constrainByCylinderDescriptor() {
    return kConstrainByCylinder;
}
const strategyDescriptorS& pointOnSurfaceDescriptor() {
    return kPointOnSurface;
}
const strategyDescriptorS& touchSurfaceDescriptor() {
    return kTouchSurface;
}
const strategyDescriptorS& negativeOnEdgeDescriptor() {
    return kNegativeOnEdge;
}
const strategyDescriptorS& negativePointOnSurfaceDescriptor() {
    return kNegativePointOnSurface;
}

// The tags in the list are what tells which objects to unhighlight, so the loop has to run before
// the list is emptied. A second call finds an empty list and does nothing.
void clearSelection(std::vector<PointObjS>& selection) {
    for (const PointObjS& picked : selection)
        UF_DISP_set_highlight(picked.tag, 0);
    selection.clear();
}

// The text is appended, so errors already collected stay. For "OnEdge" it adds: The placement
// strategy 'OnEdge' is not available in this version.
unsigned int answerNotAvailable(const strategyDescriptorS& descriptor, mzComStringC& pOutPlaceErrors) {
    pOutPlaceErrors += mzComStringC("The placement strategy '") + descriptor.internalName +
                       "' is not available in this version.";
    return 1;
}

placementStrategyFrameC::placementStrategyFrameC(const strategyDescriptorS& descriptor)
    : descriptor_(descriptor) {
    cadKey = mzComStringC(kApplication);
    iconNameKey = mzComStringC(descriptor.iconOption);
    iconPreviewNameKey = mzComStringC(descriptor.previewOption);
}

unsigned int placementStrategyFrameC::GetName(mzComStringC& pOutResult) {
    return TRACED("GetName(pOutResult)", (pOutResult = Translated(descriptor_.name), 0u));
}

unsigned int placementStrategyFrameC::GetInternalName(mzComStringC& pOutResult) {
    return TRACED("GetInternalName(pOutResult)", (pOutResult = mzComStringC(descriptor_.internalName), 0u));
}

unsigned int placementStrategyFrameC::GetDescription(mzComStringC& pOutResult) {
    return TRACED("GetDescription(pOutResult)", [&] {
        pOutResult =
            Translated(descriptor_.descriptionFirst) + "\n" + Translated(descriptor_.descriptionSecond);
        return 0u;
    }());
}

unsigned int placementStrategyFrameC::GetDoExecuteImmediate(int& pOutResult) {
    return TRACED("GetDoExecuteImmediate(pOutResult)", (pOutResult = 1, 0u));
}

unsigned int placementStrategyFrameC::GetCanExecuteRepeated(int& pOutResult) {
    return TRACED("GetCanExecuteRepeated(pOutResult)", (pOutResult = 1, 0u));
}

// The answer starts as false and turns true only when the manager exists, the type matches and the
// negative flags agree. With type VLT_CP_PLACE_PA and a negative object placement, kNegativeOnEdge
// and kNegativePointOnSurface answer true and the other four false. The status is 0 in either
// case, so a caller has to read pOutResult.
unsigned int placementStrategyFrameC::Supports(cadPlacementC placement, bool& pOutResult) {
    return TRACED("Supports(placement, pOutResult)", [&] {
        pOutResult = false;
        const ProxyPtrT<nxPlacementManager> manager = nxPlacementManager::Instance();
        mzComStringC type;
        placement.GetType(type);
        // Comes before the type comparison, so the warning can appear even for a strategy that
        // then turns out not to fit. With solidWarningE::none the search for a solid body is
        // skipped.
        if (descriptor_.warning != solidWarningE::none && firstSolidBody(UF_ASSEM_ask_work_part()) == 0)
            WarnNoSolid(descriptor_.warning, __LINE__);
        // Without a manager there is no placed document to ask about, so nothing is offered.
        if (manager && type == mzComStringC(descriptor_.placementType))
            pOutResult = manager->IsNegativeObjectPlacement() == descriptor_.negativePart;
        return 0u;
    }());
}

// A missing body or work part is reported as false in pOutResult, not as a failing status.
unsigned int placementStrategyFrameC::PrepareExecute(bool& pOutResult) {
    return TRACED("PrepareExecute(pOutResult)", [&] {
        pOutResult =
            descriptor_.negativePart ? firstSolidBody(UF_PART_ask_display_part()) != 0 : HasWorkPart();
        return 0u;
    }());
}

unsigned int placementStrategyFrameC::EndExecute() {
    return TRACED("EndExecute()", [&] {
        // Without the lock nothing is touched, so this can run after a strategy that never locked
        // NX, or twice. The dialogs are taken down while the lock is still held, and access is
        // handed back last.
        if (UF_UI_ask_lock_status() == UF_UI_LOCK) {
            UF_UI_cancel_uf_dialog(1);
            UF_UI_dismiss_dialog_area_2();
            UF_UI_unlock_ug_access(UF_UI_FROM_CUSTOM);
        }
        return 0u;
    }());
}

// Translated once, at construction. The member is later handed by reference to createSelection,
// which may change it, so it does not necessarily hold the descriptor's prompt after a run.
selectingStrategyC::selectingStrategyC(const strategyDescriptorS& descriptor)
    : placementStrategyFrameC(descriptor) {
    m_selectionPrompt = Translated(descriptor.prompt);
}

selectingStrategyC::~selectingStrategyC() = default;

unsigned int selectingStrategyC::Execute(cadPlacementC, mzComStringC& pOutPlaceErrors) {
    return TRACED("Execute(placement, pOutPlaceErrors)", answerNotAvailable(descriptor_, pOutPlaceErrors));
}

// The picks lose their highlight first, outside the traced part, and only then does the base
// release the dialog lock.
unsigned int selectingStrategyC::EndExecute() {
    clearSelection(m_selectedObjects);
    return placementStrategyFrameC::EndExecute();
}

ManualPlaceStrategy::ManualPlaceStrategy() : placementStrategyFrameC(kManual) {}

// Unlike the frame, which always answers 1, this depends on an option whose default is "0". Only
// the exact value 1 counts: "1" with a work part gives 1, while "2", or "1" without a work part,
// gives 0.
unsigned int ManualPlaceStrategy::GetCanExecuteRepeated(int& pOutResult) {
    return TRACED("GetCanExecuteRepeated(pOutResult)", [&] {
        mzComStringC text;
        (void)TviaCadComm::getGlobalOptions(mzComStringC(kApplication))
            .getOption(mzComStringC("Placement"), mzComStringC("PL_UseSimplePlacementDialog"),
                       mzComVariantC(mzComStringC("0")))
            .toString(text);
        pOutResult = text.toInt() == 1 && UF_ASSEM_ask_work_part() != 0 ? 1 : 0;
        return 0u;
    }());
}

// True even without a work part, where the frame's version would answer false.
unsigned int ManualPlaceStrategy::PrepareExecute(bool& pOutResult) {
    return TRACED("PrepareExecute(pOutResult)", (pOutResult = true, 0u));
}

ConstrainByCylinderStrategy::ConstrainByCylinderStrategy() : selectingStrategyC(kConstrainByCylinder) {}
PointOnSurfaceStrategy::PointOnSurfaceStrategy() : selectingStrategyC(kPointOnSurface) {}
TouchSurfaceStrategy::TouchSurfaceStrategy() : selectingStrategyC(kTouchSurface) {}
NegativeOnEdgeStrategy::NegativeOnEdgeStrategy() : selectingStrategyC(kNegativeOnEdge) {}
NegativePointOnSurfaceStrategy::NegativePointOnSurfaceStrategy()
    : selectingStrategyC(kNegativePointOnSurface) {}

} // namespace PlacementStrategies
