// The forwarding layers of documents, model definitions, model representations, geometry
// containers and feature definitions. Operations that hand a converted proxy back as a declared
// kind check the kind: an object of another kind raises "Unknown Dispatch Type".
#pragma once

#include "plugin/TviaCadXchg/bindings/geometry_forwarding.h"

namespace TviaCadProxies {

// The conversion of a type-checked kind: a native proxy of the kind as itself; a script object
// whose "GetObjectType" answers the kind's name wrapped anew; any other answer raises
// "Unknown Dispatch Type".
template <class T, template <class> class Wrapper> ProxyPtrT<T> typedToProxy(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<T>();
    if (T* native = nativeProxy<T>(object.get())) return ProxyPtrT<T>(native);
    if (queryTypeAnswer(object, "GetObjectType") != T::className())
        throw cadExceptionC(mzComStringC(kUnknownDispatchType));
    return ProxyPtrT<T>(new Wrapper<T>(object));
}

// A script answer converted by the general object conversion and handed back as the kind.
template <class K> ProxyPtrT<K> answerAsKind(const mzComVariantC& answer) {
    return requireKind<K>(variantToProxy<cadObjectC>(answer));
}

template <class T> class cadDocumentVBST : public cadObjectVBST<T> {
public:
    using cadObjectVBST<T>::cadObjectVBST;
    TVIA_CAD_FORWARD_TEXT(GetObjectType)
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadDocument.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
};

// The object level's constant "cadObjectC" stays the wrapper's type answer.
template <class T> class cadModelDefinitionVBST : public cadObjectVBST<T> {
public:
    using cadObjectVBST<T>::cadObjectVBST;
    ProxyPtrT<cadModelRepresentationC>
    AddFamilyTableRepresentation(mzComStringC familyTableMemberName,
                                 pageMemC<ProxyPtrT<cadAttributeC>> cadAttributes,
                                 TviaComApi::DictionaryObj values) override {
        mzComVariantArrayC attributes;
        attributes.resize(static_cast<int32_t>(cadAttributes.size()));
        for (int64_t i = 0; i < cadAttributes.size(); ++i)
            attributes[static_cast<int32_t>(i)] = proxyToVariant(cadAttributes[i]);
        return variantToProxy<cadModelRepresentationC>(
            forwardRaw(this->m_dispatch, "AddFamilyTableRepresentation", familyTableMemberName, attributes,
                       values.dispatch()));
    }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadModelDefinition.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
};

template <class T> class cadModelRepresentationVBST : public cadObjectVBST<T> {
public:
    using cadObjectVBST<T>::cadObjectVBST;
    TVIA_CAD_FORWARD_TEXT(GetObjectType)
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadModelRepresentation.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
    ProxyPtrT<cadFeatureDefinitionC> GetFeatureByName(mzComStringC name) override {
        return answerAsKind<cadFeatureDefinitionC>(forwardRaw(this->m_dispatch, "GetFeatureByName", name));
    }
    ProxyPtrT<cadCsysFeatureDefinitionC> CreateAbsoluteCsys(mzComStringC name,
                                                            matrixC4x4<double> position) override {
        return variantToProxy<cadCsysFeatureDefinitionC>(
            forwardRaw(this->m_dispatch, "CreateAbsoluteCsys", name, matrixToVariant(position)));
    }
    ProxyPtrT<cadPlaneFeatureDefinitionC> CreateAbsolutePlane(mzComStringC name,
                                                              matrixC4x4<double> position) override {
        return answerAsKind<cadPlaneFeatureDefinitionC>(
            forwardRaw(this->m_dispatch, "CreateAbsolutePlane", name, matrixToVariant(position)));
    }
    ProxyPtrT<cadAxisFeatureDefinitionC> CreateAbsoluteAxis(mzComStringC name, vectorC3d<double> pPoint,
                                                            vectorC3d<double> pDirection) override {
        return answerAsKind<cadAxisFeatureDefinitionC>(forwardRaw(this->m_dispatch, "CreateAbsoluteAxis",
                                                                  name, vectorToVariant(pPoint),
                                                                  vectorToVariant(pDirection)));
    }
    ProxyPtrT<cadPlaneFeatureDefinitionC> CreateCsysOffsetPlane(mzComStringC name,
                                                                ProxyPtrT<cadCsysFeatureDefinitionC> csys,
                                                                int32_t axisNr, double offset) override {
        return answerAsKind<cadPlaneFeatureDefinitionC>(
            forwardRaw(this->m_dispatch, "CreateCsysOffsetPlane", name, csys, axisNr, offset));
    }
    // Every element must be a feature definition (or empty).
    pageMemC<ProxyPtrT<cadObjectC>> CreateCsysOffsetMetaFeatures(ProxyPtrT<cadCsysFeatureDefinitionC> csys,
                                                                 mzComVariantC value) override {
        const mzComVariantArrayC array =
            forwardTyped<mzComVariantArrayC>(this->m_dispatch, "CreateCsysOffsetMetaFeatures", csys, value);
        pageMemC<ProxyPtrT<cadObjectC>> list;
        list.resize(array.count());
        for (int32_t i = 0; i < array.count(); ++i) {
            const ProxyPtrT<cadFeatureDefinitionC> feature = answerAsKind<cadFeatureDefinitionC>(array.at(i));
            list[i] = ProxyPtrT<cadObjectC>(feature.get());
        }
        return list;
    }
};

template <class T> class cadGeometryVBST : public cadObjectVBST<T> {
public:
    using cadObjectVBST<T>::cadObjectVBST;
    TVIA_CAD_FORWARD_TEXT(GetObjectType)
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadGeometry.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
};

template <class T> class cadFeatureDefinitionGeometryVBST : public cadGeometryVBST<T> {
public:
    using cadGeometryVBST<T>::cadGeometryVBST;
};

template <class T> class cadModelRepresentationGeometryVBST : public cadGeometryVBST<T> {
public:
    using cadGeometryVBST<T>::cadGeometryVBST;
};

template <class T> class cadFeatureDefinitionVBST : public cadObjectVBST<T> {
public:
    using cadObjectVBST<T>::cadObjectVBST;
    TVIA_CAD_FORWARD_TEXT(GetObjectType)
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadFeatureDefinition.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
};

template <class T> class cadAxisFeatureDefinitionVBST : public cadFeatureDefinitionVBST<T> {
public:
    using cadFeatureDefinitionVBST<T>::cadFeatureDefinitionVBST;
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadAxisFeatureDefinition.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
};

template <class T> class cadComponentFeatureDefinitionVBST : public cadFeatureDefinitionVBST<T> {
public:
    using cadFeatureDefinitionVBST<T>::cadFeatureDefinitionVBST;
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadComponentFeatureDefinition.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
};

template <class T> class cadCsysFeatureDefinitionVBST : public cadFeatureDefinitionVBST<T> {
public:
    using cadFeatureDefinitionVBST<T>::cadFeatureDefinitionVBST;
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadCsysFeatureDefinition.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
};

template <class T> class cadPlaneFeatureDefinitionVBST : public cadFeatureDefinitionVBST<T> {
public:
    using cadFeatureDefinitionVBST<T>::cadFeatureDefinitionVBST;
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadPlaneFeatureDefinition.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
};

// The feature conversions: "GetObjectType" must answer "cadFeatureDefinitionC", and a specific kind's
// "GetFeatureType" its own name.
void requireFeatureObject(const mzIDispatchC& object);
template <class T, template <class> class Wrapper>
ProxyPtrT<T> featureKindToProxy(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<T>();
    if (T* native = nativeProxy<T>(object.get())) return ProxyPtrT<T>(native);
    requireFeatureObject(object);
    if (queryTypeAnswer(object, "GetFeatureType") != T::className())
        throw cadExceptionC(mzComStringC(kUnknownFeatureType));
    return ProxyPtrT<T>(new Wrapper<T>(object));
}

} // namespace TviaCadProxies
