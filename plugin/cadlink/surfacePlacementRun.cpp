/*
 * Holds the state a surface placement shares across its locations and takes it down in a fixed
 * order. The constructor locks the catalog's dialog, open() then sets up the constraint bracket,
 * the backup and the part switch, and the strategy calls the helpers for each location. A run ends
 * through finish(), finishEmpty(), fail() or cancel(), which differ in whether they solve, what
 * they tell the manager and what they return. countPlaced() feeds the result that finish()
 * reports.
 */
#include "plugin/cadlink/surfacePlacementRun.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/cadlink/commandsupport.h"
#include "plugin/geomcore/cdlklib/ugrefset.h"
#include "plugin/geomcore/helpers.h"

#include <cmath>

namespace PlacementStrategies {

mzComStringC placementText(const char* id) {
    return TviaCadComm::translateResourceText(mzComStringC(id));
}

// The cast yields null for an object of another class, so a caller sees null both for NULL_TAG and
// for an unsuitable object.
NXOpen::NXObject* nxObjectOf(tag_t tag) {
    return tag == NULL_TAG ? nullptr : dynamic_cast<NXOpen::NXObject*>(NXOpen::NXObjectManager::Get(tag));
}

NXOpen::Assemblies::Component* nxComponentOf(tag_t tag) {
    return dynamic_cast<NXOpen::Assemblies::Component*>(nxObjectOf(tag));
}

// lock_ is built from manager_ because the parameter has already been moved from; this relies on
// manager_ being declared before lock_.
surfacePlacementRunC::surfacePlacementRunC(selectingStrategyC& strategy,
                                           ProxyPtrT<nxPlacementManager> manager, mzComStringC& errors,
                                           const char* traceFile)
    : strategy_(strategy), manager_(std::move(manager)), errors_(errors), traceFile_(traceFile),
      lock_(manager_.get()) {
    // The cue Back and Cancel left in an earlier run is not this run's.
    strategy_.m_selectionPrompt = placementText(strategy_.descriptor().prompt);
}

void surfacePlacementRunC::open(bool runMark) {
    NXOpen::Session* session = NXOpen::Session::GetSession();
    work_ = session->Parts()->Work();
    // Bracket, backup and switch are created in the reverse of the order in which close() drops
    // them. Their declaration order gives the same teardown when a run is destroyed without an end
    // call.
    bracket_.emplace(work_, runMark);
    document_ = manager_->GetM3dDocument();
    if (document_.isValid())
        settings_ = getCreationOptions(metaObjectC(document_.getNode(), 0)).getSettings();
    defaultRefSet_ = getDefaultRefSet(settings_);
    if (work_) backup_.emplace();
    switch_.emplace();
    manager_->m_createFlexibleAssemblies =
        settings_.isValid() &&
        settings_.getSetting(mzComStringC("CreateFlexibleAssemblies"), 0).getIntValue(0) == 1;
}

void surfacePlacementRunC::trace(const mzComStringC& text, const char* function, int line) const {
    if (traceAdmits(g_traceDefault, kTraceLevelInfo))
        traceWrite(g_traceDefault, kTraceLevelInfo, traceFile_, function, line, text);
}

void surfacePlacementRunC::warn(TviaCadXchg::warnLevel level, const char* source, const mzComStringC& text,
                                const char* function, int line) const {
    TviaCadXchg::displayCreationWarningI(level, mzComStringC(source), text, cadlink::moduleName(), traceFile_,
                                         function, line);
}

void surfacePlacementRunC::removeComponent(NXOpen::Assemblies::Component* component) const {
    if (!component) return;
    // If no owning assembly is found, the work part's own assembly removes the component; with
    // neither, the call does nothing.
    NXOpen::Assemblies::ComponentAssembly* owner = componentOwner(component);
    if (!owner && work_) owner = work_->ComponentAssembly();
    if (owner) owner->RemoveComponent(component);
}

NXOpen::Assemblies::Component*
surfacePlacementRunC::inWorkContext(NXOpen::Assemblies::Component* inserted) const {
    const tag_t workOccurrence = UF_ASSEM_ask_work_occurrence();
    if (workOccurrence == NULL_TAG || !inserted) return inserted;
    // Goes from the inserted occurrence to its instance, then to the occurrence of that instance
    // below the work occurrence.
    const tag_t instance = UF_ASSEM_ask_inst_of_part_occ(inserted->Tag());
    NXOpen::Assemblies::Component* seen =
        nxComponentOf(UF_ASSEM_ask_part_occ_of_inst(workOccurrence, instance));
    return seen ? seen : inserted;
}

bool surfacePlacementRunC::connectionOffset(const cadPlacementC& placement, double& offset) const {
    // A metric part reports 1 and an inch part 2, so the factor is 0 * 24.4 + 1.0 = 1.0 or 1 *
    // 24.4 + 1.0 = 25.4.
    int units = 1;
    UF_PART_ask_units(UF_ASSEM_ask_work_part(), &units);
    offset = 0;
    manager_->CalculatePartConnectionPlacementOffset(placement, (units - 1) * 24.4 + 1.0, offset);
    return std::isfinite(offset);
}

// Tolerates a run that was not opened, since empty optionals are skipped. Solve() uses the network
// of the open bracket and so has to precede its close; the model update follows the close.
void surfacePlacementRunC::close(bool solveAndUpdate) {
    if (backup_) backup_->restoreSuppression();
    if (bracket_ && bracket_->isOpen()) {
        if (solveAndUpdate) bracket_->network()->Solve();
        bracket_->close();
        if (solveAndUpdate) UF_CALL(UF_MODL_update());
    }
    // The remembered work and display part first, then the recorded states.
    switch_.reset();
    backup_.reset();
    bracket_.reset();
}

void surfacePlacementRunC::release() {
    lock_.release();
    clearSelection(strategy_.m_selectedObjects);
}

unsigned int surfacePlacementRunC::finish(bool solveAndUpdate) {
    close(solveAndUpdate);
    release();
    // Skipped locations do not count: one placed and two skipped report 1, three skipped report 0,
    // and the return value is 0 in both cases.
    manager_->NotifyPlacementFinished(placed_ > 0 ? 1 : 0);
    return 0;
}

// Does not call close(), so it fits only a run that has not been through open().
unsigned int surfacePlacementRunC::finishEmpty() {
    release();
    manager_->NotifyPlacementFinished(0);
    return 0;
}

unsigned int surfacePlacementRunC::fail() {
    close(false);
    release();
    manager_->NotifyPlacementFinished(0);
    return 1;
}

unsigned int surfacePlacementRunC::cancel() {
    close(false);
    release();
    return 0;
}

} // namespace PlacementStrategies
