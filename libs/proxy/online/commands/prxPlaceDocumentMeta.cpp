// The script's meta object as a node of the meta tree, apart from the model's views.
#include "TviaCadXchg/base/TviaCadXchgConvert.h"
#include "libs/proxy/bindings/cadException.h"
#include "platform/catalog/api/application.h"
#include "platform/catalog/metatree/meta_tree_api.h"

namespace TviaCadProxies::RIVU {

metaTreePtrT placeDocumentMetaNode(const mzComVariantC& value) {
    mzComPtrT<prxMetaBaseI> meta;
    if (TviaCadXchg::variantToMetaInterface(value, meta) || !meta)
        throw cadExceptionC(-1, mzComStringC("Proxies"), mzComStringC("Unknown Dispatch Type"));
    metaTreeNodeS* node = nullptr;
    meta->getNode(&node, 0);
    return node;
}

} // namespace TviaCadProxies::RIVU
