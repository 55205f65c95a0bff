/*
 * Serves the selection manager operations that need NX itself: it makes selections, reads and
 * clears NX's global selection and hands out the callback for an interactive pick. One shared slot
 * holds the process's manager: InitInstance fills it, Instance reads it and Teardown empties it.
 * Script calls arrive through the template layer's public operations, which lead to the on...
 * handlers here, and each handler body runs inside PRX_HANDLER. Objects found in NX are wrapped in
 * new Selection proxies, so the handlers keep no state of their own between calls.
 */
#include "plugin/proxy/online/prxSelectionManager.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/ui.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_ui.h"
#include "plugin/TviaCore/loader/proxy_factory.h"
#include "plugin/proxy/online/prxSelection.h"
#include "plugin/proxy/online/prxSelectionQueryCallback.h"

namespace TviaCadProxies::RIVU {

namespace {

constexpr char kTraceFile[] = "prxSelectionManager";

// The slot is built on first use, so it does not depend on the order in which static objects of
// other source files are set up. It is returned by reference because InitInstance and Teardown
// assign to it.
ProxyPtrT<cadSelectionManagerC>& instance() {
    static ProxyPtrT<cadSelectionManagerC> manager;
    return manager;
}

} // namespace

// Repeated calls answer the same manager; after Teardown the slot is empty again, so the next call
// makes a new one.
ProxyPtrT<cadSelectionManagerC> SelectionManager::InitInstance() {
    if (!instance()) instance() = ProxyPtrT<cadSelectionManagerC>(new SelectionManager);
    return instance();
}

// Creates nothing: before InitInstance and after Teardown the answer is an empty pointer, which
// callers must expect.
ProxyPtrT<cadSelectionManagerC> SelectionManager::Instance() {
    return instance();
}

void SelectionManager::Teardown() {
    instance() = ProxyPtrT<cadSelectionManagerC>();
}

// The descriptor keeps a pointer to the list of bases, so both are static; the null entry ends the
// list.
const proxyTypeDescriptorC* SelectionManager::staticTypeInfo() {
    static const proxyTypeDescriptorC* const bases[] = {cadSelectionManagerC::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC descriptor{
        "SelectionManager", &proxyCastT<SelectionManager>, bases, nullptr, nullptr, 0, nullptr};
    return &descriptor;
}

// Only the class's own name is handled here, every other id is left to the base layer. The cast
// goes by way of mzIDispatch to name one definite path to mzIUnknown.
mzStatus SelectionManager::queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    static constexpr mzIIDS kOwn{"SelectionManager"};
    if (id == kOwn) {
        out = mzComPtrT<mzIUnknown>(static_cast<mzIUnknown*>(static_cast<mzIDispatch*>(this)));
        return mzStatusOk;
    }
    return cadSelectionManagerImplT<cadSelectionManagerC>::queryInterface(id, out);
}

ProxyPtrT<cadSelectionC> SelectionManager::onCreateSelection() {
    PRX_HANDLER(kTraceFile, "onCreateSelection()", { return ProxyPtrT<cadSelectionC>(new Selection); });
}

// Components, solid objects and features of NX's global selection, in its order, each as a new
// selection, and for a component assembly its root component; other objects (points, curves, an
// assembly without components) give none.
mzComVariantArrayC SelectionManager::onGetPreselections() {
    PRX_HANDLER(kTraceFile, "onGetPreselections()", {
        mzComVariantArrayC list;
        int count = 0;
        tag_t* objects = nullptr;
        if (UF_UI_ask_global_sel_object_list(&count, &objects) != 0) count = 0;
        try {
            for (int i = 0; i < count; ++i) {
                // The start value -2 matches none of the types tested below, so an object whose
                // type NX does not report is skipped. -1 would not do, as it is one of the tested
                // types.
                int type = -2, subtype = -2;
                UF_OBJ_ask_type_and_subtype(objects[i], &type, &subtype);
                NXOpen::TaggedObject* object = nullptr;
                if (type == 63 || type == 70 || type == 205) {
                    object = NXOpen::NXObjectManager::Get(objects[i]);
                } else if (type == -1) {
                    // The cast gives null for an object of this type that is no component
                    // assembly, and RootComponent gives null for a part without components; in
                    // both cases object stays null and the entry is skipped.
                    auto* assembly = dynamic_cast<NXOpen::Assemblies::ComponentAssembly*>(
                        NXOpen::NXObjectManager::Get(objects[i]));
                    if (NXOpen::Assemblies::Component* root = assembly ? assembly->RootComponent() : nullptr)
                        object = NXOpen::NXObjectManager::Get(root->Tag());
                }
                if (!object) continue;
                const ProxyPtrT<cadSelectionC> selection(new Selection(object));
                list.append(mzComVariantC(static_cast<proxyObjectC*>(selection.get())));
            }
        } catch (...) {
            // The array was allocated by NX for the caller, so it must be freed on this way out as
            // well before the exception goes on to the handler.
            if (objects) UF_free(objects);
            throw;
        }
        if (objects) UF_free(objects);
        return list;
    });
}

// Answers 1 whether or not a global selection was active; the list is cleared only when it is.
int32_t SelectionManager::onClearPreselections() {
    PRX_HANDLER(kTraceFile, "onClearPreselections()", {
        NXOpen::Selection* global = NXOpen::UI::GetUI()->SelectionManager();
        if (global->IsGlobalSelectionActive()) global->ClearGlobalSelectionList();
        return 1;
    });
}

// Refuses every call with an exception, so a script gets an error rather than a result code; the
// argument is not looked at.
int32_t SelectionManager::onAddPreselection(ProxyPtrT<cadSelectionC>) {
    PRX_HANDLER(kTraceFile, "onAddPreselection(selection.iface())", {
        throw cadExceptionC(mzComStringC("Unsupported function"));
        return 0;
    });
}

int32_t SelectionManager::onRemovePreselection(ProxyPtrT<cadSelectionC>) {
    PRX_HANDLER(kTraceFile, "onRemovePreselection(selection.iface())", {
        throw cadExceptionC(mzComStringC("Unsupported function"));
        return 0;
    });
}

// Each call makes a new callback. What the dialog lets the user pick is decided later, from the
// query handed to Execute and not from this base type.
ProxyPtrT<cadSelectionQueryCallbackC> SelectionManager::onGetSelectionQueryCallback(mzComStringC baseType) {
    PRX_HANDLER(kTraceFile, "onGetSelectionQueryCallback(baseType)",
                { return ProxyPtrT<cadSelectionQueryCallbackC>(new SelectionCallback(baseType)); });
}

} // namespace TviaCadProxies::RIVU
