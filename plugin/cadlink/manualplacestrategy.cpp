/*
 * Places a part without asking for targets: the strategy works out the part's name from the shared
 * placement manager, stores it there and hands it with the manager's document to nativePlacement,
 * whose result it returns.
 */
#include "plugin/TviaCore/trace.h"
#include "plugin/cadlink/nativePlacement.h"
#include "plugin/cadlink/nxplacementmanager.h"
#include "plugin/cadlink/placementStrategies.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/meta/m3d/document.h"

namespace PlacementStrategies {

// No targets to pick: NX's own placement takes the part, and it locks, unlocks and reports the
// finish itself.
unsigned int ManualPlaceStrategy::Execute(cadPlacementC, mzComStringC& pOutPlaceErrors) {
    static const traceSiteS site{"manualplacestrategy", __PRETTY_FUNCTION__, __LINE__,
                                 "Execute(placement, pOutPlaceErrors)", kTraceLevelInfo};
    return traceRoutine(site, [&]() -> unsigned int {
        const ProxyPtrT<nxPlacementManager> manager = nxPlacementManager::Instance();
        // Without a manager there is neither a document nor a part name, so the placement fails
        // with 1 and pOutPlaceErrors stays as it was.
        if (!manager) return 1;
        manager->m_placedPartName =
            cadlink::manualPlacedPartName(manager->GetCadPlacedDocumentFileName(),
                                          manager->GetCadPlacedModelRepresentationName(), isTCActive() != 0);
        return cadlink::nativePlacement(manager->GetM3dDocument(), manager->m_placedPartName,
                                        pOutPlaceErrors);
    });
}

} // namespace PlacementStrategies
