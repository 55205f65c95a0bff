// The document: its files and model definitions; script documents answer "cadDocumentC".
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/model_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadDocumentC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadDocument.inc"
#define TVIA_CAD_CONVERSION typedToProxy<cadDocumentC, cadDocumentVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
