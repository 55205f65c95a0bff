// The identifiers, descriptors and registrars of the interfaces whose bindings (tables, forwarding
// objects and conversions) are not built yet. An interface's binding moves its line to the
// interface's own unit with its table; until then scripts reach only its base's rows.
#include "libs/proxy/bindings/interface_definition.h"

namespace TviaCadProxies {

// Builders, information, options, windows and the selection model.
TVIA_CAD_DEFINE_INTERFACE(cadObjectBuilderC, kNoMethodRows);
TVIA_CAD_DEFINE_INTERFACE(cadObjectFactoryC, kNoMethodRows);
TVIA_CAD_DEFINE_INTERFACE(cadWindowC, kNoMethodRows);
// The application window keeps an empty table: its rows are the window's.
TVIA_CAD_DEFINE_INTERFACE(cadApplicationWindowC, kNoMethodRows);
TVIA_CAD_DEFINE_INTERFACE(cadDocumentWindowC, kNoMethodRows);
TVIA_CAD_DEFINE_INTERFACE(cadSelectionManagerC, kNoMethodRows);
TVIA_CAD_DEFINE_INTERFACE(cadSelectionFilterC, kNoMethodRows);
TVIA_CAD_DEFINE_INTERFACE(cadSelectionFilterCallbackC, kNoMethodRows);
TVIA_CAD_DEFINE_INTERFACE(cadSelectionWorkflowC, kNoMethodRows);
TVIA_CAD_DEFINE_INTERFACE(cadSelectionContextC, kNoMethodRows);
TVIA_CAD_DEFINE_INTERFACE(cadSelectionContextFinishedC, kNoMethodRows);
TVIA_CAD_DEFINE_INTERFACE(cadSelectionQueryC, kNoMethodRows);
TVIA_CAD_DEFINE_INTERFACE(cadSelectionQueryCallbackC, kNoMethodRows);
TVIA_CAD_DEFINE_INTERFACE(cadSelectionQueryFinishedC, kNoMethodRows);

} // namespace TviaCadProxies
