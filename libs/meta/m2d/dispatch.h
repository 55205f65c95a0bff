// Inside the 2D model: the forwarding step of a dispatched operation, for bodies that compute their
// default themselves.
#pragma once

#include "libs/TviaMetaApi/metaread/metaregistry.h"

namespace m2d_detail {

// Runs call(interface) on the interface object of the class registered under L for the view's node
// tag, bound to the node for the call (and back afterwards, also on an exception). False when there
// is none or it is the view itself: the caller then gives the default.
template <class L, class F> bool forwardByTag(L& self, F&& call) {
    const metaNodeLookupS<L> found = metaLookupClassT<L>::interfaceForNode(self.getNode());
    if (!found.interface || found.interface == &self) return false;
    nodeRebindGuardC guard(*found.interface, found.node);
    call(*found.interface);
    guard.restore();
    return true;
}

} // namespace m2d_detail
