// Walks shared by the entity sources: the first element of a reference list that matches, and the
// holders of a collection that list an entity.
#pragma once

#include "plugin/meta/parametric/paramdocument.h"

namespace param_detail {

inline mzComStringC StringMember(const metaObjectVirtualDataBaseC& view, const char* key, int32_t& ok) {
    return metaObjStrC(view.getChild(key), 0).getValue(ok);
}

// The first element of the holder's list, resolved in the collection, for which matches holds; a
// view without node when none. The count is read again on every pass.
template <class View, class Matches>
View FirstInList(const m3dParamEntityC& holder, const char* listKey, const char* collection,
                 Matches matches) {
    for (int32_t i = 0; i < holder.getListCount(listKey); ++i) {
        const View view(holder.resolveListElement(listKey, i, collection), 0);
        if (matches(view)) return view;
    }
    return View();
}

// The holders of a collection whose list under listKey resolves (in the target's collection) to
// the target's node, once per matching element, in document order.
template <class Holder>
pageMemC<Holder> HoldersListing(const m3dParamEntityC& target, const char* holders, const char* listKey,
                                const char* collection) {
    pageMemC<Holder> found;
    const m3dParamDocumentC document = target.getDocument();
    if (!document.getNode() || !target.getNode()) return found;
    document.findEntity(holders, [&](metaTreePtrT node) {
        const Holder holder(node, 0);
        const int32_t count = holder.getListCount(listKey);
        for (int32_t i = 0; i < count; ++i)
            if (holder.resolveListElement(listKey, i, collection) == target.getNode()) found.push(holder);
        return false;
    });
    return found;
}

} // namespace param_detail
