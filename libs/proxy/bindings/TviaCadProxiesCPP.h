// The proxy interfaces through which the catalog's scripts and the plug-in's native code reach each
// other. Every interface derives proxyObjectC (directly or through another interface), answers its
// own identifier and then its base's, has one static type descriptor completed on first use and a
// registrar that announces the descriptor to the proxy factory when the component server starts.
// Operations are declared in slot order; the order is part of the contract with the NX proxies.
// Parameters are taken by value where the interface's implementations take them so, else by const
// reference.
#pragma once

#include "libs/TviaCore/loader/mzcomdsp.h"
#include "libs/TviaCore/loader/proxy_factory.h"
#include "libs/TviaCore/loader/proxy_ptr.h"
#include "libs/TviaCore/loader/proxyobj.h"
#include "libs/meta/common/pagemem.h"
#include "libs/proxy/bindings/cadException.h"

#include <cstdint>
#include <type_traits>

// The value types that cross some interfaces; their bindings bring the definitions.
template <class T> struct vectorC3d;
// A forward declaration is enough for the signatures below, even where the matrix or vector is
// passed or returned by value, because no function here with such a type has a body. Code that
// calls or implements one of them must include the full definition first.
template <class T> struct matrixC4x4;
struct metaTreeNodeS;
using metaTreePtrT = metaTreeNodeS*;
namespace TviaComApi {
// Taken by value in AddFamilyTableRepresentation and OpenDocument, so implementers and callers of
// those two need the complete class, while other users of this header do not.
class DictionaryObj;
}

namespace TviaCadProxies {

// The interfaces refer to each other in circles, so their names are introduced before the first
// class. cadObjectC, the first one defined, already returns a ProxyPtrT<cadScriptingRootC>, whose
// class comes last.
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
    // The initializer asks the parent for its descriptor, so the chain is completed from the root
    // downwards whichever interface is used first. The list ends with a null pointer because no
    // count travels with it. Being local statics, both objects are built once, even when two
    // threads arrive together.
    static const proxyTypeDescriptorC* const kParents[] = {Parent::staticTypeInfo(), nullptr};
    // There is one descriptor per pair of Self and Parent. The name and table of the first call
    // are the ones that go in; arguments of later calls are ignored. The address stays the same
    // for the life of the module, so it can be compared and stored.
    static const proxyTypeDescriptorC kDescriptor{name,   &proxyCastT<Self>, kParents, table, nullptr, 0,
                                                  nullptr};
    return &kDescriptor;
}

// The query of an interface level: its own identifier answers the object itself, any other goes to
// the level below, down to proxyObjectC, which answers the runtime's own interfaces.
template <class Self>
mzStatus interfaceQuery(proxyObjectC* object, const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    // Ends the recursion at compile time: the branch not taken is discarded, so
    // Self::baseInterface is not asked of proxyObjectC.
    if constexpr (std::is_same_v<Self, proxyObjectC>) {
        // The qualified name switches virtual dispatch off. A plain object->queryInterface would
        // land in the override of the most derived class, which calls interfaceQuery again, and
        // the query would not end.
        return object->proxyObjectC::queryInterface(id, out);
    } else {
        // Compares identifiers by value, one level at a time, from the most derived interface
        // down. Asking a cadArcEdgeC for cadObjectC::iid() fails at cadArcEdgeC, cadEdgeC and
        // cadGeometryItemC and matches at the fourth comparison.
        if (id == Self::iid()) {
            // The answer is the same mzIUnknown pointer at whichever level the identifier matched,
            // reached by way of mzIDispatch. It is not a pointer to Self, so a caller that wants
            // the C++ interface has to cast the object, as nativeProxy does.
            out = mzComPtrT<mzIUnknown>(static_cast<mzIUnknown*>(static_cast<mzIDispatch*>(object)));
            return mzStatusOk;
        }
        // Follows the Base named in the macro, not the C++ base list, so the two must agree.
        // Naming a more distant base would make the interfaces in between unanswerable although
        // the object derives from them.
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

// --- The object base.

// The base of every CAD object.
class cadObjectC : public proxyObjectC {
    // The macro opens a public section that also covers the operations after it, and it ends in a
    // defaulted destructor without a semicolon, which the use supplies. Its virtual members are
    // overrides, so they add no slot: the first new slot of an interface belongs to the first new
    // operation declared below the macro.
    TVIA_CAD_INTERFACE(cadObjectC, proxyObjectC);
    // The script object that stands for this object: the wrapped one of a forwarding object, the
    // object itself (as mzIDispatch) for a native proxy.
    virtual mzIDispatchC getDispatch() = 0;
    // Leads from an object back to the running CAD instance it belongs to, and from there to the
    // managers and factories.
    virtual ProxyPtrT<cadScriptingRootC> GetScriptingRoot() = 0;
    // The object type, "{ Valid: ", 1 or 0, ", Name: ", the name and " }"; asks GetName, IsValid
    // and GetObjectType in this order.
    virtual mzComStringC ToString();
    // ToString puts this text first. For a type answer "cadEdgeC", a valid object and the name E1
    // it gives "cadEdgeC{ Valid: 1, Name: E1 }".
    virtual mzComStringC GetObjectType() = 0;
    // ToString asks for the name and the type besides this, whatever the answer is, so an
    // implementation must be ready to give all three for an object that is no longer valid.
    virtual bool IsValid() = 0;
    virtual mzComStringC GetName() = 0;
    // The elements arrive as variants. One that holds a script object becomes typed through
    // variantToProxy<cadAttributeC>, which can throw for an object of a type that is not accepted.
    virtual mzComVariantArrayC GetAttributes() = 0;
    // The three flag words have the same type, so exchanging two of them compiles without a
    // message. Their order, required, excluded, at least one, is the same in cadAttributeUtilsC.
    virtual mzComVariantArrayC GetAttributesFilteredByFlags(int32_t iRequiredFlags, int32_t iExcludedFlags,
                                                            int32_t iAtLeastOneFlags) = 0;
    virtual mzComVariantArrayC GetAttributesFilteredByName(const mzComStringC& name) = 0;
    // Class comes before type, and both are plain int32_t codes, so a swap is not noticed by the
    // compiler. cadConstantFactoryC gives codes by name for both categories.
    virtual ProxyPtrT<cadAttributeC> AddAttribute(const mzComStringC& attributeName, int32_t attributeClass,
                                                  int32_t attributeType, const mzComVariantC& attributeValue,
                                                  const mzIDispatchC& object) = 0;
    // Chosen by the number of arguments: four here, five with the additional script object. A
    // class that overrides one of the two overloads hides the other for calls made through that
    // class, though not for calls through cadObjectC.
    virtual ProxyPtrT<cadAttributeC> AddAttribute(const mzComStringC& attributeName, int32_t attributeClass,
                                                  int32_t attributeType,
                                                  const mzComVariantC& attributeValue) = 0;
};

// --- Attributes.

// One attribute of an object.
class cadAttributeC : public cadObjectC {
    // An attribute is itself a cadObjectC, so its name comes from the inherited GetName and it can
    // be handled wherever a cadObjectC is expected.
    TVIA_CAD_INTERFACE(cadAttributeC, cadObjectC);
    virtual int32_t GetAttributeClass() = 0;
    virtual int32_t GetAttributeType() = 0;
    virtual bool IsReadOnly() = 0;
    // The variant carries its own type, and GetAttributeType reports the attribute's type code
    // separately. A reader should look at what the variant holds before converting it.
    virtual mzComVariantC GetValue() = 0;
    virtual int32_t SetValue(const mzComVariantC& value) = 0;
};

// The framework's service that collects an object's attributes.
class cadAttributeUtilsC : public proxyObjectC {
    // A service and not a CAD object: it has no name or validity of its own, and the object to
    // examine is an argument of its operations. cadScriptingRootC::GetAttributeUtils hands it out.
    TVIA_CAD_INTERFACE(cadAttributeUtilsC, proxyObjectC);
    // Interfaces that do not derive from cadObjectC state getDispatch themselves. proxyToVariant
    // finds it by name at compile time, without a common base, so the name and the missing
    // parameters must stay alike in these interfaces.
    virtual mzIDispatchC getDispatch() = 0;
    virtual mzComVariantArrayC GetAttributes(const ProxyPtrT<cadObjectC>& object) = 0;
    virtual mzComVariantArrayC GetAttributesRecursive(const ProxyPtrT<cadObjectC>& object) = 0;
    // With three arguments this overload is taken, with four the one that has atLeastOneFlags.
    // Leaving out the last flag word is therefore not an error but a call of another operation, in
    // its own slot.
    virtual mzComVariantArrayC GetAttributesFiltered(const ProxyPtrT<cadObjectC>& object,
                                                     int32_t requiredFlags, int32_t excludedFlags) = 0;
    virtual mzComVariantArrayC GetAttributesFilteredRecursive(const ProxyPtrT<cadObjectC>& object,
                                                              int32_t requiredFlags,
                                                              int32_t excludedFlags) = 0;
    virtual mzComVariantArrayC GetAttributesFiltered(const ProxyPtrT<cadObjectC>& object,
                                                     int32_t requiredFlags, int32_t excludedFlags,
                                                     int32_t atLeastOneFlags) = 0;
    virtual mzComVariantArrayC GetAttributesFilteredRecursive(const ProxyPtrT<cadObjectC>& object,
                                                              int32_t requiredFlags, int32_t excludedFlags,
                                                              int32_t atLeastOneFlags) = 0;
    virtual mzComVariantArrayC GetAttributesByName(const ProxyPtrT<cadObjectC>& object,
                                                   const mzComStringC& name) = 0;
    virtual mzComVariantArrayC GetAttributesByNameRecursive(const ProxyPtrT<cadObjectC>& object,
                                                            const mzComStringC& name) = 0;
    // Name and flags together: the name stands between the object and the flag words. As above, a
    // fourth flag argument decides between the two overloads, and the recursive forms follow the
    // same pattern under their own method names.
    virtual mzComVariantArrayC GetAttributesByNameFiltered(const ProxyPtrT<cadObjectC>& object,
                                                           const mzComStringC& name, int32_t requiredFlags,
                                                           int32_t excludedFlags) = 0;
    virtual mzComVariantArrayC GetAttributesByNameFilteredRecursive(const ProxyPtrT<cadObjectC>& object,
                                                                    const mzComStringC& name,
                                                                    int32_t requiredFlags,
                                                                    int32_t excludedFlags) = 0;
    virtual mzComVariantArrayC GetAttributesByNameFiltered(const ProxyPtrT<cadObjectC>& object,
                                                           const mzComStringC& name, int32_t requiredFlags,
                                                           int32_t excludedFlags,
                                                           int32_t atLeastOneFlags) = 0;
    virtual mzComVariantArrayC GetAttributesByNameFilteredRecursive(const ProxyPtrT<cadObjectC>& object,
                                                                    const mzComStringC& name,
                                                                    int32_t requiredFlags,
                                                                    int32_t excludedFlags,
                                                                    int32_t atLeastOneFlags) = 0;
    // Unlike its neighbours it accepts a model representation and not just any cadObjectC, so a
    // caller that holds a base proxy has to narrow it first, for instance with
    // requireKind<cadModelRepresentationC>.
    virtual mzComVariantArrayC
    GetModelRepresentationAttributesCombined(const ProxyPtrT<cadModelRepresentationC>& representation,
                                             int32_t requiredFlags, int32_t excludedFlags) = 0;
};

// --- Commands and dialogs.

// A command: named parameters in, named results out.
class cadCommandC : public proxyObjectC {
    // Values go in through SetParameter, Execute runs the command, and GetResult reads what came
    // out. Parameters and results are separate name spaces with parallel operations, so one name
    // can exist in both.
    TVIA_CAD_INTERFACE(cadCommandC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    virtual ProxyPtrT<cadCommandC> Clone() = 0;
    virtual int32_t Reset() = 0;
    virtual mzComStringC GetName() = 0;
    // cadCommandManagerC takes a command without a name argument when it is registered and looks
    // it up by name afterwards. The name reported by the command itself is the one that the
    // manager can go by.
    virtual int32_t SetName(mzComStringC name) = 0;
    virtual mzComVariantArrayC GetParameterNames() = 0;
    virtual int32_t AddParameterName(mzComStringC name) = 0;
    virtual bool HasParameter(mzComStringC name) = 0;
    // Parameters are untyped variants, so a wrong type shows up when the command runs and not when
    // the caller is compiled. HasParameter exists for asking about a name before its value is
    // read.
    virtual mzComVariantC GetParameter(mzComStringC name) = 0;
    virtual int32_t SetParameter(mzComStringC name, mzComVariantC value) = 0;
    virtual mzComVariantArrayC GetResultNames() = 0;
    virtual int32_t AddResultName(mzComStringC name) = 0;
    virtual bool HasResult(mzComStringC name) = 0;
    virtual mzComVariantC GetResult(mzComStringC name) = 0;
    virtual int32_t SetResult(mzComStringC name, mzComVariantC value) = 0;
    // Takes a bare script object and not a ProxyPtrT, so the compiler cannot check what kind of
    // object is passed in.
    virtual int32_t MergeOptions(mzIDispatchC options) = 0;
    virtual int32_t Execute() = 0;
};

// The commands registered per scripting root.
class cadCommandManagerC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadCommandManagerC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    // Every operation of this manager names the root first. A command registered for one running
    // instance is therefore addressed with that same root when it is fetched or removed.
    virtual int32_t RegisterCommand(ProxyPtrT<cadScriptingRootC> root, ProxyPtrT<cadCommandC> command) = 0;
    virtual int32_t UnregisterCommand(ProxyPtrT<cadScriptingRootC> root, ProxyPtrT<cadCommandC> command) = 0;
    virtual bool HasCommand(ProxyPtrT<cadScriptingRootC> root, mzComStringC name) = 0;
    // A ProxyPtrT can be null, as the tests in proxyToVariant and requireKind show. Use
    // HasCommand, or check the pointer, before calling the command.
    virtual ProxyPtrT<cadCommandC> GetCommand(ProxyPtrT<cadScriptingRootC> root, mzComStringC name) = 0;
    virtual pageMemC<mzComStringC> GetRegisteredCommandNames(ProxyPtrT<cadScriptingRootC> root) = 0;
};

// A dialog is configured through named variant properties and then shown. The Can operations let a
// caller ask first which way of showing or locking the dialog supports.
class cadDialogC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadDialogC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    virtual bool CanLockUI() = 0;
    // Locking and unlocking are two separate calls with no guard object here. An exception or an
    // early return between them leaves UnlockUI uncalled unless the caller sees to it.
    virtual int32_t LockUI() = 0;
    virtual int32_t UnlockUI() = 0;
    virtual bool CanShowModal() = 0;
    virtual bool CanShowModeless() = 0;
    virtual bool IsConfiguring() = 0;
    // Paired with EndConfigure in the same unguarded way; IsConfiguring tells whether a
    // configuration is under way.
    virtual int32_t BeginConfigure() = 0;
    virtual int32_t EndConfigure() = 0;
    virtual mzComVariantC GetProperty(mzComStringC name) = 0;
    virtual int32_t SetProperty(mzComStringC name, mzComVariantC value) = 0;
    virtual int32_t Show() = 0;
    virtual int32_t ShowModal() = 0;
};

// The direction is reversed here: the plug-in or a script implements this interface and is called
// through it. Both arguments are bare script objects, so an implementation has to find out what
// they are before using them.
class cadDialogCallbackC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadDialogCallbackC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    virtual int32_t OnNotify(mzIDispatchC first, mzIDispatchC second) = 0;
};

// Dialogs are created by name and not handed over ready-made. The names that can be asked for come
// from GetDialogNames, and HasDialog answers for one of them.
class cadDialogManagerC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadDialogManagerC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    virtual int32_t GetCountDialogs() = 0;
    virtual pageMemC<mzComStringC> GetDialogNames() = 0;
    virtual bool HasDialog(mzComStringC name) = 0;
    virtual ProxyPtrT<cadDialogC> CreateDialog(mzComStringC name) = 0;
    virtual ProxyPtrT<cadDialogC> CreateToolDialog(mzComStringC name) = 0;
};

// --- Services: constants and the CAD manager.

// Codes of the catalog's constants by name, and the names of each category.
class cadConstantFactoryC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadConstantFactoryC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    // There is one lookup per category, so the same name can have different codes in different
    // categories. A code is to be compared only with codes of its own category: GetModelType of a
    // model definition, for example, with answers of GetModelTypeConstant.
    virtual int32_t GetAttributeClassConstant(const mzComStringC& name) = 0;
    virtual int32_t GetAttributeTypeConstant(const mzComStringC& name) = 0;
    virtual int32_t GetFeatureStatusConstant(const mzComStringC& name) = 0;
    virtual int32_t GetModelTypeConstant(const mzComStringC& name) = 0;
    virtual int32_t GetRepresentationTypeConstant(const mzComStringC& name) = 0;
    virtual pageMemC<mzComStringC> GetAttributeClasses() = 0;
    virtual pageMemC<mzComStringC> GetAttributeTypes() = 0;
    // The list that goes with GetFeatureStatusConstant. It is the one pair in which the list is
    // not named after the lookup with a plural ending.
    virtual pageMemC<mzComStringC> GetFeatureStates() = 0;
    virtual pageMemC<mzComStringC> GetModelTypes() = 0;
    virtual pageMemC<mzComStringC> GetRepresentationTypes() = 0;
};

// The catalog's manager of CAD instances, proxies and start descriptions.
class cadManagerC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadManagerC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    // This manager returns variant arrays, where the dialog manager returns typed lists of names.
    // An element that stands for an instance becomes usable as a root through
    // variantToProxy<cadScriptingRootC>.
    virtual mzComVariantArrayC GetCadInstances() = 0;
    virtual mzComVariantArrayC GetCadInstancesReqLevel(int32_t reqLevel) = 0;
    virtual mzComVariantArrayC GetCadInstancesByCadName(mzComStringC cadName) = 0;
    // The forms with and without a level are told apart by method name and not by overloading, so
    // a forgotten level is a compile error and does not silently select the other one.
    virtual mzComVariantArrayC GetCadInstancesByCadNameReqLevel(mzComStringC cadName, int32_t reqLevel) = 0;
    virtual ProxyPtrT<cadScriptingRootC> GetCadInstanceByCadIdentifier(mzComStringC cadIdentifier) = 0;
    virtual mzComVariantArrayC GetProxyInfos() = 0;
    virtual ProxyPtrT<cadProxyInfoC> GetProxyInfo(mzComStringC name) = 0;
    // The packages of one proxy: LoadProxyPackagesByName.
    virtual int32_t LoadProxyPackages(mzComStringC name) { return LoadProxyPackagesByName(name); }
    // An implementation must supply this one, while the form with a name has a body above that
    // forwards to LoadProxyPackagesByName. A class that declares just this overload hides the
    // other for calls through that class; calls through cadManagerC still find both.
    virtual int32_t LoadProxyPackages() = 0;
    virtual mzComVariantArrayC GetExportFormats() = 0;
    virtual mzComVariantArrayC GetImportFormats() = 0;
    virtual mzComVariantArrayC GetCadStartInfos() = 0;
    virtual mzComVariantArrayC GetCadStartInfosByCadName(mzComStringC cadName) = 0;
    virtual ProxyPtrT<cadStartInfoC> GetSpecificCadStartInfo(mzComStringC first, mzComStringC second) = 0;
    virtual ProxyPtrT<cadStartInfoC> GetDefaultCadStartInfo(mzComStringC name) = 0;
    // Gives a start description to fill in. The usual path goes from here or from a template
    // through the setters of cadStartInfoC to StartCadInstance.
    virtual ProxyPtrT<cadStartInfoC> CreateCadStartInfo() = 0;
    virtual ProxyPtrT<cadStartInfoC> CreateCadStartInfoFromTemplate(mzComStringC first,
                                                                    mzComStringC second) = 0;
    // The returned root is the entry to everything else about the instance, and it is also what
    // TerminateCadInstance expects, so the caller has to keep it.
    virtual ProxyPtrT<cadScriptingRootC> StartCadInstance(ProxyPtrT<cadStartInfoC> startInfo) = 0;
    virtual int32_t TerminateCadInstance(ProxyPtrT<cadScriptingRootC> instance) = 0;
    // The exclusive forms put an int32_t before the other argument. The same position is used by
    // the terminate, acquire and release operations below, so the value can be carried through a
    // sequence of them unchanged.
    virtual ProxyPtrT<cadScriptingRootC> StartCadInstanceExclusive(int32_t value,
                                                                   ProxyPtrT<cadStartInfoC> startInfo) = 0;
    virtual int32_t TerminateCadInstanceExclusive(int32_t value, ProxyPtrT<cadScriptingRootC> instance) = 0;
    virtual int32_t AcquireCadInstance(int32_t value, ProxyPtrT<cadScriptingRootC> instance) = 0;
    virtual int32_t ReleaseCadInstance(int32_t value, ProxyPtrT<cadScriptingRootC> instance) = 0;
    // The two acquiring lookups return the root itself, whereas AcquireCadInstance starts from a
    // root that the caller already has and returns a number.
    virtual ProxyPtrT<cadScriptingRootC> AcquireCadInstanceByCadIdentifier(int32_t value,
                                                                           mzComStringC cadIdentifier) = 0;
    // The name stands between two int32_t arguments of equal type. Exchanging value1 and value2
    // compiles, so check their order at the call.
    virtual ProxyPtrT<cadScriptingRootC> AcquireCadInstanceByCadName(int32_t value1, mzComStringC cadName,
                                                                     int32_t value2) = 0;
    // The target of the forwarding LoadProxyPackages(name). Overriding this operation changes both
    // ways of calling it, as long as an implementation does not override the forwarding one too.
    virtual int32_t LoadProxyPackagesByName(mzComStringC name) = 0;
    virtual ProxyPtrT<cadScriptingRootC> GetCadInstance(mzComStringC name) = 0;
};

// --- Documents, model definitions and model representations.

class cadDocumentC : public cadObjectC {
    // The top of the model structure: a document holds model definitions, a definition holds
    // representations, and a representation holds features, components and geometry. Each of these
    // levels has an operation that leads back up: GetDocument in the definition, GetOwner in the
    // representation and in the feature.
    TVIA_CAD_INTERFACE(cadDocumentC, cadObjectC);
    virtual mzComStringC GetFileName() = 0;
    virtual mzComVariantArrayC GetAuxiliaryFileNames() = 0;
    virtual ProxyPtrT<cadModelDefinitionC> GetRootModelDefinition() = 0;
    // The name belongs to a definition inside the document, not to the file. A document can hold
    // several definitions, with GetRootModelDefinition giving the main one directly.
    virtual ProxyPtrT<cadModelDefinitionC> GetModelDefinitionByName(const mzComStringC& name) = 0;
    virtual mzComVariantArrayC GetModelDefinitions() = 0;
    virtual bool IsModified() = 0;
    virtual int32_t Save() = 0;
    virtual int32_t SaveAs(const mzComStringC& name) = 0;
};

class cadModelDefinitionC : public cadObjectC {
    TVIA_CAD_INTERFACE(cadModelDefinitionC, cadObjectC);
    virtual bool IsRootModel() = 0;
    virtual bool IsEmbedded() = 0;
    virtual ProxyPtrT<cadDocumentC> GetDocument() = 0;
    // A code and not a text. The file extension operations of cadScriptingRootC take a modelType
    // of the same integer kind.
    virtual int32_t GetModelType() = 0;
    // Gives the name without making a proxy for the representation, which GetDefaultRepresentation
    // does.
    virtual mzComStringC GetDefaultRepresentationName() = 0;
    virtual ProxyPtrT<cadModelRepresentationC> GetDefaultRepresentation() = 0;
    virtual ProxyPtrT<cadModelRepresentationC> GetRepresentationByName(mzComStringC name) = 0;
    virtual mzComVariantArrayC GetRepresentations() = 0;
    // The three names correspond to GetFamilyTableMemberName, GetLevelOfDetailName and GetViewName
    // of a representation. They have one type, so their order at the call is not checked by the
    // compiler.
    virtual mzComVariantArrayC GetRepresentationsFiltered(mzComStringC familyTableMemberName,
                                                          mzComStringC levelOfDetailName,
                                                          mzComStringC viewName, int32_t requiredFlags,
                                                          int32_t excludedFlags) = 0;
    // The attributes are a typed list, so a null or foreign script object cannot slip in as a
    // variant, but a null ProxyPtrT still can.
    virtual ProxyPtrT<cadModelRepresentationC>
    AddFamilyTableRepresentation(mzComStringC familyTableMemberName,
                                 pageMemC<ProxyPtrT<cadAttributeC>> cadAttributes,
                                 TviaComApi::DictionaryObj values) = 0;
};

// The catalog's native check-in of a CAD document: a concrete proxy over the script object that the
// object factory builds for "iface.cadnativecheckin". Every member calls the script method of its
// name. The script answers with its own success convention: callers of Execute treat a nonzero
// answer as success.
class cadNativeCheckinC : public proxyObjectC {
    // Unlike the interfaces around it, this class declares no new virtual operation: its calls are
    // bound at compile time and merely lead on to the script object. A derived class could hide
    // these members but not replace them for callers that hold a cadNativeCheckinC.
    TVIA_CAD_INTERFACE(cadNativeCheckinC, proxyObjectC);
    // Builds "iface.cadnativecheckin" through the framework's object factory.
    cadNativeCheckinC();
    // The same through the given factory object.
    explicit cadNativeCheckinC(const mzIDispatchC& factory);
    int32_t BindToCad(mzComStringC cadName);
    // The proxy overload keeps a caller with a typed root from having to convert it; the variant
    // overload serves values that come straight from a script. SetCadDocument is split in the same
    // way.
    int32_t BindToScriptingRoot(ProxyPtrT<cadScriptingRootC> root);
    int32_t BindToScriptingRoot(mzComVariantC root);
    // The document can be given as an object here or by name through SetCadDocumentName. These are
    // separate script methods, so setting one says nothing about the other at this level.
    int32_t SetCadDocument(ProxyPtrT<cadDocumentC> document);
    int32_t SetCadDocument(mzComVariantC document);
    mzComStringC GetCadDocumentName();
    int32_t SetCadDocumentName(mzComStringC name);
    mzComStringC GetModelDefinitionName();
    int32_t SetModelDefinitionName(mzComStringC name);
    mzComStringC GetOutputFileName();
    int32_t SetOutputFileName(mzComStringC name);
    mzComStringC GetTemporaryFilesDirectory();
    int32_t SetTemporaryFilesDirectory(mzComStringC name);
    mzIDispatchC GetCustomParameters();
    int32_t SetCustomParameters(mzIDispatchC parameters);
    mzComVariantArrayC GetErrors();
    // The typed counterpart of GetErrors: texts that can be read without converting variants. Each
    // is a script method of its own, so the two answers are fetched separately.
    pageMemC<mzComStringC> GetErrorList();
    int32_t Execute(bool value);

private:
    // The only state of the proxy. Names, directories and errors live in the script object behind
    // it, so two proxies over one script object see the same settings.
    mzIDispatchC m_dispatch;
};

// One configuration of a model, described by family table member, level of detail and view.
// Features, components, groups, export and geometry are all reached from here and not from the
// model definition.
class cadModelRepresentationC : public cadObjectC {
    TVIA_CAD_INTERFACE(cadModelRepresentationC, cadObjectC);
    virtual ProxyPtrT<cadModelDefinitionC> GetOwner() = 0;
    virtual mzComVariantArrayC GetFeatures() = 0;
    virtual ProxyPtrT<cadFeatureDefinitionC> GetFeatureByName(mzComStringC name) = 0;
    virtual mzComVariantArrayC GetComponents() = 0;
    // Selection and representation are both proxies and either can be null as far as the types go.
    // The result is a variant array, so its elements have to be converted before use.
    virtual mzComVariantArrayC SearchComponents(ProxyPtrT<cadSelectionC> selection,
                                                ProxyPtrT<cadModelRepresentationC> representation,
                                                int32_t value, mzIDispatchC object) = 0;
    virtual mzComStringC GetFamilyTableMemberName() = 0;
    virtual mzComStringC GetLevelOfDetailName() = 0;
    virtual mzComStringC GetViewName() = 0;
    virtual int32_t GetRepresentationType() = 0;
    virtual bool IsGroupExisting(mzComStringC name) = 0;
    // Features go in as variants, for which proxyToVariant makes an element from a feature proxy.
    // From the other side, IsGrouped and GetGroupNames of a feature report the membership.
    virtual int32_t CreateGroup(mzComStringC name, mzComVariantArrayC features) = 0;
    virtual int32_t DestroyGroup(mzComStringC name) = 0;
    // Asks about a format before any file is written. The format text is the same kind of argument
    // as the one given to ExportToFile.
    virtual bool CanExportToFormat(mzComStringC format) = 0;
    virtual int32_t ExportToFile(mzComStringC filename, mzComStringC format, mzIDispatchC parameters) = 0;
    // Takes arrays where ExportToFile takes single values, in the same order: file names, formats,
    // parameters. The format argument is an array too, although its name is singular.
    virtual int32_t ExportToFiles(mzComVariantArrayC fileNames, mzComVariantArrayC format,
                                  mzComVariantArrayC paramsArray) = 0;
    virtual int32_t Regenerate() = 0;
    // The matrix is passed by value, so the caller needs the definition of matrixC4x4. The new
    // feature reports its placement again through its own GetPosition.
    virtual ProxyPtrT<cadCsysFeatureDefinitionC> CreateAbsoluteCsys(mzComStringC name,
                                                                    matrixC4x4<double> position) = 0;
    virtual ProxyPtrT<cadPlaneFeatureDefinitionC> CreateAbsolutePlane(mzComStringC name,
                                                                      matrixC4x4<double> position) = 0;
    // Point and direction share one type. A call with the two exchanged compiles and describes
    // another axis.
    virtual ProxyPtrT<cadAxisFeatureDefinitionC>
    CreateAbsoluteAxis(mzComStringC name, vectorC3d<double> pPoint, vectorC3d<double> pDirection) = 0;
    // axisNr is an integer and offset a double, and C++ converts between them silently. A call
    // that ends in 2.5, 1 instead of 1, 2.5 gives axis number 2 and offset 1.0.
    virtual ProxyPtrT<cadPlaneFeatureDefinitionC>
    CreateCsysOffsetPlane(mzComStringC name, ProxyPtrT<cadCsysFeatureDefinitionC> csysFeatureDefinition,
                          int32_t axisNr, double offset) = 0;
    // The features come back as cadObjectC because their kinds can differ. requireKind narrows one
    // to the kind that is needed and throws if it is another.
    virtual pageMemC<ProxyPtrT<cadObjectC>>
    CreateCsysOffsetMetaFeatures(ProxyPtrT<cadCsysFeatureDefinitionC> csysFeatureDefinition,
                                 mzComVariantC value) = 0;
    // The geometry of the whole representation; a single feature has its own GetGeometry. The
    // return types differ, so the two cannot be confused after the call.
    virtual ProxyPtrT<cadModelRepresentationGeometryC> GetGeometry() = 0;
};

// --- Geometry: items, vertices, edges, faces and their containers.

class cadGeometryItemC : public cadObjectC {
    // The kind is found in two steps: this type text separates vertex, edge and face, then
    // GetEdgeType or GetFaceType names the exact interface. The answers are spelled like the
    // interface classes, so renaming a class without these texts would break the match.
    TVIA_CAD_INTERFACE(cadGeometryItemC, cadObjectC);
    // "cadVertexC", "cadEdgeC" or "cadFaceC".
    virtual mzComStringC GetGeometryItemType() = 0;
};

class cadVertexC : public cadGeometryItemC {
    TVIA_CAD_INTERFACE(cadVertexC, cadGeometryItemC);
    // Coordinates come one at a time here, while edges and faces return whole vectors. Reading a
    // vertex takes three calls.
    virtual double GetX() = 0;
    virtual double GetY() = 0;
    virtual double GetZ() = 0;
};

class cadEdgeC : public cadGeometryItemC {
    TVIA_CAD_INTERFACE(cadEdgeC, cadGeometryItemC);
    // "cadArcEdgeC", "cadLineEdgeC" or "cadUnknownEdgeC".
    virtual mzComStringC GetEdgeType() = 0;
    // Edges and faces refer to each other: this gives the faces at an edge, and GetEdges of a face
    // the edges around it. A walk over both has to remember what it has visited, or it comes back
    // to where it started.
    virtual pageMemC<ProxyPtrT<cadFaceC>> GetFaces() = 0;
    virtual pageMemC<ProxyPtrT<cadVertexC>> GetVertices() = 0;
};

// The concrete edges give native implementations an edge without vertices by default.
class cadArcEdgeC : public cadEdgeC {
    TVIA_CAD_INTERFACE(cadArcEdgeC, cadEdgeC);
    // Makes the operation optional for an implementation. An empty list therefore means that no
    // vertices are supplied, and not that the arc has no ends.
    pageMemC<ProxyPtrT<cadVertexC>> GetVertices() override { return {}; }
    virtual vectorC3d<double> GetOrigin() = 0;
    virtual vectorC3d<double> GetAxis1() = 0;
    virtual vectorC3d<double> GetAxis2() = 0;
    // Angles, axes and radius remain pure, so an implementation has to describe the curve itself
    // even if it gives no vertices.
    virtual double GetAngle1() = 0;
    virtual double GetAngle2() = 0;
    virtual double GetRadius() = 0;
};

class cadLineEdgeC : public cadEdgeC {
    TVIA_CAD_INTERFACE(cadLineEdgeC, cadEdgeC);
    // Same default as for the arc. The ends of a line can still be read, because GetEndPoint1 and
    // GetEndPoint2 must be implemented.
    pageMemC<ProxyPtrT<cadVertexC>> GetVertices() override { return {}; }
    virtual vectorC3d<double> GetEndPoint1() = 0;
    virtual vectorC3d<double> GetEndPoint2() = 0;
};

// Every edge that is neither an arc nor a line.
class cadUnknownEdgeC : public cadEdgeC {
    TVIA_CAD_INTERFACE(cadUnknownEdgeC, cadEdgeC);
    // The class stays abstract despite this body: GetEdgeType, GetFaces and the operations of
    // cadObjectC are still open for the implementation.
    pageMemC<ProxyPtrT<cadVertexC>> GetVertices() override { return {}; }
};

class cadFaceC : public cadGeometryItemC {
    TVIA_CAD_INTERFACE(cadFaceC, cadGeometryItemC);
    // "cadPlaneFaceC", "cadCylinderFaceC", "cadConeFaceC" or "cadUnknownFaceC".
    virtual mzComStringC GetFaceType() = 0;
    virtual pageMemC<ProxyPtrT<cadEdgeC>> GetEdges() = 0;
    // The mesh is an untyped variant, so its layout is a matter between the implementation and the
    // reader and is not checked here.
    virtual mzComVariantC GetMesh() = 0;
};

// A plane as a bounded face of the geometry. The plane that is a feature of its own is
// cadPlaneFeatureDefinitionC, from another branch of the hierarchy, and neither can be cast to the
// other.
class cadPlaneFaceC : public cadFaceC {
    TVIA_CAD_INTERFACE(cadPlaneFaceC, cadFaceC);
    virtual vectorC3d<double> GetOrigin() = 0;
    virtual vectorC3d<double> GetNormal() = 0;
    virtual vectorC3d<double> GetUDirection() = 0;
    virtual vectorC3d<double> GetVDirection() = 0;
};

// The frame that a cylinder and a cone share, in slot order: origin, the three directions, radius
// and length.
#define TVIA_CAD_AXIAL_FACE_OPERATIONS                                                                       \
    virtual vectorC3d<double> GetOrigin() = 0;                                                               \
    virtual vectorC3d<double> GetXDirection() = 0;                                                           \
    virtual vectorC3d<double> GetYDirection() = 0;                                                           \
    virtual vectorC3d<double> GetZDirection() = 0;                                                           \
    virtual double GetRadius() = 0;                                                                          \
    virtual double GetLength() = 0

class cadCylinderFaceC : public cadFaceC {
    TVIA_CAD_INTERFACE(cadCylinderFaceC, cadFaceC);
    // The macro expands to separate virtual operations in each class, not to a shared base. Code
    // that handles both kinds of axial face must treat cylinder and cone as two cases or use a
    // template.
    TVIA_CAD_AXIAL_FACE_OPERATIONS;
    // Seventh operation of the cylinder, after the six of the macro. In the cone GetAngle takes
    // that place and GetOrientation is the eighth, so the two tables agree for the first six
    // operations only.
    virtual int32_t GetOrientation() = 0;
};

// Shares the radius and length operations with the cylinder and adds the angle. It is not derived
// from cadCylinderFaceC, so a cast to the cylinder fails for a cone.
class cadConeFaceC : public cadFaceC {
    TVIA_CAD_INTERFACE(cadConeFaceC, cadFaceC);
    TVIA_CAD_AXIAL_FACE_OPERATIONS;
    virtual double GetAngle() = 0;
    virtual int32_t GetOrientation() = 0;
};

// Every face that is neither a plane, a cylinder nor a cone.
class cadUnknownFaceC : public cadFaceC {
    // No operation is added: the class exists so that such a face has an identifier and a
    // descriptor of its own. What can be asked of it is what cadFaceC offers, its edges and its
    // mesh.
    TVIA_CAD_INTERFACE(cadUnknownFaceC, cadFaceC);
};

// A container of geometry items, owned by a model representation or a feature definition.
class cadGeometryC : public cadObjectC {
    TVIA_CAD_INTERFACE(cadGeometryC, cadObjectC);
    // 1 model-representation geometry, 2 feature-definition geometry.
    virtual int32_t GetGeometryType() = 0;
    // Returned as cadObjectC because the owner is one of two kinds. Ask GetGeometryType first: for
    // the answer 2, requireKind<cadFeatureDefinitionC>(GetOwner()) fits, and for 1 the
    // representation is the kind to ask for.
    virtual ProxyPtrT<cadObjectC> GetOwner() = 0;
    // Vertices, edges and faces together, each as its base interface. The three lists below are
    // typed and spare the caller the casts.
    virtual pageMemC<ProxyPtrT<cadGeometryItemC>> GetItems() = 0;
    virtual pageMemC<ProxyPtrT<cadVertexC>> GetVertices() = 0;
    virtual pageMemC<ProxyPtrT<cadEdgeC>> GetEdges() = 0;
    virtual pageMemC<ProxyPtrT<cadFaceC>> GetFaces() = 0;
};

class cadFeatureDefinitionGeometryC : public cadGeometryC {
    TVIA_CAD_INTERFACE(cadFeatureDefinitionGeometryC, cadGeometryC);
    // Fixes the code for implementations of this interface, so it agrees with the class. It is not
    // final: an override that returned another number would mislead callers that choose their cast
    // by it.
    int32_t GetGeometryType() override { return 2; }
};

class cadModelRepresentationGeometryC : public cadGeometryC {
    TVIA_CAD_INTERFACE(cadModelRepresentationGeometryC, cadGeometryC);
    // The counterpart with code 1. The two numbers must stay different and in line with the
    // description at cadGeometryC::GetGeometryType.
    int32_t GetGeometryType() override { return 1; }
};

// --- Feature definitions.

class cadFeatureDefinitionC : public cadObjectC {
    TVIA_CAD_INTERFACE(cadFeatureDefinitionC, cadObjectC);
    // A text, whereas the status below is a code from the constants of cadConstantFactoryC.
    // kUnknownFeatureType is the message raised when a script feature's type is not accepted.
    virtual mzComStringC GetFeatureType() = 0;
    virtual int32_t GetFeatureStatus() = 0;
    virtual ProxyPtrT<cadModelRepresentationC> GetOwner() = 0;
    virtual bool IsGrouped() = 0;
    // A list, since a feature can be in more than one group. The same holds for pattern names,
    // which are a separate list with a separate test.
    virtual mzComVariantArrayC GetGroupNames() = 0;
    virtual bool IsPatterned() = 0;
    virtual mzComVariantArrayC GetPatternNames() = 0;
    virtual ProxyPtrT<cadFeatureDefinitionGeometryC> GetGeometry() = 0;
};

class cadAxisFeatureDefinitionC : public cadFeatureDefinitionC {
    TVIA_CAD_INTERFACE(cadAxisFeatureDefinitionC, cadFeatureDefinitionC);
    // Returns the same two vectors, in the same order, that CreateAbsoluteAxis takes.
    virtual vectorC3d<double> GetPoint() = 0;
    virtual vectorC3d<double> GetDirection() = 0;
};

// The step from an assembly into a part or subassembly: the feature refers to another model
// definition and carries the placement of this occurrence.
class cadComponentFeatureDefinitionC : public cadFeatureDefinitionC {
    TVIA_CAD_INTERFACE(cadComponentFeatureDefinitionC, cadFeatureDefinitionC);
    virtual ProxyPtrT<cadModelDefinitionC> GetReferencedModel() = 0;
    // Only the name is given. The representation itself comes from GetRepresentationByName of the
    // model that GetReferencedModel returns, so a null model has to be handled before.
    virtual mzComStringC GetRepresentationName() = 0;
    virtual matrixC4x4<double> GetPosition() = 0;
};

class cadCsysFeatureDefinitionC : public cadFeatureDefinitionC {
    TVIA_CAD_INTERFACE(cadCsysFeatureDefinitionC, cadFeatureDefinitionC);
    // Has the signature of the component's GetPosition but is a separate operation. There is no
    // common interface for features with a position, so a caller must know which of the two it
    // holds.
    virtual matrixC4x4<double> GetPosition() = 0;
};

class cadPlaneFeatureDefinitionC : public cadFeatureDefinitionC {
    TVIA_CAD_INTERFACE(cadPlaneFeatureDefinitionC, cadFeatureDefinitionC);
    virtual vectorC3d<double> GetNormal() = 0;
    virtual vectorC3d<double> GetUDirection() = 0;
    virtual vectorC3d<double> GetVDirection() = 0;
    // The plane is given by its directions and this distance, where cadPlaneFaceC has an origin
    // point instead.
    virtual double GetOffset() = 0;
};

// --- Events, exports and distance analysis.

class cadEventC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadEventC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    virtual bool IsEnabled() = 0;
    virtual int32_t Enable() = 0;
    virtual int32_t Disable() = 0;
    virtual int32_t GetCountSubscriptions() = 0;
    // The subscriber is a bare script object accompanied by a name. Its int32_t result has the
    // type that RemoveSubscription takes.
    virtual int32_t AddSubscription(mzIDispatchC subscriber, mzComStringC name) = 0;
    // Identified by number: neither the subscriber nor its name can be used to remove a
    // subscription, so the number has to be kept.
    virtual int32_t RemoveSubscription(int32_t subscription) = 0;
};

class cadEventManagerC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadEventManagerC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    virtual int32_t GetCountEvents() = 0;
    virtual mzComVariantArrayC GetEventNames() = 0;
    virtual ProxyPtrT<cadEventC> GetEvent(mzComStringC name) = 0;
    // The event can be disabled here by name or directly through its proxy. After UnregisterEvent
    // a caller that kept the proxy can still call it, but has to do so without the name.
    virtual int32_t RegisterEvent(mzComStringC name, ProxyPtrT<cadEventC> event) = 0;
    virtual int32_t UnregisterEvent(mzComStringC name) = 0;
    virtual int32_t DisableEvent(mzComStringC name) = 0;
    virtual int32_t EnableEvent(mzComStringC name) = 0;
    virtual int32_t DisableAllEvents() = 0;
    virtual int32_t EnableAllEvents() = 0;
    virtual int32_t RegisterCadOptions(ProxyPtrT<cadOptionManagerC> options) = 0;
    // Takes no argument, unlike UnregisterEvent. The interface thus speaks of one registered
    // option manager and not of a list.
    virtual int32_t UnregisterCadOptions() = 0;
};

// A read-only record of an export: there are getters and no setters, so its content is settled
// when the entry is added through cadExportManagerC.
class cadExportHistoryEntryC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadExportHistoryEntryC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    virtual mzComStringC GetName() = 0;
    virtual mzComStringC GetDisplayName() = 0;
    virtual mzComStringC GetMetaFileName() = 0;
    virtual mzComStringC GetFormat() = 0;
    virtual mzComStringC GetSubFormat() = 0;
    virtual mzIDispatchC GetOptions() = 0;
};

// Every operation names the CAD instance by its scripting root first.
class cadExportManagerC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadExportManagerC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    virtual mzComStringC GetExportMode(ProxyPtrT<cadScriptingRootC> root) = 0;
    virtual int32_t SetExportMode(ProxyPtrT<cadScriptingRootC> root, mzComStringC mode) = 0;
    virtual int32_t GetCountHistoryEntries(ProxyPtrT<cadScriptingRootC> root) = 0;
    virtual bool HasHistoryEntry(ProxyPtrT<cadScriptingRootC> root, mzComStringC entryName) = 0;
    virtual mzComVariantArrayC GetHistoryEntries(ProxyPtrT<cadScriptingRootC> root) = 0;
    virtual ProxyPtrT<cadExportHistoryEntryC> GetHistoryEntry(ProxyPtrT<cadScriptingRootC> root,
                                                              mzComStringC entryName) = 0;
    // The node is a raw pointer that says nothing about who owns the tree. Implementation and
    // caller have to agree on how long it stays valid, since no reference is counted by the type.
    virtual int32_t AddHistoryEntry(ProxyPtrT<cadScriptingRootC> root, mzComStringC text1, mzComStringC text2,
                                    metaTreePtrT node, mzIDispatchC object) = 0;
    virtual int32_t RemoveHistoryEntry(ProxyPtrT<cadScriptingRootC> root, mzComStringC entryName) = 0;
    // Four texts of one type stand in a row, so a wrong order compiles. The handler is a script
    // object and comes last.
    virtual int32_t AddCallbackHandler(ProxyPtrT<cadScriptingRootC> root, mzComStringC text1,
                                       mzComStringC text2, mzComStringC text3, mzComStringC text4,
                                       mzIDispatchC handler) = 0;
    // Takes two of the four texts used for adding. Handlers that differ just in text3 or text4
    // cannot be told apart by this call.
    virtual int32_t RemoveCallbackHandler(ProxyPtrT<cadScriptingRootC> root, mzComStringC text1,
                                          mzComStringC text2) = 0;
    virtual int32_t AddCadExportHandler(ProxyPtrT<cadScriptingRootC> root, mzComStringC text1,
                                        mzComStringC text2, mzComStringC text3, mzComStringC text4,
                                        mzComStringC text5, mzIDispatchC handler) = 0;
    // One text fewer than in AddCadExportHandler: text5 and the handler are not part of what
    // identifies an entry here.
    virtual int32_t RemoveCadExportHandler(ProxyPtrT<cadScriptingRootC> root, mzComStringC text1,
                                           mzComStringC text2, mzComStringC text3, mzComStringC text4) = 0;
    virtual int32_t RegisterCadInstance(ProxyPtrT<cadScriptingRootC> root, mzIDispatchC object) = 0;
    virtual int32_t UnregisterCadInstance(ProxyPtrT<cadScriptingRootC> root) = 0;
};

// Measures between selections and not between objects. To compare two objects, wrap each in a
// selection made by cadSelectionManagerC::CreateSelection and filled with SetObject; the selection
// also carries context and component path.
class cadDistanceAnalysisC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadDistanceAnalysisC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    virtual double GetDistanceBetween(ProxyPtrT<cadSelectionC> first, ProxyPtrT<cadSelectionC> second) = 0;
    virtual double GetOrthogonalDistanceBetween(ProxyPtrT<cadSelectionC> first,
                                                ProxyPtrT<cadSelectionC> second) = 0;
};

// --- Object builders and the object factory.

class cadObjectBuilderC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadObjectBuilderC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    virtual mzIDispatchC Build() = 0;
};

// Objects are obtained by name and come back as bare script objects. dispatchToProxy turns such an
// object into an interface for which it has a conversion.
class cadObjectFactoryC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadObjectFactoryC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    // With a root the builder belongs to one CAD instance, without it to none in particular.
    // Removal has the same two forms, so use the one that matches the registration.
    virtual int32_t RegisterBuilder(const ProxyPtrT<cadScriptingRootC>& root, const mzComStringC& name,
                                    const ProxyPtrT<cadObjectBuilderC>& builder) = 0;
    virtual int32_t RegisterBuilder(const mzComStringC& name,
                                    const ProxyPtrT<cadObjectBuilderC>& builder) = 0;
    virtual int32_t UnregisterBuilder(const ProxyPtrT<cadScriptingRootC>& root, const mzComStringC& name) = 0;
    virtual int32_t UnregisterBuilder(const mzComStringC& name) = 0;
    virtual pageMemC<mzComStringC> GetBuilderNames(const ProxyPtrT<cadScriptingRootC>& root) = 0;
    virtual pageMemC<mzComStringC> GetBuilderNames() = 0;
    // Has no root parameter, although builders can be registered for a root. The name is all that
    // a caller can give here.
    virtual mzIDispatchC Build(const mzComStringC& name) = 0;
    virtual mzIDispatchC CreateInProcessObject(const mzComStringC& name) = 0;
    virtual mzIDispatchC GetInProcessObject(const mzComStringC& name) = 0;
};

// --- Proxy and start information.

class cadProxyInfoC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadProxyInfoC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    virtual mzComStringC GetProxyName() = 0;
    virtual mzComStringC GetCadName() = 0;
    // Packages, extensions, export formats and import formats share one pattern: a count, the full
    // list and access by index. Count and index are separate calls, so the full list is the
    // simpler choice where the content could change in between.
    virtual int32_t GetCountProxyPackages() = 0;
    virtual pageMemC<mzComStringC> GetProxyPackages() = 0;
    virtual mzComStringC GetProxyPackage(int32_t index) = 0;
    // Loads for this one proxy. cadManagerC has the same operation for a proxy given by name and a
    // form without arguments.
    virtual int32_t LoadProxyPackages() = 0;
    virtual int32_t GetCountExtensions() = 0;
    virtual pageMemC<mzComStringC> GetExtensions() = 0;
    virtual mzComStringC GetExtension(int32_t index) = 0;
    virtual int32_t GetCountExportFormats() = 0;
    virtual pageMemC<mzComStringC> GetExportFormats() = 0;
    virtual mzComStringC GetExportFormat(int32_t index) = 0;
    virtual mzComStringC GetExportOptions(const mzComStringC& text) = 0;
    virtual int32_t GetCountImportFormats() = 0;
    virtual pageMemC<mzComStringC> GetImportFormats() = 0;
    virtual mzComStringC GetImportFormat(int32_t index) = 0;
    virtual mzComStringC GetImportOptions(const mzComStringC& text) = 0;
    virtual int32_t GetImportVisible(const mzComStringC& text) = 0;
    virtual int32_t GetCountStartConfigurations() = 0;
    // The start descriptions are typed proxies that can be passed on to
    // cadManagerC::StartCadInstance as they are.
    virtual pageMemC<ProxyPtrT<cadStartInfoC>> GetStartConfigurations() = 0;
    virtual ProxyPtrT<cadStartInfoC> GetDefaultStartConfiguration() = 0;
    virtual bool HasStartConfiguration(const mzComStringC& name) = 0;
    // The name is that of a configuration, the text that cadStartInfoC reports through
    // GetConfigurationName. Ask HasStartConfiguration first, or check the result for null.
    virtual ProxyPtrT<cadStartInfoC> GetStartConfiguration(const mzComStringC& name) = 0;
};

// A start description; every start-information object takes calls by name on any thread.
class cadStartInfoC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadStartInfoC, proxyObjectC);
    // Runs before the constructors of derived classes, so an implementation starts without thread
    // affinity and need not arrange it. In return its data must bear access from more than one
    // thread.
    cadStartInfoC() { clearThreadAffinity(); }
    virtual mzIDispatchC getDispatch() = 0;
    virtual mzComStringC GetProxyName() = 0;
    // The setters of this interface return uint32_t, where many others here return int32_t. An
    // override has to repeat the exact return type and parameter form or it does not compile.
    virtual uint32_t SetProxyName(const mzComStringC& name) = 0;
    virtual mzComStringC GetConfigurationName() = 0;
    virtual uint32_t SetConfigurationName(const mzComStringC& name) = 0;
    virtual int32_t GetRequestLevel() = 0;
    virtual uint32_t SetRequestLevel(int32_t level) = 0;
    virtual mzComStringC GetCadStartupCommand() = 0;
    virtual uint32_t SetCadStartupCommand(const mzComStringC& command) = 0;
    virtual mzComStringC GetCadStartupParameters() = 0;
    virtual uint32_t SetCadStartupParameters(const mzComStringC& parameters) = 0;
    virtual mzComStringC GetCadWorkingDirectory() = 0;
    virtual uint32_t SetCadWorkingDirectory(const mzComStringC& directory) = 0;
    virtual int32_t GetCadTimeout() = 0;
    virtual uint32_t SetCadTimeout(int32_t timeout) = 0;
    // A bare script object for settings that have no operation of their own above. What it
    // contains is not described by this interface.
    virtual mzIDispatchC GetEnhancedProperties() = 0;
    virtual uint32_t SetEnhancedProperties(const mzIDispatchC& properties) = 0;
};

// --- Options.

// The key operations that an option callback and an options provider share, in slot order.
#define TVIA_CAD_OPTION_KEY_OPERATIONS                                                                       \
    virtual bool HasOption(const mzComStringC& key) = 0;                                                     \
    virtual mzComStringC GetStringOption(const mzComStringC& key) = 0;                                       \
    virtual int32_t GetIntegerOption(const mzComStringC& key) = 0;                                           \
    virtual double GetDoubleOption(const mzComStringC& key) = 0;                                             \
    virtual bool GetBooleanOption(const mzComStringC& key) = 0;                                              \
    virtual uint32_t SetStringOption(const mzComStringC& key, const mzComStringC& value) = 0;                \
    virtual uint32_t SetIntegerOption(const mzComStringC& key, int32_t value) = 0;                           \
    virtual uint32_t SetDoubleOption(const mzComStringC& key, double value) = 0;                             \
    virtual uint32_t SetBooleanOption(const mzComStringC& key, bool value) = 0

// The side that answers option requests by key. An implementation is handed to
// cadOptionManagerC::SetCadCallback.
class cadOptionCallbackC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadOptionCallbackC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    // Value types have differently named getters and setters, so no overload is picked by an
    // unexpected conversion. With getDispatch before the macro, HasOption is the second operation
    // of this interface.
    TVIA_CAD_OPTION_KEY_OPERATIONS;
};

class cadOptionsProviderC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadOptionsProviderC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    // A boolean option can be created with its three texts; SetBooleanOption below has no texts
    // and takes just key and value.
    virtual uint32_t AddBooleanOption(const mzComStringC& key, bool value, const mzComStringC& text1,
                                      const mzComStringC& text2, const mzComStringC& text3) = 0;
    virtual pageMemC<mzComStringC> GetOptionNames() = 0;
    virtual mzIDispatchC GetOptionMetaData(const mzComStringC& key) = 0;
    virtual mzComStringC GetSectionKey() = 0;
    virtual uint32_t SetSectionKey(const mzComStringC& key) = 0;
    // Five operations and getDispatch precede the macro here, so HasOption is the seventh
    // operation, against the second in cadOptionCallbackC. The same names do not make the two
    // interfaces interchangeable.
    TVIA_CAD_OPTION_KEY_OPERATIONS;
};

// Addresses options with two texts where providers and callbacks use one key. It therefore
// declares its own getters and setters and does not use the key macro.
class cadOptionManagerC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadOptionManagerC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    virtual mzComStringC GetConfigKey() = 0;
    virtual uint32_t SetConfigKey(const mzComStringC& key) = 0;
    virtual uint32_t SetCadCallback(ProxyPtrT<cadOptionCallbackC> callback) = 0;
    virtual mzComStringC GetStringOption(const mzComStringC& first, const mzComStringC& second) = 0;
    virtual int32_t GetIntegerOption(const mzComStringC& first, const mzComStringC& second) = 0;
    virtual double GetDoubleOption(const mzComStringC& first, const mzComStringC& second) = 0;
    virtual bool GetBooleanOption(const mzComStringC& first, const mzComStringC& second) = 0;
    virtual uint32_t SetStringOption(const mzComStringC& first, const mzComStringC& second,
                                     const mzComStringC& value) = 0;
    virtual uint32_t SetIntegerOption(const mzComStringC& first, const mzComStringC& second,
                                      int32_t value) = 0;
    virtual uint32_t SetDoubleOption(const mzComStringC& first, const mzComStringC& second, double value) = 0;
    virtual uint32_t SetBooleanOption(const mzComStringC& first, const mzComStringC& second, bool value) = 0;
    virtual pageMemC<mzComStringC> GetOptionCollection(const mzComStringC& first,
                                                       const mzComStringC& second) = 0;
    // The creation options are read from a tree node and not by the pair of texts. The node is a
    // raw pointer, and the four getters below need it again, so it has to outlive the whole
    // sequence.
    virtual uint32_t InitCreationOptions(metaTreePtrT node) = 0;
    virtual mzComStringC GetStringCreationOption(metaTreePtrT node, const mzComStringC& name) = 0;
    virtual int32_t GetIntegerCreationOption(metaTreePtrT node, const mzComStringC& name) = 0;
    virtual double GetDoubleCreationOption(metaTreePtrT node, const mzComStringC& name) = 0;
    virtual bool GetBooleanCreationOption(metaTreePtrT node, const mzComStringC& name) = 0;
    // Registration and removal both take the proxy, so the caller has to keep the provider, or
    // find it again, in order to remove it.
    virtual uint32_t RegisterOptionsProvider(ProxyPtrT<cadOptionsProviderC> provider) = 0;
    virtual uint32_t UnregisterOptionsProvider(ProxyPtrT<cadOptionsProviderC> provider) = 0;
    virtual pageMemC<ProxyPtrT<cadOptionsProviderC>> GetOptionsProviders() = 0;
    virtual ProxyPtrT<cadOptionsProviderC> GetOptionsProvider(const mzComStringC& name) = 0;
};

// --- Windows.

class cadWindowC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadWindowC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    virtual ProxyPtrT<cadScriptingRootC> GetScriptingRoot() = 0;
    virtual bool IsValid() = 0;
    virtual int32_t Close() = 0;
    virtual int32_t Raise() = 0;
    // 1 document window, 2 application window, any other value a plain window.
    virtual int32_t GetWindowType() = 0;
    virtual int32_t GetX() = 0;
    virtual int32_t GetY() = 0;
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;
};

class cadApplicationWindowC : public cadWindowC {
    // Adds an identity and no operation. Besides GetWindowType, a query for this interface's
    // identifier tells such a window from a plain one.
    TVIA_CAD_INTERFACE(cadApplicationWindowC, cadWindowC);
};

// Connects a window with what it shows. The root's GetDocumentByWindow and GetWindowByDocument
// answer the same relation from outside, in terms of the base window.
class cadDocumentWindowC : public cadWindowC {
    TVIA_CAD_INTERFACE(cadDocumentWindowC, cadWindowC);
    virtual ProxyPtrT<cadDocumentC> GetDocument() = 0;
    virtual ProxyPtrT<cadModelRepresentationC> GetActiveRepresentation() = 0;
    // The representation is passed as a proxy and may be null as far as the type goes.
    // GetActiveRepresentation is the matching getter.
    virtual int32_t SetActiveRepresentation(ProxyPtrT<cadModelRepresentationC> representation) = 0;
    virtual int32_t Activate() = 0;
};

// --- The selection model.

class cadSelectionManagerC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadSelectionManagerC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    virtual int32_t Reset() = 0;
    // Created without a name and registered by proxy, yet found by name. The name has to come from
    // SetName of the context, so give it one before relying on GetSelectionContext; queries and
    // filters work alike.
    virtual ProxyPtrT<cadSelectionContextC> CreateSelectionContext() = 0;
    virtual int32_t RegisterSelectionContext(ProxyPtrT<cadSelectionContextC> context) = 0;
    virtual int32_t UnregisterSelectionContext(ProxyPtrT<cadSelectionContextC> context) = 0;
    virtual bool HasSelectionContext(mzComStringC name) = 0;
    virtual ProxyPtrT<cadSelectionContextC> GetSelectionContext(mzComStringC name) = 0;
    virtual ProxyPtrT<cadSelectionQueryC> CreateSelectionQuery() = 0;
    virtual int32_t RegisterSelectionQuery(ProxyPtrT<cadSelectionQueryC> query) = 0;
    virtual int32_t UnregisterSelectionQuery(ProxyPtrT<cadSelectionQueryC> query) = 0;
    virtual bool HasSelectionQuery(mzComStringC name) = 0;
    virtual ProxyPtrT<cadSelectionQueryC> GetSelectionQuery(mzComStringC name) = 0;
    virtual ProxyPtrT<cadSelectionFilterC> CreateSelectionFilter() = 0;
    virtual int32_t RegisterSelectionFilter(ProxyPtrT<cadSelectionFilterC> filter) = 0;
    virtual int32_t UnregisterSelectionFilter(ProxyPtrT<cadSelectionFilterC> filter) = 0;
    virtual bool HasSelectionFilter(mzComStringC name) = 0;
    virtual ProxyPtrT<cadSelectionFilterC> GetSelectionFilter(mzComStringC name) = 0;
    // The result texts are asked from the manager. Compare with these three answers and not with a
    // literal, since this header does not fix their spelling.
    virtual mzComStringC ResultSucceeded() = 0;
    virtual mzComStringC ResultAborted() = 0;
    virtual mzComStringC ResultFailed() = 0;
    virtual ProxyPtrT<cadSelectionC> CreateSelection() = 0;
    virtual mzComVariantArrayC GetPreselections() = 0;
    virtual int32_t ClearPreselections() = 0;
    // Takes a typed selection, while GetPreselections returns variants that need
    // variantToProxy<cadSelectionC> first.
    virtual int32_t AddPreselection(ProxyPtrT<cadSelectionC> selection) = 0;
    virtual int32_t RemovePreselection(ProxyPtrT<cadSelectionC> selection) = 0;
    // The argument has the name and type of a query's base type, so GetBaseType of a query can be
    // passed on directly.
    virtual ProxyPtrT<cadSelectionQueryCallbackC> GetSelectionQueryCallback(mzComStringC baseType) = 0;
};

// Says what was picked and where: an object, the representation that serves as context, the
// component path that leads to it and a point. The parts are set one by one, so a selection can be
// incomplete between two setters.
class cadSelectionC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadSelectionC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    virtual bool IsValid() = 0;
    virtual mzComStringC GetObjectType() = 0;
    virtual mzComStringC ToString() = 0;
    virtual ProxyPtrT<cadModelRepresentationC> GetContext() = 0;
    virtual int32_t SetContext(ProxyPtrT<cadModelRepresentationC> context) = 0;
    virtual mzComStringC GetComponentPath() = 0;
    // The path is available as one text and as a list, with a setter for each form. The matrix for
    // the path comes from GetComponentPathMatrix, which has no setter.
    virtual mzComVariantArrayC GetComponentPathList() = 0;
    virtual int32_t SetComponentPath(mzComStringC path) = 0;
    virtual int32_t SetComponentPathList(mzComVariantArrayC list) = 0;
    // Windows headers define GetObject as a macro. A source file that includes them before this
    // header sees the method under the macro's name, so sources that call or implement it have to
    // agree on that.
    virtual ProxyPtrT<cadObjectC> GetObject() = 0;
    virtual int32_t SetObject(ProxyPtrT<cadObjectC> object) = 0;
    virtual vectorC3d<double> GetPoint() = 0;
    virtual int32_t SetPoint(vectorC3d<double> point) = 0;
    virtual int32_t SetHighlight(bool enable) = 0;
    virtual matrixC4x4<double> GetComponentPathMatrix() = 0;
};

// The question that a selection filter and its callback are asked.
#define TVIA_CAD_ACCEPTS_OPERATION                                                                           \
    virtual bool Accepts(ProxyPtrT<cadSelectionC> selection, ProxyPtrT<cadSelectionQueryC> query,            \
                         mzComVariantC value) = 0

class cadSelectionFilterC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadSelectionFilterC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    virtual mzComStringC GetName() = 0;
    virtual int32_t SetName(mzComStringC name) = 0;
    virtual ProxyPtrT<cadSelectionFilterCallbackC> GetFilterCallback() = 0;
    virtual int32_t SetFilterCallback(ProxyPtrT<cadSelectionFilterCallbackC> callback) = 0;
    // The callback has an operation with exactly these parameters, so a filter can pass its
    // arguments on unchanged. The two are unrelated in the type system: a filter cannot be set as
    // its own callback.
    TVIA_CAD_ACCEPTS_OPERATION;
};

// The replaceable part of a filter. It has no name and is not registered with the manager; it is
// attached through SetFilterCallback.
class cadSelectionFilterCallbackC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadSelectionFilterCallbackC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    TVIA_CAD_ACCEPTS_OPERATION;
};

// Asked by a context for the step after a query. The answer is a text, and the context also starts
// from a name, GetFirstQueryName, and finds its queries by name.
class cadSelectionWorkflowC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadSelectionWorkflowC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    virtual mzComStringC EvaluateNextWorkflowItem(ProxyPtrT<cadSelectionQueryC> query, mzComStringC text,
                                                  mzComVariantC value) = 0;
};

// Told when a query has finished; every selection context is one.
class cadSelectionQueryFinishedC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadSelectionQueryFinishedC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    virtual int32_t OnQueryFinished(ProxyPtrT<cadSelectionQueryC> query, mzComStringC text,
                                    mzComVariantC value) = 0;
};

// Derives from the finished callback, so a context can be given to a query as the receiver of
// OnQueryFinished. A query for identifiers passes through both interfaces before it reaches
// proxyObjectC.
class cadSelectionContextC : public cadSelectionQueryFinishedC {
    TVIA_CAD_INTERFACE(cadSelectionContextC, cadSelectionQueryFinishedC);
    virtual mzComStringC GetName() = 0;
    virtual int32_t SetName(mzComStringC name) = 0;
    virtual mzComStringC GetFirstQueryName() = 0;
    // Stores a name and not a proxy, so the query meant here also has to be among those added with
    // AddSelectionQuery to be found by GetSelectionQueryByName.
    virtual int32_t SetFirstQueryName(mzComStringC name) = 0;
    virtual ProxyPtrT<cadSelectionWorkflowC> GetWorkflowCallback() = 0;
    virtual int32_t SetWorkflowCallback(ProxyPtrT<cadSelectionWorkflowC> callback) = 0;
    virtual ProxyPtrT<cadSelectionContextFinishedC> GetContextFinishedCallback() = 0;
    virtual int32_t SetContextFinishedCallback(ProxyPtrT<cadSelectionContextFinishedC> callback) = 0;
    virtual int32_t GetCountSelectionQueries() = 0;
    virtual ProxyPtrT<cadSelectionQueryC> GetSelectionQueryByName(mzComStringC name) = 0;
    virtual ProxyPtrT<cadSelectionQueryC> GetSelectionQueryByIndex(int32_t index) = 0;
    // The link that puts a query into the context. The query has GetSelectionContext but no setter
    // for it, so the two sides are joined from here.
    virtual int32_t AddSelectionQuery(ProxyPtrT<cadSelectionQueryC> query) = 0;
    virtual int32_t RemoveSelectionQuery(ProxyPtrT<cadSelectionQueryC> query) = 0;
    // Removes queries, whereas ClearSelections below is about the picked objects. The names are
    // close and the signatures equal, so a mix-up compiles.
    virtual int32_t ClearSelectionQueries() = 0;
    virtual int32_t ClearSelections() = 0;
    virtual int32_t GetCountSelectionsByQuery(ProxyPtrT<cadSelectionQueryC> query) = 0;
    virtual int32_t GetCountSelectionsByQueryName(mzComStringC queryName) = 0;
    virtual mzComVariantArrayC GetSelectionsByQuery(ProxyPtrT<cadSelectionQueryC> query) = 0;
    virtual mzComVariantArrayC GetSelectionsByQueryName(mzComStringC queryName) = 0;
    // Addresses one selection by its query and a position. The number of positions comes from
    // GetCountSelectionsByQuery, and the pair of operations with a query name works the same way.
    virtual ProxyPtrT<cadSelectionC> GetSelectionByQueryAndIndex(ProxyPtrT<cadSelectionQueryC> query,
                                                                 int32_t index) = 0;
    virtual ProxyPtrT<cadSelectionC> GetSelectionByQueryNameAndIndex(mzComStringC queryName,
                                                                     int32_t index) = 0;
    // Receives one variant, and the callbacks also have a trailing variant called value. Results
    // are reported through OnContextFinished, which can be implemented apart from the caller of
    // Execute.
    virtual int32_t Execute(mzComVariantC value) = 0;
};

// The outer counterpart of cadSelectionQueryFinishedC: one reports the end of a single query, this
// one the end of the whole context. It is attached with SetContextFinishedCallback.
class cadSelectionContextFinishedC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadSelectionContextFinishedC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    virtual int32_t OnContextFinished(ProxyPtrT<cadSelectionContextC> context, mzComStringC text,
                                      mzComVariantC value) = 0;
};

// One question to the user: texts, a base type, limits for the number of picks, an optional filter
// and the selections gathered so far. One callback does the picking and another hears of the end.
class cadSelectionQueryC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadSelectionQueryC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    virtual mzComStringC GetName() = 0;
    virtual int32_t SetName(mzComStringC name) = 0;
    virtual mzComStringC GetPromptText() = 0;
    virtual int32_t SetPromptText(mzComStringC text) = 0;
    virtual mzComStringC GetHelpText() = 0;
    virtual int32_t SetHelpText(mzComStringC text) = 0;
    virtual mzComStringC GetBaseType() = 0;
    virtual int32_t SetBaseType(mzComStringC baseType) = 0;
    virtual int32_t GetMinimumSelectionsRequired() = 0;
    // Minimum and maximum are set by separate calls, so between them the pair can be
    // contradictory. An implementation that checks one against the other has to allow for the
    // order of the calls.
    virtual int32_t SetMinimumSelectionsRequired(int32_t count) = 0;
    virtual int32_t GetMaximumSelectionsRequired() = 0;
    virtual int32_t SetMaximumSelectionsRequired(int32_t count) = 0;
    virtual ProxyPtrT<cadSelectionFilterC> GetSelectionFilter() = 0;
    virtual int32_t SetSelectionFilter(ProxyPtrT<cadSelectionFilterC> filter) = 0;
    // Context and query refer to each other. If both sides held counted references, neither would
    // be freed until RemoveSelectionQuery or ClearSelectionQueries broke the circle.
    virtual ProxyPtrT<cadSelectionContextC> GetSelectionContext() = 0;
    virtual ProxyPtrT<cadSelectionQueryCallbackC> GetSelectionQueryCallback() = 0;
    virtual int32_t SetSelectionQueryCallback(ProxyPtrT<cadSelectionQueryCallbackC> callback) = 0;
    virtual ProxyPtrT<cadSelectionQueryFinishedC> GetSelectionQueryFinishedCallback() = 0;
    // Accepts a context as well, because cadSelectionContextC derives from this callback type.
    virtual int32_t SetSelectionQueryFinishedCallback(ProxyPtrT<cadSelectionQueryFinishedC> callback) = 0;
    virtual int32_t GetCountSelections() = 0;
    virtual ProxyPtrT<cadSelectionC> GetSelectionByIndex(int32_t index) = 0;
    virtual mzComVariantArrayC GetSelections() = 0;
    virtual int32_t ClearSelections() = 0;
    virtual int32_t AddSelection(ProxyPtrT<cadSelectionC> selection) = 0;
    virtual int32_t Execute(mzComVariantC value) = 0;
    // Called on the query itself, so it has no query argument; OnQueryFinished, with the same text
    // and value, adds the query for its receiver.
    virtual int32_t OnQueryCallbackFinished(mzComStringC text, mzComVariantC value) = 0;
};

class cadSelectionQueryCallbackC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadSelectionQueryCallbackC, proxyObjectC);
    virtual mzIDispatchC getDispatch() = 0;
    // Gets the query as an argument and so can read its limits, texts and filter and put picks
    // back with AddSelection. The answer is a text, as in the workflow callback.
    virtual mzComStringC Execute(ProxyPtrT<cadSelectionQueryC> pQuery, mzComVariantC pUserData) = 0;
};

// --- The scripting root.

// A running CAD instance: its factories and managers, its description, its documents and windows.
// The five getters of the framework's services are the interface's own and make a new wrapper on
// every call. Constructing any root hands the catalog's proxy package to the framework's script
// manager, once per module.
class cadScriptingRootC : public proxyObjectC {
    TVIA_CAD_INTERFACE(cadScriptingRootC, proxyObjectC);
    // Runs for every class derived from this interface, so a native root must not expect to be
    // constructed without the package being handed over at the first one.
    cadScriptingRootC();
    virtual mzIDispatchC getDispatch() = 0;
    // Since every call makes a new wrapper, two answers for the same service are different
    // proxies. Do not compare them by address, and keep one in a local variable when it is used
    // repeatedly.
    virtual ProxyPtrT<cadConstantFactoryC> GetConstantFactory();
    virtual ProxyPtrT<cadObjectFactoryC> GetObjectFactory();
    virtual ProxyPtrT<cadAttributeUtilsC> GetAttributeUtils();
    virtual ProxyPtrT<cadDialogManagerC> GetDialogManager();
    virtual ProxyPtrT<cadExportManagerC> GetExportManager();
    // From here on the managers belong to the implementation and are pure. The rule about new
    // wrappers is stated for the five getters above and does not extend to these.
    virtual ProxyPtrT<cadSelectionManagerC> GetSelectionManager() = 0;
    virtual ProxyPtrT<cadOptionManagerC> GetOptionManager() = 0;
    virtual ProxyPtrT<cadCommandManagerC> GetCommandManager() = 0;
    virtual ProxyPtrT<cadEventManagerC> GetEventManager() = 0;
    virtual mzComStringC GetCadUniqueIdentifier() = 0;
    virtual int32_t GetCadProcessId() = 0;
    virtual mzComStringC GetCadName() = 0;
    virtual int32_t GetCadState() = 0;
    virtual int32_t Configure(mzIDispatchC object) = 0;
    // Takes a model type code, the kind of number that GetModelType of a definition gives.
    virtual bool HasFileExtension(int32_t modelType) = 0;
    virtual mzComStringC GetFileExtension(int32_t modelType) = 0;
    // Despite the plural, the answer is one text and not a list, so a caller has to split it.
    virtual mzComStringC GetFileExtensions(int32_t modelType) = 0;
    virtual bool HasActiveDocument() = 0;
    virtual mzComStringC GetActiveDocumentName() = 0;
    virtual ProxyPtrT<cadDocumentC> GetActiveDocument() = 0;
    virtual bool IsDocumentExisting(mzComStringC filename) = 0;
    virtual bool IsDocumentOpened(mzComStringC filename) = 0;
    // A typed list, while GetWindows below gives a variant array that needs
    // variantToProxy<cadWindowC> for each element.
    virtual pageMemC<ProxyPtrT<cadDocumentC>> GetDocuments() = 0;
    virtual ProxyPtrT<cadDocumentC> GetDocumentByName(mzComStringC docName) = 0;
    // The dictionary is passed by value, so its complete type is needed to call this form. The
    // form with just the file name does without it.
    virtual ProxyPtrT<cadDocumentC> OpenDocument(mzComStringC mFileName,
                                                 TviaComApi::DictionaryObj pParamsDictionary) = 0;
    virtual ProxyPtrT<cadDocumentC> OpenDocument(mzComStringC mFileName) = 0;
    virtual int32_t CloseDocument(ProxyPtrT<cadDocumentC> document) = 0;
    virtual int32_t CloseAllDocuments() = 0;
    virtual ProxyPtrT<cadWindowC> GetActiveWindow() = 0;
    virtual mzComVariantArrayC GetWindows() = 0;
    virtual ProxyPtrT<cadDocumentC> GetDocumentByWindow(ProxyPtrT<cadWindowC> windowProxy) = 0;
    virtual ProxyPtrT<cadWindowC> GetWindowByDocument(ProxyPtrT<cadDocumentC> document) = 0;
    // Returns the base window. To reach Activate or SetActiveRepresentation, narrow the result
    // with requireKind<cadDocumentWindowC>.
    virtual ProxyPtrT<cadWindowC> CreateDocumentWindow(ProxyPtrT<cadDocumentC> document,
                                                       ProxyPtrT<cadModelDefinitionC> definition,
                                                       ProxyPtrT<cadModelRepresentationC> representation,
                                                       mzIDispatchC object) = 0;
    virtual mzComVariantArrayC GetRunningProcesses() = 0;
    // Ends the instance through its own root. cadManagerC::TerminateCadInstance takes the root as
    // an argument instead, and proxies kept from the instance outlive either call as C++ objects.
    virtual int32_t Terminate() = 0;
    virtual mzComStringC CreateRepresentationName(mzComStringC first, mzComStringC second,
                                                  mzComStringC third) = 0;
};

// --- Conversions between script values and proxies.

// The script object of a variant (its object asked for mzIDispatch), symbol references resolved;
// null for an empty value or a value that holds no such object.
mzIDispatchC dispatchPtrFromVariant(const mzComVariantC& value);
// A variant holding the object asked for mzIUnknown; empty for a null handle.
mzComVariantC variantFromDispatchPtr(const mzIDispatchC& object);

// The script object of a proxy: empty for null, else what its getDispatch hands out.
template <class T> mzComVariantC proxyToVariant(const ProxyPtrT<T>& proxy) {
    // Tested first because getDispatch is called through the pointer.
    if (!proxy) return mzComVariantC();
    // A proxy without a script object also ends as an empty variant, so the reader cannot tell
    // this case from a null proxy.
    return variantFromDispatchPtr(proxy->getDispatch());
}

// The native proxy of this module behind an object, as T; null for anything else. Never wraps.
proxyObjectC* nativeProxyObject(mzIUnknown* object);
// The result is a plain pointer without a reference of its own, valid as long as someone else
// holds the object. A null object, a foreign one and a native proxy of another interface give the
// same null, since dynamic_cast passes null through.
template <class T> T* nativeProxy(mzIUnknown* object) {
    return dynamic_cast<T*>(nativeProxyObject(object));
}
// A ProxyPtrT from any object pointer: the native proxy as T with one new reference, else null.
template <class T> ProxyPtrT<T> proxyFromNative(mzIUnknown* object) {
    return ProxyPtrT<T>(nativeProxy<T>(object));
}
// Assignment from any object pointer: the previous object is released first.
template <class T> void assignFromNative(ProxyPtrT<T>& target, mzIUnknown* object) {
    // The object must be held by someone besides target: if target had the last reference, it
    // would be gone before the next line looks at it. For an object that is not a native T the
    // target ends up null and does not keep its former value.
    target.release();
    target = nativeProxy<T>(object);
}

// The script object made a proxy of the interface; throws cadExceptionC for a type the interface's
// family does not accept.
template <class T> ProxyPtrT<T> dispatchToProxy(const mzIDispatchC& object);
// The general template has no body, so a type without a specialization compiles and then fails at
// linking. A new interface needs its declaration here, before code such as variantToProxy can
// instantiate the conversion for it, and a definition elsewhere.
template <> ProxyPtrT<cadObjectC> dispatchToProxy<cadObjectC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadAttributeC> dispatchToProxy<cadAttributeC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadScriptingRootC> dispatchToProxy<cadScriptingRootC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadDocumentC> dispatchToProxy<cadDocumentC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadModelDefinitionC> dispatchToProxy<cadModelDefinitionC>(const mzIDispatchC& object);
template <>
ProxyPtrT<cadModelRepresentationC> dispatchToProxy<cadModelRepresentationC>(const mzIDispatchC& object);
// Gives the base interface for either kind of geometry. The two specializations below are for
// callers that already know which one they expect.
template <> ProxyPtrT<cadGeometryC> dispatchToProxy<cadGeometryC>(const mzIDispatchC& object);
template <>
ProxyPtrT<cadFeatureDefinitionGeometryC>
dispatchToProxy<cadFeatureDefinitionGeometryC>(const mzIDispatchC& object);
template <>
ProxyPtrT<cadModelRepresentationGeometryC>
dispatchToProxy<cadModelRepresentationGeometryC>(const mzIDispatchC& object);
// The general feature; the four specializations below ask for a particular kind. From the general
// proxy, requireKind can still narrow later without another conversion.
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
// Base, edge, face and their exact kinds each have a conversion of their own, so a caller can ask
// for as much precision as it needs and gets an exception for a kind that is not accepted.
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
// Windows do not derive from cadObjectC, so a window cannot be had through the cadObjectC
// conversion and narrowed afterwards.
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
    // A value without a script object reaches the conversion as a null handle, so what happens to
    // an empty variant is decided by the specialization for T.
    return dispatchToProxy<T>(dispatchPtrFromVariant(value));
}

// A script object's type answer by the method (flags 1, no arguments), read as a text; empty when the
// call or the read fails, whose error stays in the thread's last-error cell.
mzComStringC queryTypeAnswer(const mzIDispatchC& object, const char* method);

// A proxy handed back as a declared kind: null stays null, any other kind raises
// cadExceptionC "Unknown Dispatch Type" (-1, "Proxies").
template <class T, class S> ProxyPtrT<T> requireKind(const ProxyPtrT<S>& proxy) {
    // Null is let through before the cast, so the exception below means a wrong kind and not an
    // absent object.
    if (!proxy) return ProxyPtrT<T>();
    // Accepts derived kinds as well. A proxy for a cadArcEdgeC passes as cadEdgeC and as
    // cadArcEdgeC, but asked for as cadLineEdgeC it raises the exception.
    T* kind = dynamic_cast<T*>(proxy.get());
    if (!kind) throw cadExceptionC(mzComStringC(kUnknownDispatchType));
    // Wraps the same object in a second pointer; nothing is converted or created, and the proxy
    // passed in stays usable.
    return ProxyPtrT<T>(kind);
}

// The conversions that dispatchToProxy<cadObjectC> hands a script object to, by its type answer,
// in the order of comparison. The interfaces whose bindings are not built yet answer "Unknown
// Dispatch Type" until their binding installs its conversion.
using objectConversionF = ProxyPtrT<cadObjectC> (*)(const mzIDispatchC& object);
// The length of the table that objectConversions returns. The function gives a bare pointer, so a
// loop depends on this number, and both have to change together when a type is added.
inline constexpr int kObjectConversionCount = 8;
// One row of the table. Rows are compared in order, so the position matters as well as the
// content.
struct objectConversionS {
    // A C string, so it has to be compared by its characters; comparing the pointers would miss an
    // equal text stored elsewhere.
    const char* typeName;
    // The field that setObjectConversion exchanges. A binding that keeps the returned pointer can
    // put the former conversion back or call it from its own.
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
