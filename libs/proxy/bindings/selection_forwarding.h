// The forwarding layers of the selection model: selections, filters and filter callbacks,
// workflows, contexts and their finished callbacks, queries with their query and finished
// callbacks, and the selection manager. Each holds one script object and calls it by name.
#pragma once

#include "libs/proxy/bindings/forwarding.h"
#include "libs/proxy/bindings/values.h"

namespace TviaCadProxies {

// The conversion of the selection model's interfaces: null is null, a native proxy of the interface
// is used itself, any other object is wrapped without a type query.
template <class I, template <class> class Wrapper> ProxyPtrT<I> nativeOrWrapped(const mzIDispatchC& object) {
    // The null test has to come first: without it a null object would reach the last line and come
    // back as a non-null proxy around nothing, so callers could no longer test the result for
    // null.
    if (!object) return ProxyPtrT<I>();
    // A native proxy goes back as itself, so calls on it reach its own methods directly and not
    // through a second layer that would call it by name.
    if (I* native = nativeProxy<I>(object.get())) return ProxyPtrT<I>(native);
    return ProxyPtrT<I>(new Wrapper<I>(object));
}

// T is the interface to implement, and it must be default constructible because the constructor
// passes it nothing. Each override needs a matching virtual method in T, so a changed signature in
// the interface stops the build here and cannot silently leave a method that is not forwarded.
template <class T> class cadSelectionVBST : public T {
public:
    // Being explicit, the constructor keeps a plain dispatch handle from turning into a proxy
    // unnoticed; a caller has to ask for the wrapping, as nativeOrWrapped does.
    explicit cadSelectionVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    // Hands out the script object itself and not this wrapper, so code that needs the original
    // object can get past the forwarding layer.
    mzIDispatchC getDispatch() override { return m_dispatch; }
// The member list is included inside the class body, with CAD_MEMBER standing for the forwarding
// macro, so its entries become members of this class. The include must therefore stay within the
// public section, and the #undef after it keeps the macro from leaking into files that include
// this header.
#define CAD_MEMBER TVIA_CAD_FORWARD
#include "libs/proxy/bindings/members/cadSelection.inc"
#undef CAD_MEMBER
    int32_t SetPoint(vectorC3d<double> point) override {
        // The vector needs its own conversion before the call. vectorToVariant first makes sure
        // the current variant service knows the vector type, then yields either the object that
        // the service shows for the value or, if it shows none, the native value itself.
        return forwardTyped<int32_t>(m_dispatch, "SetPoint", vectorToVariant(point));
    }
    int32_t SetHighlight(bool enable) override {
        // The script receives a number and not a boolean: true arrives as 1 and false as 0.
        // Passing enable directly would select a bool argument and change the type that the script
        // sees.
        return forwardTyped<int32_t>(m_dispatch, "SetHighlight", int32_t{enable ? 1 : 0});
    }

protected:
    mzIDispatchC m_dispatch;
};

// A filter and a filter callback are asked the same question in the same form.
inline bool forwardAccepts(const mzIDispatchC& object, const ProxyPtrT<cadSelectionC>& selection,
                           const ProxyPtrT<cadSelectionQueryC>& query, const mzComVariantC& value) {
    // The arguments are positional, so the script's Accepts must take selection, query and value
    // in this order. The answer is converted to bool. Both the filter and the filter callback come
    // through here, so a change to the call affects both.
    return forwardTyped<bool>(object, "Accepts", selection, query, value);
}

template <class T> class cadSelectionFilterVBST : public T {
public:
    explicit cadSelectionFilterVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
    mzComStringC GetName() override { return forwardTyped<mzComStringC>(m_dispatch, "GetName"); }
    int32_t SetName(mzComStringC name) override { return forwardTyped<int32_t>(m_dispatch, "SetName", name); }
    ProxyPtrT<cadSelectionFilterCallbackC> GetFilterCallback() override {
        // The answer is an object and not a plain value, so it is fetched raw and then turned into
        // a proxy of the callback interface. The other getters in this header that return proxies
        // take the same two steps.
        return variantToProxy<cadSelectionFilterCallbackC>(forwardRaw(m_dispatch, "GetFilterCallback"));
    }
    int32_t SetFilterCallback(ProxyPtrT<cadSelectionFilterCallbackC> callback) override {
        return forwardTyped<int32_t>(m_dispatch, "SetFilterCallback", callback);
    }
    bool Accepts(ProxyPtrT<cadSelectionC> selection, ProxyPtrT<cadSelectionQueryC> query,
                 mzComVariantC value) override {
        // The question goes to the filter's own script object. This layer does not consult the
        // filter callback, so any use of the callback in the decision is up to that object.
        return forwardAccepts(m_dispatch, selection, query, value);
    }

protected:
    mzIDispatchC m_dispatch;
};

// Unlike a filter, a callback has no name and no callback of its own here; it only answers
// Accepts.
template <class T> class cadSelectionFilterCallbackVBST : public T {
public:
    explicit cadSelectionFilterCallbackVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
    bool Accepts(ProxyPtrT<cadSelectionC> selection, ProxyPtrT<cadSelectionQueryC> query,
                 mzComVariantC value) override {
        return forwardAccepts(m_dispatch, selection, query, value);
    }

protected:
    mzIDispatchC m_dispatch;
};

template <class T> class cadSelectionWorkflowVBST : public T {
public:
    explicit cadSelectionWorkflowVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define CAD_MEMBER TVIA_CAD_FORWARD
#include "libs/proxy/bindings/members/cadSelectionWorkflow.inc"
#undef CAD_MEMBER

protected:
    mzIDispatchC m_dispatch;
};

// The query-finished level; contexts build on it.
template <class T> class cadSelectionQueryFinishedVBST : public T {
public:
    // The context class inherits this constructor through its using declaration, so a change to
    // the parameters here changes how contexts are built too.
    explicit cadSelectionQueryFinishedVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
    // Contexts inherit this method unchanged, so the script object behind a context can be asked
    // for OnQueryFinished as well as for the context's own methods.
    int32_t OnQueryFinished(ProxyPtrT<cadSelectionQueryC> query, mzComStringC text,
                            mzComVariantC value) override {
        return forwardTyped<int32_t>(m_dispatch, "OnQueryFinished", query, text, value);
    }

protected:
    // Protected and not private because the context class, which declares no handle of its own,
    // makes its calls through this one.
    mzIDispatchC m_dispatch;
};

// T has to declare OnQueryFinished as well as the context's methods, since the base class
// overrides it. The handle, getDispatch and the constructor come from that base, so one script
// object serves both roles.
template <class T> class cadSelectionContextVBST : public cadSelectionQueryFinishedVBST<T> {
public:
    using cadSelectionQueryFinishedVBST<T>::cadSelectionQueryFinishedVBST;

    mzComStringC GetName() override { return text("GetName"); }
    int32_t SetName(mzComStringC name) override { return status("SetName", name); }
    mzComStringC GetFirstQueryName() override { return text("GetFirstQueryName"); }
    int32_t SetFirstQueryName(mzComStringC name) override { return status("SetFirstQueryName", name); }
#define CAD_MEMBER TVIA_CAD_FORWARD
#include "libs/proxy/bindings/members/cadSelectionContext.inc"
#undef CAD_MEMBER
    int32_t SetWorkflowCallback(ProxyPtrT<cadSelectionWorkflowC> callback) override {
        return status("SetWorkflowCallback", callback);
    }
    ProxyPtrT<cadSelectionContextFinishedC> GetContextFinishedCallback() override {
        // The base class depends on T, so its members are not found by a bare name; this-> puts
        // off the lookup until the template is instantiated. Without it the code does not compile
        // on a conforming compiler.
        return variantToProxy<cadSelectionContextFinishedC>(
            forwardRaw(this->m_dispatch, "GetContextFinishedCallback"));
    }
    int32_t SetContextFinishedCallback(ProxyPtrT<cadSelectionContextFinishedC> callback) override {
        return status("SetContextFinishedCallback", callback);
    }
    int32_t GetCountSelectionQueries() override {
        // Counts go through the same helper as status codes, because both are int32_t results of a
        // call by name. The count is not cached, so every call asks the script object again.
        return status("GetCountSelectionQueries");
    }
    ProxyPtrT<cadSelectionQueryC> GetSelectionQueryByName(mzComStringC name) override {
        return variantToProxy<cadSelectionQueryC>(
            forwardRaw(this->m_dispatch, "GetSelectionQueryByName", name));
    }
    ProxyPtrT<cadSelectionQueryC> GetSelectionQueryByIndex(int32_t index) override {
        // The index is passed on unshifted. Where counting starts and what an index out of range
        // yields are decided by the script object.
        return variantToProxy<cadSelectionQueryC>(
            forwardRaw(this->m_dispatch, "GetSelectionQueryByIndex", index));
    }
    int32_t AddSelectionQuery(ProxyPtrT<cadSelectionQueryC> query) override {
        return status("AddSelectionQuery", query);
    }
    int32_t RemoveSelectionQuery(ProxyPtrT<cadSelectionQueryC> query) override {
        return status("RemoveSelectionQuery", query);
    }
    int32_t ClearSelectionQueries() override {
        return status("ClearSelectionQueries");
    }
    int32_t ClearSelections() override {
        return status("ClearSelections");
    }
    int32_t GetCountSelectionsByQuery(ProxyPtrT<cadSelectionQueryC> query) override {
        // Selections can be reached by query object or by query name. The two forms call
        // differently named script methods, since a call by name has no C++ overloads to choose
        // from.
        return status("GetCountSelectionsByQuery", query);
    }
    int32_t GetCountSelectionsByQueryName(mzComStringC queryName) override {
        return status("GetCountSelectionsByQueryName", queryName);
    }
    ProxyPtrT<cadSelectionC> GetSelectionByQueryAndIndex(ProxyPtrT<cadSelectionQueryC> query,
                                                         int32_t index) override {
        // The query comes first and the index second, as in the variant that takes a query name;
        // the script receives them in that order.
        return variantToProxy<cadSelectionC>(
            forwardRaw(this->m_dispatch, "GetSelectionByQueryAndIndex", query, index));
    }
    ProxyPtrT<cadSelectionC> GetSelectionByQueryNameAndIndex(mzComStringC queryName, int32_t index) override {
        return variantToProxy<cadSelectionC>(
            forwardRaw(this->m_dispatch, "GetSelectionByQueryNameAndIndex", queryName, index));
    }
    int32_t Execute(mzComVariantC value) override {
        return status("Execute", value);
    }

private:
    mzComStringC text(const char* method) {
        return forwardTyped<mzComStringC>(this->m_dispatch, method);
    }
    // Takes any number of arguments and passes them on in order. status("ClearSelections") makes a
    // call without arguments, while status("Execute", value) makes one with a single argument. The
    // method text is the exact name asked of the script object, so a misspelling still compiles
    // and matters only at run time.
    template <class... A> int32_t status(const char* method, const A&... args) {
        return forwardTyped<int32_t>(this->m_dispatch, method, args...);
    }
};

// Has the same shape as the query-finished layer, but the first argument is the context that ended
// and not a query. The two are separate types, so one cannot be passed where the other is
// expected.
template <class T> class cadSelectionContextFinishedVBST : public T {
public:
    explicit cadSelectionContextFinishedVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
    int32_t OnContextFinished(ProxyPtrT<cadSelectionContextC> context, mzComStringC text,
                              mzComVariantC value) override {
        return forwardTyped<int32_t>(m_dispatch, "OnContextFinished", context, text, value);
    }

protected:
    mzIDispatchC m_dispatch;
};

template <class T> class cadSelectionQueryVBST : public T {
public:
    explicit cadSelectionQueryVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
    mzComStringC GetName() override { return text("GetName"); }
    int32_t SetName(mzComStringC name) override { return status("SetName", name); }
    mzComStringC GetPromptText() override { return text("GetPromptText"); }
    int32_t SetPromptText(mzComStringC value) override { return status("SetPromptText", value); }
    mzComStringC GetHelpText() override { return text("GetHelpText"); }
    int32_t SetHelpText(mzComStringC value) override { return status("SetHelpText", value); }
    mzComStringC GetBaseType() override { return text("GetBaseType"); }
    int32_t SetBaseType(mzComStringC baseType) override { return status("SetBaseType", baseType); }
    // The limits are kept by the script object and not here. Minimum and maximum are separate
    // calls, so setting one does not adjust the other in this layer.
    int32_t GetMinimumSelectionsRequired() override { return status("GetMinimumSelectionsRequired"); }
    int32_t SetMinimumSelectionsRequired(int32_t count) override {
        return status("SetMinimumSelectionsRequired", count);
    }
    int32_t GetMaximumSelectionsRequired() override { return status("GetMaximumSelectionsRequired"); }
    int32_t SetMaximumSelectionsRequired(int32_t count) override {
        return status("SetMaximumSelectionsRequired", count);
    }
#define CAD_MEMBER TVIA_CAD_FORWARD
#include "libs/proxy/bindings/members/cadSelectionQuery.inc"
#undef CAD_MEMBER
    int32_t SetSelectionFilter(ProxyPtrT<cadSelectionFilterC> filter) override {
        return status("SetSelectionFilter", filter);
    }
    ProxyPtrT<cadSelectionQueryCallbackC> GetSelectionQueryCallback() override {
        // Asks the query's script object without an argument. The manager has a method of the same
        // name that passes a base type, but that call goes to a different object.
        return variantToProxy<cadSelectionQueryCallbackC>(
            forwardRaw(m_dispatch, "GetSelectionQueryCallback"));
    }
    int32_t SetSelectionQueryCallback(ProxyPtrT<cadSelectionQueryCallbackC> callback) override {
        return status("SetSelectionQueryCallback", callback);
    }
    ProxyPtrT<cadSelectionQueryFinishedC> GetSelectionQueryFinishedCallback() override {
        return variantToProxy<cadSelectionQueryFinishedC>(
            forwardRaw(m_dispatch, "GetSelectionQueryFinishedCallback"));
    }
    int32_t SetSelectionQueryFinishedCallback(ProxyPtrT<cadSelectionQueryFinishedC> callback) override {
        return status("SetSelectionQueryFinishedCallback", callback);
    }
    int32_t GetCountSelections() override {
        // Each call runs the script's method anew, so a loop that tests against this count calls
        // into the script on every pass and sees selections added or cleared meanwhile.
        return status("GetCountSelections");
    }
    int32_t ClearSelections() override {
        return status("ClearSelections");
    }
    int32_t AddSelection(ProxyPtrT<cadSelectionC> selection) override {
        return status("AddSelection", selection);
    }
    int32_t Execute(mzComVariantC value) override {
        return status("Execute", value);
    }
    // The text goes first and the variant second. Swapping them would still compile, because the
    // helper accepts any argument types, but the script would receive them in the wrong places.
    int32_t OnQueryCallbackFinished(mzComStringC value, mzComVariantC data) override {
        return status("OnQueryCallbackFinished", value, data);
    }

protected:
    mzIDispatchC m_dispatch;

private:
    mzComStringC text(const char* method) {
        return forwardTyped<mzComStringC>(m_dispatch, method);
    }
    // Private to this class, as is the context's helper of the same name: the two classes do not
    // share a base that holds it, so a change to one does not reach the other.
    template <class... A> int32_t status(const char* method, const A&... args) {
        return forwardTyped<int32_t>(m_dispatch, method, args...);
    }
};

template <class T> class cadSelectionQueryCallbackVBST : public T {
public:
    explicit cadSelectionQueryCallbackVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
    mzComStringC Execute(ProxyPtrT<cadSelectionQueryC> pQuery, mzComVariantC pUserData) override {
        // The answer is read as text, whereas Execute of a query or a context is read as an
        // int32_t. The script method shares its name with those two but must return something that
        // converts to a string.
        return forwardTyped<mzComStringC>(m_dispatch, "Execute", pQuery, pUserData);
    }

protected:
    mzIDispatchC m_dispatch;
};

// The manager's result texts are read from script methods that begin in lower case.
template <class T> class cadSelectionManagerVBST : public T {
public:
    explicit cadSelectionManagerVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
    int32_t Reset() override { return status("Reset"); }
#define CAD_MEMBER TVIA_CAD_FORWARD
#include "libs/proxy/bindings/members/cadSelectionManager.inc"
#undef CAD_MEMBER
    int32_t RegisterSelectionContext(ProxyPtrT<cadSelectionContextC> context) override {
        // Registering and unregistering pass the object itself, while the Has methods pass only a
        // name. Relating the two is left to the manager's script object, as no list of registered
        // items is kept here.
        return status("RegisterSelectionContext", context);
    }
    int32_t UnregisterSelectionContext(ProxyPtrT<cadSelectionContextC> context) override {
        return status("UnregisterSelectionContext", context);
    }
    bool HasSelectionContext(mzComStringC name) override {
        return has("HasSelectionContext", name);
    }
    int32_t RegisterSelectionQuery(ProxyPtrT<cadSelectionQueryC> query) override {
        return status("RegisterSelectionQuery", query);
    }
    int32_t UnregisterSelectionQuery(ProxyPtrT<cadSelectionQueryC> query) override {
        return status("UnregisterSelectionQuery", query);
    }
    bool HasSelectionQuery(mzComStringC name) override {
        return has("HasSelectionQuery", name);
    }
    int32_t RegisterSelectionFilter(ProxyPtrT<cadSelectionFilterC> filter) override {
        return status("RegisterSelectionFilter", filter);
    }
    int32_t UnregisterSelectionFilter(ProxyPtrT<cadSelectionFilterC> filter) override {
        return status("UnregisterSelectionFilter", filter);
    }
    bool HasSelectionFilter(mzComStringC name) override {
        return has("HasSelectionFilter", name);
    }
    mzComStringC ResultSucceeded() override {
        // The string differs from the C++ method name in its first letter on purpose. Changing it
        // to match would ask for another name, which an object that distinguishes case would not
        // find. The same holds for the aborted and failed texts.
        return forwardTyped<mzComStringC>(m_dispatch, "resultSucceeded");
    }
    mzComStringC ResultAborted() override {
        return forwardTyped<mzComStringC>(m_dispatch, "resultAborted");
    }
    mzComStringC ResultFailed() override {
        return forwardTyped<mzComStringC>(m_dispatch, "resultFailed");
    }
    int32_t ClearPreselections() override {
        return status("ClearPreselections");
    }
    int32_t AddPreselection(ProxyPtrT<cadSelectionC> selection) override {
        return status("AddPreselection", selection);
    }
    int32_t RemovePreselection(ProxyPtrT<cadSelectionC> selection) override {
        return status("RemovePreselection", selection);
    }
    ProxyPtrT<cadSelectionQueryCallbackC> GetSelectionQueryCallback(mzComStringC baseType) override {
        // The base type is the only key passed, and the raw answer is turned into a proxy of the
        // callback interface, so the caller can run Execute on it without knowing whether a script
        // or native code stands behind it.
        return variantToProxy<cadSelectionQueryCallbackC>(
            forwardRaw(m_dispatch, "GetSelectionQueryCallback", baseType));
    }

protected:
    mzIDispatchC m_dispatch;

private:
    template <class... A> int32_t status(const char* method, const A&... args) {
        return forwardTyped<int32_t>(m_dispatch, method, args...);
    }
    // Separate from status because the answer is converted to bool and not to int32_t, which lets
    // the Has methods return it unchanged.
    bool has(const char* method, const mzComStringC& name) {
        return forwardTyped<bool>(m_dispatch, method, name);
    }
};

} // namespace TviaCadProxies
