// The script's meta object as a node of the meta tree, apart from the model's views.
#include "platform/catalog/api/application.h"
#include "platform/catalog/metatree/meta_tree_api.h"
#include "plugin/TviaCadComm/base/TviaCadXchgConvert.h"
#include "plugin/TviaCadXchg/bindings/cadException.h"

namespace TviaCadProxies::RIVU {

metaTreePtrT placeDocumentMetaNode(const mzComVariantC& value) {
    // The script must be told which parameter it left out or filled wrongly.
    if (value.isEmpty())
        throw cadExceptionC(
            -1, mzComStringC("Proxies"),
            mzComStringC("PlaceDocument: the parameter \"MetaDocument\" is missing (the meta "
                         "object of the document to place, SetParameter(\"MetaDocument\", doc))"));
    mzComPtrT<prxMetaBaseI> meta;
    if (TviaCadXchg::variantToMetaInterface(value, meta) || !meta)
        throw cadExceptionC(
            -1, mzComStringC("Proxies"),
            mzComStringC("Unknown Dispatch Type: the parameter \"MetaDocument\" of PlaceDocument "
                         "is no meta object"));
    metaTreeNodeS* node = nullptr;
    meta->getNode(&node, 0);
    return node;
}

} // namespace TviaCadProxies::RIVU
