// The forwarding layers of the geometry: items, vertices, edges and faces, each layer over the one
// below and all over cadObjectVBST<T>. Only the concrete kinds are ever made: a bare geometry
// item, edge or face has no wrapper of its own.
#pragma once

#include "plugin/TviaCadXchg/bindings/forwarding.h"
#include "plugin/TviaCadXchg/bindings/values.h"

namespace TviaCadProxies {

// A list answer: read as an array (a conversion failure otherwise), one entry per element in the
// array's order, an element that is no object a null entry.
template <class E> pageMemC<ProxyPtrT<E>> forwardList(const mzIDispatchC& object, const char* method) {
    const mzComVariantArrayC array = forwardTyped<mzComVariantArrayC>(object, method);
    pageMemC<ProxyPtrT<E>> list;
    list.resize(array.count());
    for (int32_t i = 0; i < array.count(); ++i)
        list[i] = variantToProxy<E>(array.at(i));
    return list;
}

// A vector answer; never a conversion failure.
inline vectorC3d<double> forwardVector(const mzIDispatchC& object, const char* method) {
    return variantToVector(forwardRaw(object, method));
}
inline matrixC4x4<double> forwardMatrix(const mzIDispatchC& object, const char* method) {
    return variantToMatrix(forwardRaw(object, method));
}

template <class T> class cadGeometryItemVBST : public cadObjectVBST<T> {
public:
    using cadObjectVBST<T>::cadObjectVBST;
    TVIA_CAD_FORWARD_TEXT(GetObjectType)
};

template <class T> class cadVertexVBST : public cadGeometryItemVBST<T> {
public:
    using cadGeometryItemVBST<T>::cadGeometryItemVBST;
    TVIA_CAD_FORWARD_TEXT(GetGeometryItemType)
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadVertex.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
};

template <class T> class cadEdgeVBST : public cadGeometryItemVBST<T> {
public:
    using cadGeometryItemVBST<T>::cadGeometryItemVBST;
    TVIA_CAD_FORWARD_TEXT(GetGeometryItemType)
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadEdge.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
};

template <class T> class cadArcEdgeVBST : public cadEdgeVBST<T> {
public:
    using cadEdgeVBST<T>::cadEdgeVBST;
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadArcEdge.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
};

template <class T> class cadLineEdgeVBST : public cadEdgeVBST<T> {
public:
    using cadEdgeVBST<T>::cadEdgeVBST;
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadLineEdge.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
};

template <class T> class cadUnknownEdgeVBST : public cadEdgeVBST<T> {
public:
    using cadEdgeVBST<T>::cadEdgeVBST;
};

template <class T> class cadFaceVBST : public cadGeometryItemVBST<T> {
public:
    using cadGeometryItemVBST<T>::cadGeometryItemVBST;
    TVIA_CAD_FORWARD_TEXT(GetGeometryItemType)
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadFace.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
};

template <class T> class cadPlaneFaceVBST : public cadFaceVBST<T> {
public:
    using cadFaceVBST<T>::cadFaceVBST;
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadPlaneFace.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
};

template <class T> class cadCylinderFaceVBST : public cadFaceVBST<T> {
public:
    using cadFaceVBST<T>::cadFaceVBST;
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadCylinderFace.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
};

template <class T> class cadConeFaceVBST : public cadFaceVBST<T> {
public:
    using cadFaceVBST<T>::cadFaceVBST;
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadConeFace.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
};

template <class T> class cadUnknownFaceVBST : public cadFaceVBST<T> {
public:
    using cadFaceVBST<T>::cadFaceVBST;
};

} // namespace TviaCadProxies
