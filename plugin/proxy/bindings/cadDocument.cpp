// The document: its files and model definitions; script documents answer "cadDocumentC".
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/model_forwarding.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadDocumentC
#define TVIA_CAD_MEMBERS "plugin/proxy/bindings/members/cadDocument.inc"
#define TVIA_CAD_CONVERSION typedToProxy<cadDocumentC, cadDocumentVBST>
#include "plugin/proxy/bindings/member_table.inc"

} // namespace TviaCadProxies
