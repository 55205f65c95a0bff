// The document: its files and model definitions; script documents answer "cadDocumentC".
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/model_forwarding.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

#define TVIA_CAD_SELF cadDocumentC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kDocumentRows[] = {
#include "plugin/proxy/bindings/members/cadDocument.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kDocumentTable, kDocumentRows);

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadDocumentC, kDocumentTable.data());

template <> ProxyPtrT<cadDocumentC> dispatchToProxy<cadDocumentC>(const mzIDispatchC& object) {
    return typedToProxy<cadDocumentC, cadDocumentVBST>(object);
}

} // namespace TviaCadProxies
