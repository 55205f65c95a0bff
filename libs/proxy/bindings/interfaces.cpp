// The identifiers, descriptors and registrars of the interfaces whose bindings (tables, forwarding
// objects and conversions) are not built yet. An interface's binding moves its line to the
// interface's own unit with its table; until then scripts reach only its base's rows.
#include "libs/proxy/bindings/interface_definition.h"

namespace TviaCadProxies {

// The selection model.
TVIA_CAD_DEFINE_INTERFACE(cadSelectionFilterC, kNoMethodRows);
TVIA_CAD_DEFINE_INTERFACE(cadSelectionFilterCallbackC, kNoMethodRows);
TVIA_CAD_DEFINE_INTERFACE(cadSelectionWorkflowC, kNoMethodRows);
TVIA_CAD_DEFINE_INTERFACE(cadSelectionContextC, kNoMethodRows);
TVIA_CAD_DEFINE_INTERFACE(cadSelectionContextFinishedC, kNoMethodRows);
TVIA_CAD_DEFINE_INTERFACE(cadSelectionQueryC, kNoMethodRows);
TVIA_CAD_DEFINE_INTERFACE(cadSelectionQueryCallbackC, kNoMethodRows);
TVIA_CAD_DEFINE_INTERFACE(cadSelectionQueryFinishedC, kNoMethodRows);

} // namespace TviaCadProxies
