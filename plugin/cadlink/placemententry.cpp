/*
 * Forwards the plug-in entry's placement calls to the process-wide nxPlacementManager, which is
 * looked up anew on each use and not stored here. Until initInstance has created it, the calls
 * that look it up do nothing or answer empty or false.
 */
#include "plugin/cadlink/placemententry.h"

#include "plugin/cadlink/NXUItools.h"
#include "plugin/cadlink/nxplacementmanager.h"

namespace cadlink {

void nxPlacementEntryC::initInstance() {
    (void)nxPlacementManager::InitInstance();
}

mzComPtrT<mzIDispatch> nxPlacementEntryC::instance() {
    const ProxyPtrT<nxPlacementManager> manager = nxPlacementManager::Instance();
    return mzComPtrT<mzIDispatch>(manager ? static_cast<mzIDispatch*>(manager.get()) : nullptr);
}

bool nxPlacementEntryC::isPlaceManagerOpen() {
    const ProxyPtrT<nxPlacementManager> manager = nxPlacementManager::Instance();
    return manager && manager->isPlaceManagerOpen();
}

// The manager's status is dropped, so a caller cannot learn from here that ending failed.
void nxPlacementEntryC::endPlace() {
    if (const ProxyPtrT<nxPlacementManager> manager = nxPlacementManager::Instance())
        (void)manager->EndPlace();
}

void nxPlacementEntryC::deinitialize() {
    if (const ProxyPtrT<nxPlacementManager> manager = nxPlacementManager::Instance())
        (void)manager->Deinitialize();
}

void nxPlacementEntryC::teardown() {
    nxPlacementManager::Teardown();
}

// The leading :: selects the free function of the same name; without it the method would call
// itself endlessly.
void nxPlacementEntryC::showInfoMessage(const mzComStringC& text) {
    ::showInfoMessage(text);
}

int nxPlacementEntryC::selectionDialog(const mzComStringC& title, const mzComStringC& message,
                                       std::vector<NXOpen::Selection::MaskTriple> masks,
                                       NXOpen::TaggedObject*& object, vectorC3d<double>& point,
                                       NXOpen::Selection::Response& response, int allowEmptySelection,
                                       NXOpen::Selection::SelectionScope scope) {
    // Here too :: avoids recursion. masks is this method's own copy and can be moved on; the
    // dialog's result code is returned unchanged.
    return ::selectionDialog(title, message, std::move(masks), object, point, response, allowEmptySelection,
                             scope);
}

} // namespace cadlink
