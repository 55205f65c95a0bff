// The forwarding layers of documents, model definitions, model representations, geometry
// containers and feature definitions. Operations that hand a converted proxy back as a declared
// kind check the kind: an object of another kind raises "Unknown Dispatch Type".
#pragma once

#include "libs/proxy/bindings/geometry_forwarding.h"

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
    mzComStringC GetObjectType() override {
        return forwardTyped<mzComStringC>(this->m_dispatch, "GetObjectType");
    }
    mzComStringC GetFileName() override {
        return forwardTyped<mzComStringC>(this->m_dispatch, "GetFileName");
    }
    mzComVariantArrayC GetAuxiliaryFileNames() override {
        return forwardTyped<mzComVariantArrayC>(this->m_dispatch, "GetAuxiliaryFileNames");
    }
    ProxyPtrT<cadModelDefinitionC> GetRootModelDefinition() override {
        return variantToProxy<cadModelDefinitionC>(forwardRaw(this->m_dispatch, "GetRootModelDefinition"));
    }
    ProxyPtrT<cadModelDefinitionC> GetModelDefinitionByName(const mzComStringC& name) override {
        return variantToProxy<cadModelDefinitionC>(
            forwardRaw(this->m_dispatch, "GetModelDefinitionByName", name));
    }
    mzComVariantArrayC GetModelDefinitions() override {
        return forwardTyped<mzComVariantArrayC>(this->m_dispatch, "GetModelDefinitions");
    }
    bool IsModified() override { return forwardTyped<bool>(this->m_dispatch, "IsModified"); }
    int32_t Save() override { return forwardTyped<int32_t>(this->m_dispatch, "Save"); }
    int32_t SaveAs(const mzComStringC& name) override {
        return forwardTyped<int32_t>(this->m_dispatch, "SaveAs", name);
    }
};

// The object level's constant "cadObjectC" stays the wrapper's type answer.
template <class T> class cadModelDefinitionVBST : public cadObjectVBST<T> {
public:
    using cadObjectVBST<T>::cadObjectVBST;
    bool IsRootModel() override { return forwardTyped<bool>(this->m_dispatch, "IsRootModel"); }
    bool IsEmbedded() override { return forwardTyped<bool>(this->m_dispatch, "IsEmbedded"); }
    ProxyPtrT<cadDocumentC> GetDocument() override {
        return variantToProxy<cadDocumentC>(forwardRaw(this->m_dispatch, "GetDocument"));
    }
    int32_t GetModelType() override { return forwardTyped<int32_t>(this->m_dispatch, "GetModelType"); }
    mzComStringC GetDefaultRepresentationName() override {
        return forwardTyped<mzComStringC>(this->m_dispatch, "GetDefaultRepresentationName");
    }
    ProxyPtrT<cadModelRepresentationC> GetDefaultRepresentation() override {
        return variantToProxy<cadModelRepresentationC>(
            forwardRaw(this->m_dispatch, "GetDefaultRepresentation"));
    }
    ProxyPtrT<cadModelRepresentationC> GetRepresentationByName(mzComStringC name) override {
        return variantToProxy<cadModelRepresentationC>(
            forwardRaw(this->m_dispatch, "GetRepresentationByName", name));
    }
    mzComVariantArrayC GetRepresentations() override {
        return forwardTyped<mzComVariantArrayC>(this->m_dispatch, "GetRepresentations");
    }
    mzComVariantArrayC GetRepresentationsFiltered(mzComStringC familyTableMemberName,
                                                  mzComStringC levelOfDetailName, mzComStringC viewName,
                                                  int32_t requiredFlags, int32_t excludedFlags) override {
        return forwardTyped<mzComVariantArrayC>(this->m_dispatch, "GetRepresentationsFiltered",
                                                familyTableMemberName, levelOfDetailName, viewName,
                                                requiredFlags, excludedFlags);
    }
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
};

template <class T> class cadModelRepresentationVBST : public cadObjectVBST<T> {
public:
    using cadObjectVBST<T>::cadObjectVBST;
    mzComStringC GetObjectType() override {
        return forwardTyped<mzComStringC>(this->m_dispatch, "GetObjectType");
    }
    ProxyPtrT<cadModelDefinitionC> GetOwner() override {
        return variantToProxy<cadModelDefinitionC>(forwardRaw(this->m_dispatch, "GetOwner"));
    }
    mzComVariantArrayC GetFeatures() override {
        return forwardTyped<mzComVariantArrayC>(this->m_dispatch, "GetFeatures");
    }
    ProxyPtrT<cadFeatureDefinitionC> GetFeatureByName(mzComStringC name) override {
        return answerAsKind<cadFeatureDefinitionC>(forwardRaw(this->m_dispatch, "GetFeatureByName", name));
    }
    mzComVariantArrayC GetComponents() override {
        return forwardTyped<mzComVariantArrayC>(this->m_dispatch, "GetComponents");
    }
    mzComVariantArrayC SearchComponents(ProxyPtrT<cadSelectionC> selection,
                                        ProxyPtrT<cadModelRepresentationC> representation, int32_t value,
                                        mzIDispatchC object) override {
        return forwardTyped<mzComVariantArrayC>(this->m_dispatch, "SearchComponents", selection,
                                                representation, value, object);
    }
    mzComStringC GetFamilyTableMemberName() override {
        return forwardTyped<mzComStringC>(this->m_dispatch, "GetFamilyTableMemberName");
    }
    mzComStringC GetLevelOfDetailName() override {
        return forwardTyped<mzComStringC>(this->m_dispatch, "GetLevelOfDetailName");
    }
    mzComStringC GetViewName() override {
        return forwardTyped<mzComStringC>(this->m_dispatch, "GetViewName");
    }
    int32_t GetRepresentationType() override {
        return forwardTyped<int32_t>(this->m_dispatch, "GetRepresentationType");
    }
    bool IsGroupExisting(mzComStringC name) override {
        return forwardTyped<bool>(this->m_dispatch, "IsGroupExisting", name);
    }
    int32_t CreateGroup(mzComStringC name, mzComVariantArrayC features) override {
        return forwardTyped<int32_t>(this->m_dispatch, "CreateGroup", name, features);
    }
    int32_t DestroyGroup(mzComStringC name) override {
        return forwardTyped<int32_t>(this->m_dispatch, "DestroyGroup", name);
    }
    bool CanExportToFormat(mzComStringC format) override {
        return forwardTyped<bool>(this->m_dispatch, "CanExportToFormat", format);
    }
    int32_t ExportToFile(mzComStringC filename, mzComStringC format, mzIDispatchC parameters) override {
        return forwardTyped<int32_t>(this->m_dispatch, "ExportToFile", filename, format, parameters);
    }
    int32_t ExportToFiles(mzComVariantArrayC fileNames, mzComVariantArrayC format,
                          mzComVariantArrayC paramsArray) override {
        return forwardTyped<int32_t>(this->m_dispatch, "ExportToFiles", fileNames, format, paramsArray);
    }
    int32_t Regenerate() override { return forwardTyped<int32_t>(this->m_dispatch, "Regenerate"); }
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
    ProxyPtrT<cadModelRepresentationGeometryC> GetGeometry() override {
        return variantToProxy<cadModelRepresentationGeometryC>(forwardRaw(this->m_dispatch, "GetGeometry"));
    }
};

template <class T> class cadGeometryVBST : public cadObjectVBST<T> {
public:
    using cadObjectVBST<T>::cadObjectVBST;
    mzComStringC GetObjectType() override {
        return forwardTyped<mzComStringC>(this->m_dispatch, "GetObjectType");
    }
    // The script's answer, also over a kind whose native answer is a constant.
    int32_t GetGeometryType() override { return forwardTyped<int32_t>(this->m_dispatch, "GetGeometryType"); }
    ProxyPtrT<cadObjectC> GetOwner() override {
        return variantToProxy<cadObjectC>(forwardRaw(this->m_dispatch, "GetOwner"));
    }
    pageMemC<ProxyPtrT<cadGeometryItemC>> GetItems() override {
        return forwardList<cadGeometryItemC>(this->m_dispatch, "GetItems");
    }
    pageMemC<ProxyPtrT<cadVertexC>> GetVertices() override {
        return forwardList<cadVertexC>(this->m_dispatch, "GetVertices");
    }
    pageMemC<ProxyPtrT<cadEdgeC>> GetEdges() override {
        return forwardList<cadEdgeC>(this->m_dispatch, "GetEdges");
    }
    pageMemC<ProxyPtrT<cadFaceC>> GetFaces() override {
        return forwardList<cadFaceC>(this->m_dispatch, "GetFaces");
    }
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
    mzComStringC GetObjectType() override {
        return forwardTyped<mzComStringC>(this->m_dispatch, "GetObjectType");
    }
    mzComStringC GetFeatureType() override {
        return forwardTyped<mzComStringC>(this->m_dispatch, "GetFeatureType");
    }
    int32_t GetFeatureStatus() override {
        return forwardTyped<int32_t>(this->m_dispatch, "GetFeatureStatus");
    }
    ProxyPtrT<cadModelRepresentationC> GetOwner() override {
        return variantToProxy<cadModelRepresentationC>(forwardRaw(this->m_dispatch, "GetOwner"));
    }
    bool IsGrouped() override { return forwardTyped<bool>(this->m_dispatch, "IsGrouped"); }
    mzComVariantArrayC GetGroupNames() override {
        return forwardTyped<mzComVariantArrayC>(this->m_dispatch, "GetGroupNames");
    }
    bool IsPatterned() override { return forwardTyped<bool>(this->m_dispatch, "IsPatterned"); }
    mzComVariantArrayC GetPatternNames() override {
        return forwardTyped<mzComVariantArrayC>(this->m_dispatch, "GetPatternNames");
    }
    ProxyPtrT<cadFeatureDefinitionGeometryC> GetGeometry() override {
        return variantToProxy<cadFeatureDefinitionGeometryC>(forwardRaw(this->m_dispatch, "GetGeometry"));
    }
};

template <class T> class cadAxisFeatureDefinitionVBST : public cadFeatureDefinitionVBST<T> {
public:
    using cadFeatureDefinitionVBST<T>::cadFeatureDefinitionVBST;
    vectorC3d<double> GetPoint() override { return forwardVector(this->m_dispatch, "GetPoint"); }
    vectorC3d<double> GetDirection() override { return forwardVector(this->m_dispatch, "GetDirection"); }
};

template <class T> class cadComponentFeatureDefinitionVBST : public cadFeatureDefinitionVBST<T> {
public:
    using cadFeatureDefinitionVBST<T>::cadFeatureDefinitionVBST;
    ProxyPtrT<cadModelDefinitionC> GetReferencedModel() override {
        return variantToProxy<cadModelDefinitionC>(forwardRaw(this->m_dispatch, "GetReferencedModel"));
    }
    mzComStringC GetRepresentationName() override {
        return forwardTyped<mzComStringC>(this->m_dispatch, "GetRepresentationName");
    }
    matrixC4x4<double> GetPosition() override { return forwardMatrix(this->m_dispatch, "GetPosition"); }
};

template <class T> class cadCsysFeatureDefinitionVBST : public cadFeatureDefinitionVBST<T> {
public:
    using cadFeatureDefinitionVBST<T>::cadFeatureDefinitionVBST;
    matrixC4x4<double> GetPosition() override { return forwardMatrix(this->m_dispatch, "GetPosition"); }
};

template <class T> class cadPlaneFeatureDefinitionVBST : public cadFeatureDefinitionVBST<T> {
public:
    using cadFeatureDefinitionVBST<T>::cadFeatureDefinitionVBST;
    vectorC3d<double> GetNormal() override { return forwardVector(this->m_dispatch, "GetNormal"); }
    vectorC3d<double> GetUDirection() override { return forwardVector(this->m_dispatch, "GetUDirection"); }
    vectorC3d<double> GetVDirection() override { return forwardVector(this->m_dispatch, "GetVDirection"); }
    double GetOffset() override { return forwardTyped<double>(this->m_dispatch, "GetOffset"); }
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
