// What the plug-in entry reaches of the interactive placement: the process's placement manager
// (nxplacementmanager.h). The object the plug-in uses unless a test installs another (seams.h).
#pragma once

#include "plugin/cadlink/seams.h"

namespace cadlink {

class nxPlacementEntryC final : public placementSeamI {
public:
    // Creates and initialises the manager once; the entry keeps no reference of its own.
    void initInstance() override;
    // The manager as "iface.placement"; empty while there is none.
    mzComPtrT<mzIDispatch> instance() override;
    // False without a manager.
    bool isPlaceManagerOpen() override;
    void endPlace() override;
    void deinitialize() override;
    void teardown() override;
    // NX's information message box and object selection dialog (NXUItools.h).
    void showInfoMessage(const mzComStringC& text) override;
    int selectionDialog(const mzComStringC& title, const mzComStringC& message,
                        std::vector<NXOpen::Selection::MaskTriple> masks, NXOpen::TaggedObject*& object,
                        vectorC3d<double>& point, NXOpen::Selection::Response& response,
                        int allowEmptySelection, NXOpen::Selection::SelectionScope scope) override;
};

} // namespace cadlink
