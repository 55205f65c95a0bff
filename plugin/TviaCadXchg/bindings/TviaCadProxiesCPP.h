// The proxy interfaces through which the catalog's scripts and the plug-in's native code reach each
// other. Every interface derives proxyObjectC (directly or through another interface), answers its
// own identifier and then its base's, has one static type descriptor completed on first use and a
// registrar that announces the descriptor to the proxy factory when the component server starts.
// Operations are declared in slot order; the order is part of the contract with the NX proxies.
// Parameters are taken by value where the interface's implementations take them so, else by const
// reference.
#pragma once

#include "plugin/TviaCadXchg/bindings/cadException.h"
#include "plugin/TviaCadXchg/bindings/member_list.h"
#include "plugin/TviaCore/loader/mzcomdsp.h"
#include "plugin/TviaCore/loader/proxy_factory.h"
#include "plugin/TviaCore/loader/proxy_ptr.h"
#include "plugin/TviaCore/loader/proxyobj.h"
#include "plugin/TviaMetaApi/common/pagemem.h"

#include <cstdint>
#include <type_traits>

// The value types that cross some interfaces; their bindings bring the definitions.
template <class T> struct vectorC3d;
template <class T> struct matrixC4x4;
struct metaTreeNodeS;
using metaTreePtrT = metaTreeNodeS*;
namespace TviaComApi {
class DictionaryObj;
}

namespace TviaCadProxies {

class cadApplicationWindowC;
class cadArcEdgeC;
class cadAttributeC;
class cadAttributeUtilsC;
class cadAxisFeatureDefinitionC;
class cadCommandC;
class cadCommandManagerC;
class cadComponentFeatureDefinitionC;
class cadConeFaceC;
class cadConstantFactoryC;
class cadCsysFeatureDefinitionC;
class cadCylinderFaceC;
class cadDialogC;
class cadDialogCallbackC;
class cadDialogManagerC;
class cadDistanceAnalysisC;
class cadDocumentC;
class cadDocumentWindowC;
class cadEdgeC;
class cadEventC;
class cadEventManagerC;
class cadExportHistoryEntryC;
class cadExportManagerC;
class cadFaceC;
class cadFeatureDefinitionC;
class cadFeatureDefinitionGeometryC;
class cadGeometryC;
class cadGeometryItemC;
class cadLineEdgeC;
class cadManagerC;
class cadModelDefinitionC;
class cadModelRepresentationC;
class cadModelRepresentationGeometryC;
class cadNativeCheckinC;
class cadObjectBuilderC;
class cadObjectC;
class cadObjectFactoryC;
class cadOptionCallbackC;
class cadOptionManagerC;
class cadOptionsProviderC;
class cadPlaneFaceC;
class cadPlaneFeatureDefinitionC;
class cadProxyInfoC;
class cadScriptingRootC;
class cadSelectionC;
class cadSelectionContextC;
class cadSelectionContextFinishedC;
class cadSelectionFilterC;
class cadSelectionFilterCallbackC;
class cadSelectionManagerC;
class cadSelectionQueryC;
class cadSelectionQueryCallbackC;
class cadSelectionQueryFinishedC;
class cadSelectionWorkflowC;
class cadStartInfoC;
class cadUnknownEdgeC;
class cadUnknownFaceC;
class cadVertexC;
class cadWindowC;

// The text of cadExceptionC raised for a script object whose type answer is not accepted.
inline constexpr char kUnknownDispatchType[] = "Unknown Dispatch Type";
// The text of cadExceptionC raised for a script feature whose feature type is not accepted.
inline constexpr char kUnknownFeatureType[] = "Unknown Feature Type";

// The descriptor of an interface class: its name, the identity cast, its parent's descriptor and its
// table; completed on first use.
template <class Self, class Parent>
const proxyTypeDescriptorC* interfaceDescriptor(const char* name, const proxyMethodEntryS* table) {
    static const proxyTypeDescriptorC* const kParents[] = {Parent::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC kDescriptor{name,   &proxyCastT<Self>, kParents, table, nullptr, 0,
                                                  nullptr};
    return &kDescriptor;
}

// The query of an interface level: its own identifier answers the object itself, any other goes to
// the level below, down to proxyObjectC, which answers the runtime's own interfaces.
template <class Self>
mzStatus interfaceQuery(proxyObjectC* object, const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    if constexpr (std::is_same_v<Self, proxyObjectC>) {
        return object->proxyObjectC::queryInterface(id, out);
    } else {
        if (id == Self::iid()) {
            out = mzComPtrT<mzIUnknown>(static_cast<mzIUnknown*>(static_cast<mzIDispatch*>(object)));
            return mzStatusOk;
        }
        return interfaceQuery<typename Self::baseInterface>(object, id, out);
    }
}

// The members every interface class declares: identifier, descriptor, table, class name and the
// query of its chain. The definitions are made with TVIA_CAD_DEFINE_INTERFACE.
#define TVIA_CAD_INTERFACE(Self, Base)                                                                       \
public:                                                                                                      \
    using baseInterface = Base;                                                                              \
    static const mzIIDS& iid();                                                                              \
    static const proxyTypeDescriptorC* staticTypeInfo();                                                     \
    static const proxyMethodEntryS* methodTable();                                                           \
    static mzComStringC className() {                                                                        \
        return mzComStringC(#Self);                                                                          \
    }                                                                                                        \
    mzStatus queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) override {                         \
        return interfaceQuery<Self>(this, id, out);                                                          \
    }                                                                                                        \
    const proxyTypeDescriptorC* getStaticTypeInfo() const override {                                         \
        return staticTypeInfo();                                                                             \
    }                                                                                                        \
    ~Self() override = default

// The class bodies declare the members of their lists.
#define CAD_MEMBER TVIA_CAD_DECLARE

// --- The object base.

// The base of every CAD object.
class cadObjectC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadObjectC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadObject.inc"
};

// --- Attributes.

// One attribute of an object.
class cadAttributeC : public cadObjectC {
    TVIA_CAD_INTERFACE(cadAttributeC, cadObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadAttribute.inc"
};

// The framework's service that collects an object's attributes.
class cadAttributeUtilsC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadAttributeUtilsC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadAttributeUtils.inc"
};

// --- Commands and dialogs.

// A command: named parameters in, named results out.
class cadCommandC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadCommandC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadCommand.inc"
};

// The commands registered per scripting root.
class cadCommandManagerC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadCommandManagerC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadCommandManager.inc"
};

class cadDialogC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadDialogC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadDialog.inc"
};

class cadDialogCallbackC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadDialogCallbackC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadDialogCallback.inc"
};

class cadDialogManagerC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadDialogManagerC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadDialogManager.inc"
};

// --- Services: constants and the CAD manager.

// Codes of the catalog's constants by name, and the names of each category.
class cadConstantFactoryC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadConstantFactoryC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadConstantFactory.inc"
};

// The catalog's manager of CAD instances, proxies and start descriptions.
class cadManagerC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadManagerC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadManager.inc"
};

// --- Documents, model definitions and model representations.

class cadDocumentC : public cadObjectC {
    TVIA_CAD_INTERFACE(cadDocumentC, cadObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadDocument.inc"
};

class cadModelDefinitionC : public cadObjectC {
    TVIA_CAD_INTERFACE(cadModelDefinitionC, cadObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadModelDefinition.inc"
};

// The catalog's native check-in of a CAD document: a concrete proxy over the script object that the
// object factory builds for "iface.cadnativecheckin". Every member calls the script method of its
// name. The script answers with its own success convention: callers of Execute treat a nonzero
// answer as success.
class cadNativeCheckinC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadNativeCheckinC, proxyObjectC);
    // Builds "iface.cadnativecheckin" through the framework's object factory.
    cadNativeCheckinC();
    // The same through the given factory object.
    explicit cadNativeCheckinC(const mzIDispatchC& factory);
#include "plugin/TviaCadXchg/bindings/members/cadNativeCheckin.inc"

private:
    mzIDispatchC m_dispatch;
};

class cadModelRepresentationC : public cadObjectC {
    TVIA_CAD_INTERFACE(cadModelRepresentationC, cadObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadModelRepresentation.inc"
};

// --- Geometry: items, vertices, edges, faces and their containers.

class cadGeometryItemC : public cadObjectC {
    TVIA_CAD_INTERFACE(cadGeometryItemC, cadObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadGeometryItem.inc"
};

class cadVertexC : public cadGeometryItemC {
    TVIA_CAD_INTERFACE(cadVertexC, cadGeometryItemC);
#include "plugin/TviaCadXchg/bindings/members/cadVertex.inc"
};

class cadEdgeC : public cadGeometryItemC {
    TVIA_CAD_INTERFACE(cadEdgeC, cadGeometryItemC);
#include "plugin/TviaCadXchg/bindings/members/cadEdge.inc"
};

// The concrete edges give native implementations an edge without vertices by default.
class cadArcEdgeC : public cadEdgeC {
    TVIA_CAD_INTERFACE(cadArcEdgeC, cadEdgeC);
#include "plugin/TviaCadXchg/bindings/members/cadArcEdge.inc"
    pageMemC<ProxyPtrT<cadVertexC>> GetVertices() override {
        return {};
    }
};

class cadLineEdgeC : public cadEdgeC {
    TVIA_CAD_INTERFACE(cadLineEdgeC, cadEdgeC);
#include "plugin/TviaCadXchg/bindings/members/cadLineEdge.inc"
    pageMemC<ProxyPtrT<cadVertexC>> GetVertices() override {
        return {};
    }
};

// Every edge that is neither an arc nor a line.
class cadUnknownEdgeC : public cadEdgeC {
    TVIA_CAD_INTERFACE(cadUnknownEdgeC, cadEdgeC);
#include "plugin/TviaCadXchg/bindings/members/cadUnknownEdge.inc"
    pageMemC<ProxyPtrT<cadVertexC>> GetVertices() override {
        return {};
    }
};

class cadFaceC : public cadGeometryItemC {
    TVIA_CAD_INTERFACE(cadFaceC, cadGeometryItemC);
#include "plugin/TviaCadXchg/bindings/members/cadFace.inc"
};

class cadPlaneFaceC : public cadFaceC {
    TVIA_CAD_INTERFACE(cadPlaneFaceC, cadFaceC);
#include "plugin/TviaCadXchg/bindings/members/cadPlaneFace.inc"
};

class cadCylinderFaceC : public cadFaceC {
    TVIA_CAD_INTERFACE(cadCylinderFaceC, cadFaceC);
#include "plugin/TviaCadXchg/bindings/members/cadCylinderFace.inc"
};

class cadConeFaceC : public cadFaceC {
    TVIA_CAD_INTERFACE(cadConeFaceC, cadFaceC);
#include "plugin/TviaCadXchg/bindings/members/cadConeFace.inc"
};

// Every face that is neither a plane, a cylinder nor a cone.
class cadUnknownFaceC : public cadFaceC {
    TVIA_CAD_INTERFACE(cadUnknownFaceC, cadFaceC);
#include "plugin/TviaCadXchg/bindings/members/cadUnknownFace.inc"
};

// A container of geometry items, owned by a model representation or a feature definition.
class cadGeometryC : public cadObjectC {
    TVIA_CAD_INTERFACE(cadGeometryC, cadObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadGeometry.inc"
};

class cadFeatureDefinitionGeometryC : public cadGeometryC {
    TVIA_CAD_INTERFACE(cadFeatureDefinitionGeometryC, cadGeometryC);
#include "plugin/TviaCadXchg/bindings/members/cadFeatureDefinitionGeometry.inc"
    int32_t GetGeometryType() override {
        return 2;
    }
};

class cadModelRepresentationGeometryC : public cadGeometryC {
    TVIA_CAD_INTERFACE(cadModelRepresentationGeometryC, cadGeometryC);
#include "plugin/TviaCadXchg/bindings/members/cadModelRepresentationGeometry.inc"
    int32_t GetGeometryType() override {
        return 1;
    }
};

// --- Feature definitions.

class cadFeatureDefinitionC : public cadObjectC {
    TVIA_CAD_INTERFACE(cadFeatureDefinitionC, cadObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadFeatureDefinition.inc"
};

class cadAxisFeatureDefinitionC : public cadFeatureDefinitionC {
    TVIA_CAD_INTERFACE(cadAxisFeatureDefinitionC, cadFeatureDefinitionC);
#include "plugin/TviaCadXchg/bindings/members/cadAxisFeatureDefinition.inc"
};

class cadComponentFeatureDefinitionC : public cadFeatureDefinitionC {
    TVIA_CAD_INTERFACE(cadComponentFeatureDefinitionC, cadFeatureDefinitionC);
#include "plugin/TviaCadXchg/bindings/members/cadComponentFeatureDefinition.inc"
};

class cadCsysFeatureDefinitionC : public cadFeatureDefinitionC {
    TVIA_CAD_INTERFACE(cadCsysFeatureDefinitionC, cadFeatureDefinitionC);
#include "plugin/TviaCadXchg/bindings/members/cadCsysFeatureDefinition.inc"
};

class cadPlaneFeatureDefinitionC : public cadFeatureDefinitionC {
    TVIA_CAD_INTERFACE(cadPlaneFeatureDefinitionC, cadFeatureDefinitionC);
#include "plugin/TviaCadXchg/bindings/members/cadPlaneFeatureDefinition.inc"
};

// --- Events, exports and distance analysis.

class cadEventC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadEventC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadEvent.inc"
};

class cadEventManagerC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadEventManagerC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadEventManager.inc"
};

class cadExportHistoryEntryC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadExportHistoryEntryC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadExportHistoryEntry.inc"
};

// Every operation names the CAD instance by its scripting root first.
class cadExportManagerC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadExportManagerC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadExportManager.inc"
};

class cadDistanceAnalysisC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadDistanceAnalysisC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadDistanceAnalysis.inc"
};

// --- Object builders and the object factory.

class cadObjectBuilderC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadObjectBuilderC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadObjectBuilder.inc"
};

class cadObjectFactoryC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadObjectFactoryC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadObjectFactory.inc"
};

// --- Proxy and start information.

class cadProxyInfoC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadProxyInfoC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadProxyInfo.inc"
};

// A start description; every start-information object takes calls by name on any thread.
class cadStartInfoC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadStartInfoC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadStartInfo.inc"
    cadStartInfoC() {
        clearThreadAffinity();
    }
};

// --- Options.

// An option callback and an options provider share their key operations (members/cadOptionKeys.inc).
class cadOptionCallbackC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadOptionCallbackC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadOptionCallback.inc"
};

class cadOptionsProviderC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadOptionsProviderC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadOptionsProvider.inc"
};

class cadOptionManagerC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadOptionManagerC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadOptionManager.inc"
};

// --- Windows.

class cadWindowC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadWindowC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadWindow.inc"
};

class cadApplicationWindowC : public cadWindowC {
    TVIA_CAD_INTERFACE(cadApplicationWindowC, cadWindowC);
#include "plugin/TviaCadXchg/bindings/members/cadApplicationWindow.inc"
};

class cadDocumentWindowC : public cadWindowC {
    TVIA_CAD_INTERFACE(cadDocumentWindowC, cadWindowC);
#include "plugin/TviaCadXchg/bindings/members/cadDocumentWindow.inc"
};

// --- The selection model.

class cadSelectionManagerC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadSelectionManagerC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadSelectionManager.inc"
};

class cadSelectionC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadSelectionC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadSelection.inc"
};

// The question that a selection filter and its callback are asked.
class cadSelectionFilterC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadSelectionFilterC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadSelectionFilter.inc"
};

class cadSelectionFilterCallbackC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadSelectionFilterCallbackC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadSelectionFilterCallback.inc"
};

class cadSelectionWorkflowC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadSelectionWorkflowC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadSelectionWorkflow.inc"
};

// Told when a query has finished; every selection context is one.
class cadSelectionQueryFinishedC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadSelectionQueryFinishedC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadSelectionQueryFinished.inc"
};

class cadSelectionContextC : public cadSelectionQueryFinishedC {
    TVIA_CAD_INTERFACE(cadSelectionContextC, cadSelectionQueryFinishedC);
#include "plugin/TviaCadXchg/bindings/members/cadSelectionContext.inc"
};

class cadSelectionContextFinishedC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadSelectionContextFinishedC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadSelectionContextFinished.inc"
};

class cadSelectionQueryC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadSelectionQueryC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadSelectionQuery.inc"
};

class cadSelectionQueryCallbackC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadSelectionQueryCallbackC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadSelectionQueryCallback.inc"
};

// --- The scripting root.

// A running CAD instance: its factories and managers, its description, its documents and windows.
// The five getters of the framework's services are the interface's own and make a new wrapper on
// every call. Constructing any root hands the catalog's proxy package to the framework's script
// manager, once per module.
class cadScriptingRootC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadScriptingRootC, proxyObjectC);
#include "plugin/TviaCadXchg/bindings/members/cadScriptingRoot.inc"
    cadScriptingRootC();
};

// --- Conversions between script values and proxies.

// The script object of a variant (its object asked for mzIDispatch), symbol references resolved;
// null for an empty value or a value that holds no such object.
mzIDispatchC dispatchPtrFromVariant(const mzComVariantC& value);
// A variant holding the object asked for mzIUnknown; empty for a null handle.
mzComVariantC variantFromDispatchPtr(const mzIDispatchC& object);

// The script object of a proxy: empty for null, else what its getDispatch hands out.
template <class T> mzComVariantC proxyToVariant(const ProxyPtrT<T>& proxy) {
    if (!proxy) return mzComVariantC();
    return variantFromDispatchPtr(proxy->getDispatch());
}

// The native proxy of this module behind an object, as T; null for anything else. Never wraps.
proxyObjectC* nativeProxyObject(mzIUnknown* object);
template <class T> T* nativeProxy(mzIUnknown* object) {
    return dynamic_cast<T*>(nativeProxyObject(object));
}
// A ProxyPtrT from any object pointer: the native proxy as T with one new reference, else null.
template <class T> ProxyPtrT<T> proxyFromNative(mzIUnknown* object) {
    return ProxyPtrT<T>(nativeProxy<T>(object));
}
// Assignment from any object pointer: the previous object is released first.
template <class T> void assignFromNative(ProxyPtrT<T>& target, mzIUnknown* object) {
    target.release();
    target = nativeProxy<T>(object);
}

// The script object made a proxy of the interface; throws cadExceptionC for a type the interface's
// family does not accept.
template <class T> ProxyPtrT<T> dispatchToProxy(const mzIDispatchC& object);
template <> ProxyPtrT<cadObjectC> dispatchToProxy<cadObjectC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadAttributeC> dispatchToProxy<cadAttributeC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadScriptingRootC> dispatchToProxy<cadScriptingRootC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadDocumentC> dispatchToProxy<cadDocumentC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadModelDefinitionC> dispatchToProxy<cadModelDefinitionC>(const mzIDispatchC& object);
template <>
ProxyPtrT<cadModelRepresentationC> dispatchToProxy<cadModelRepresentationC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadGeometryC> dispatchToProxy<cadGeometryC>(const mzIDispatchC& object);
template <>
ProxyPtrT<cadFeatureDefinitionGeometryC>
dispatchToProxy<cadFeatureDefinitionGeometryC>(const mzIDispatchC& object);
template <>
ProxyPtrT<cadModelRepresentationGeometryC>
dispatchToProxy<cadModelRepresentationGeometryC>(const mzIDispatchC& object);
template <>
ProxyPtrT<cadFeatureDefinitionC> dispatchToProxy<cadFeatureDefinitionC>(const mzIDispatchC& object);
template <>
ProxyPtrT<cadAxisFeatureDefinitionC> dispatchToProxy<cadAxisFeatureDefinitionC>(const mzIDispatchC& object);
template <>
ProxyPtrT<cadComponentFeatureDefinitionC>
dispatchToProxy<cadComponentFeatureDefinitionC>(const mzIDispatchC& object);
template <>
ProxyPtrT<cadCsysFeatureDefinitionC> dispatchToProxy<cadCsysFeatureDefinitionC>(const mzIDispatchC& object);
template <>
ProxyPtrT<cadPlaneFeatureDefinitionC> dispatchToProxy<cadPlaneFeatureDefinitionC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadGeometryItemC> dispatchToProxy<cadGeometryItemC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadVertexC> dispatchToProxy<cadVertexC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadEdgeC> dispatchToProxy<cadEdgeC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadArcEdgeC> dispatchToProxy<cadArcEdgeC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadLineEdgeC> dispatchToProxy<cadLineEdgeC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadUnknownEdgeC> dispatchToProxy<cadUnknownEdgeC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadFaceC> dispatchToProxy<cadFaceC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadPlaneFaceC> dispatchToProxy<cadPlaneFaceC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadCylinderFaceC> dispatchToProxy<cadCylinderFaceC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadConeFaceC> dispatchToProxy<cadConeFaceC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadUnknownFaceC> dispatchToProxy<cadUnknownFaceC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadCommandC> dispatchToProxy<cadCommandC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadCommandManagerC> dispatchToProxy<cadCommandManagerC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadDialogC> dispatchToProxy<cadDialogC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadDialogCallbackC> dispatchToProxy<cadDialogCallbackC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadDialogManagerC> dispatchToProxy<cadDialogManagerC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadStartInfoC> dispatchToProxy<cadStartInfoC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadProxyInfoC> dispatchToProxy<cadProxyInfoC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadManagerC> dispatchToProxy<cadManagerC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadEventC> dispatchToProxy<cadEventC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadEventManagerC> dispatchToProxy<cadEventManagerC>(const mzIDispatchC& object);
template <>
ProxyPtrT<cadExportHistoryEntryC> dispatchToProxy<cadExportHistoryEntryC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadExportManagerC> dispatchToProxy<cadExportManagerC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadDistanceAnalysisC> dispatchToProxy<cadDistanceAnalysisC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadSelectionC> dispatchToProxy<cadSelectionC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadOptionManagerC> dispatchToProxy<cadOptionManagerC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadOptionCallbackC> dispatchToProxy<cadOptionCallbackC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadOptionsProviderC> dispatchToProxy<cadOptionsProviderC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadObjectBuilderC> dispatchToProxy<cadObjectBuilderC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadWindowC> dispatchToProxy<cadWindowC>(const mzIDispatchC& object);
template <>
ProxyPtrT<cadApplicationWindowC> dispatchToProxy<cadApplicationWindowC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadDocumentWindowC> dispatchToProxy<cadDocumentWindowC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadSelectionManagerC> dispatchToProxy<cadSelectionManagerC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadSelectionFilterC> dispatchToProxy<cadSelectionFilterC>(const mzIDispatchC& object);
template <>
ProxyPtrT<cadSelectionFilterCallbackC>
dispatchToProxy<cadSelectionFilterCallbackC>(const mzIDispatchC& object);
template <>
ProxyPtrT<cadSelectionWorkflowC> dispatchToProxy<cadSelectionWorkflowC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadSelectionContextC> dispatchToProxy<cadSelectionContextC>(const mzIDispatchC& object);
template <>
ProxyPtrT<cadSelectionContextFinishedC>
dispatchToProxy<cadSelectionContextFinishedC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadSelectionQueryC> dispatchToProxy<cadSelectionQueryC>(const mzIDispatchC& object);
template <>
ProxyPtrT<cadSelectionQueryCallbackC> dispatchToProxy<cadSelectionQueryCallbackC>(const mzIDispatchC& object);
template <>
ProxyPtrT<cadSelectionQueryFinishedC> dispatchToProxy<cadSelectionQueryFinishedC>(const mzIDispatchC& object);

template <class T> ProxyPtrT<T> variantToProxy(const mzComVariantC& value) {
    return dispatchToProxy<T>(dispatchPtrFromVariant(value));
}

// A script object's type answer by the method (flags 1, no arguments), read as a text; empty when the
// call or the read fails, whose error stays in the thread's last-error cell.
mzComStringC queryTypeAnswer(const mzIDispatchC& object, const char* method);

// A proxy handed back as a declared kind: null stays null, any other kind raises
// cadExceptionC "Unknown Dispatch Type" (-1, "Proxies").
template <class T, class S> ProxyPtrT<T> requireKind(const ProxyPtrT<S>& proxy) {
    if (!proxy) return ProxyPtrT<T>();
    T* kind = dynamic_cast<T*>(proxy.get());
    if (!kind) throw cadExceptionC(mzComStringC(kUnknownDispatchType));
    return ProxyPtrT<T>(kind);
}

// The conversions that dispatchToProxy<cadObjectC> hands a script object to, by its type answer,
// in the order of comparison. The interfaces whose bindings are not built yet answer "Unknown
// Dispatch Type" until their binding installs its conversion.
using objectConversionF = ProxyPtrT<cadObjectC> (*)(const mzIDispatchC& object);
inline constexpr int kObjectConversionCount = 8;
struct objectConversionS {
    const char* typeName;
    objectConversionF convert;
};
// The table, "cadObjectC" first.
const objectConversionS* objectConversions();
// Replaces the conversion of a type name of the table and returns the previous one (null for a name
// that is not in the table).
objectConversionF setObjectConversion(const char* typeName, objectConversionF convert);

// --- Shared routines of the bindings.

// The engine's object of the class asked for mzIDispatch; null, without an error, when creation fails.
mzIDispatchC createDispatchByName(const mzComStringC& className);
// The engine's object of the class asked for the script manager's extension interface.
mzStatus createScriptManagerByName(const char* className, mzComPtrT<mzIUnknown>& out);
// Evaluates a script expression through the framework connection.
int evalVBSExpression(const mzComStringC& expression, mzComVariantC& value);
// A text of the plug-in's module translated by the framework.
mzComStringC translateResourceText(const mzComStringC& text);

} // namespace TviaCadProxies

#undef CAD_MEMBER
