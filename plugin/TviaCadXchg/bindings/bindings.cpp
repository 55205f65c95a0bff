// The shared routines of the bindings: the error path of forwarded calls and thunks, the argument
// converters of their own, the variant conversions and the routines reached by class name.
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "plugin/TviaCadComm/TviaCadCommVBS.h"
#include "plugin/TviaCadComm/base/TviaCadXchgConvert.h"
#include "plugin/TviaCadXchg/bindings/forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"
#include "plugin/TviaCore/mzcomdata.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/mzcomobjects.h"

namespace TviaCadProxies {

// Converts between script variants, dispatch objects and native proxies, and raises the errors
// that go with it. The argument readers take a cast context and raise a type cast error on a value
// they cannot use, except argDispatchOrNull, which answers null as the free lookup helpers do.
// HeldObject and AsDispatch serve both groups: one takes the object out of a variant, the other
// queries it for its dispatch interface. The failure routine here looks for the engine's last
// error first, because raising the general error at once would hide the more exact one.
void throwForwardFailure() {
    mzComPtrT<mzIException> last = mzComGetLastError();
    // The smart pointer itself is thrown, so a handler has to catch mzComPtrT<mzIException>; one
    // for cadExceptionC does not match.
    if (last) throw last;
    raiseExecuteError(mzComStringC("DSP Exception"), mzComStringC("Scripting"), 1);
}

pageMemC<mzComStringC> textList(const mzComVariantArrayC& array) {
    pageMemC<mzComStringC> list;
    // Sized before the loop, since the entries are assigned by index: three elements fill list[0]
    // to list[2], and an empty array gives an empty list.
    list.resize(array.count());
    for (int32_t i = 0; i < array.count(); ++i)
        list[i] = TviaCadComm::variantToString(array.at(i));
    return list;
}

// Keeps order and length, so entry i of the list becomes element i of the array; empty texts are
// kept as elements too.
mzComVariantArrayC textArray(const pageMemC<mzComStringC>& list) {
    mzComVariantArrayC array;
    for (int32_t i = 0; i < list.size(); ++i)
        array.append(mzComVariantC(list[i]));
    return array;
}

namespace detail {

void raiseFromCadException(const cadExceptionC& e) {
    // The runtime's call by name maps only its own exception types; the code travels both as the
    // call's status and in the exception object.
    raiseExecuteComError(mzComMakeException(e.getCategory(), e.getText(), e.getCode()), e.getCode());
}

} // namespace detail

namespace {

// The value with symbol references and a held object's default value resolved; refused when
// empty unless the pass allows it.
mzComVariantC ResolvedScalar(proxyAutoTypeCastC& c, bool pass) {
    const mzComVariantC value = valueOfSymbols(c.value);
    // With pass set, an empty value goes on to the caller's getInt or getDouble, whose status then
    // decides whether it is accepted.
    if (!pass && !value.isValid()) raiseTypeCastError();
    return value;
}

mzComPtrT<mzIUnknown> HeldObject(const mzComVariantC& value) {
    mzComPtrT<mzIUnknown> object;
    // A scalar or empty variant ends as a null pointer and not as an error; the callers decide
    // whether null is allowed.
    if (value.getObject(object) != mzStatusOk) return mzComPtrT<mzIUnknown>();
    return object;
}

mzIDispatchC AsDispatch(mzIUnknown* object) {
    // HeldObject yields null for anything that holds no object, so null has to be caught before
    // the query.
    if (!object) return mzIDispatchC();
    return mzIDispatchC(mzComPtrT<mzIDispatch>::queryFrom(object));
}

} // namespace

bool argBool::read(proxyAutoTypeCastC& c, bool pass) {
    int32_t number = 0;
    if (ResolvedScalar(c, pass).getInt(number) != mzStatusOk) raiseTypeCastError();
    // Any nonzero integer is true: 0 gives false, while 1, -1 and 5 all give true.
    return number != 0;
}

double argDouble::read(proxyAutoTypeCastC& c, bool pass) {
    double number = 0;
    if (ResolvedScalar(c, pass).getDouble(number) != mzStatusOk) raiseTypeCastError();
    return number;
}

// Ignores the pass flag, so an empty value is refused even where the pass would allow one. The
// value is read as it stands, without the symbol resolving that toNativeProxyObject does.
mzIDispatchC argDispatch::read(proxyAutoTypeCastC& c, bool) {
    mzIDispatchC object = AsDispatch(HeldObject(c.value).get());
    if (!object) raiseTypeCastError();
    return object;
}

// No object, and an object without a dispatch interface, both come out as null; the receiving
// method cannot tell them apart.
mzIDispatchC argDispatchOrNull::read(proxyAutoTypeCastC& c, bool) {
    return AsDispatch(HeldObject(c.value).get());
}

metaTreePtrT argMetaNode::read(proxyAutoTypeCastC& c, bool) {
    const mzIDispatchC object = dispatchPtrFromVariant(c.value);
    // A null object skips the query, so the single test below covers both a missing object and one
    // of the wrong kind.
    const mzComPtrT<prxMetaBaseI> meta =
        object ? mzComPtrT<prxMetaBaseI>::queryFrom(object.get()) : mzComPtrT<prxMetaBaseI>();
    if (!meta) raiseTypeCastError();
    metaTreeNodeS* node = nullptr;
    meta->getNode(&node, 0);
    return node;
}

// Goes from symbol to object to native pointer, and a failure at any step raises a type cast
// error, so callers need no null test of their own.
proxyObjectC* toNativeProxyObject(proxyAutoTypeCastC& c, const mzComStringC& className) {
    mzComPtrT<mzIUnknown> object = HeldObject(resolveSymbols(c.value));
    if (!object) raiseTypeCastError();
    auto native = mzComPtrT<mzIComNativePointer>::queryFrom(object.get());
    if (!native) raiseTypeCastError();
    void* pointer = nullptr;
    // A good status with a null pointer is refused as well, because the pointer is used right
    // after.
    if (native->getNativePointer(className, proxyModuleToken(), &pointer) != mzStatusOk || !pointer)
        raiseTypeCastError();
    // The cast functions of the bindings are the identity, so the class's pointer is the proxy.
    auto* proxy = static_cast<proxyObjectC*>(pointer);
    // Puts the object itself where a symbol reference may have stood, so later readers of the
    // context find the proxy directly. The cast through mzIDispatch names one definite path to the
    // mzIUnknown base.
    c.value = static_cast<mzIUnknown*>(static_cast<mzIDispatch*>(proxy));
    return proxy;
}

mzIDispatchC dispatchPtrFromVariant(const mzComVariantC& value) {
    // An empty variant is a valid way to say "no object" and gives null without resolving
    // anything.
    if (value.isEmpty()) return mzIDispatchC();
    return AsDispatch(HeldObject(resolveSymbols(value)).get());
}

mzComVariantC variantFromDispatchPtr(const mzIDispatchC& object) {
    // Null becomes an empty variant, which dispatchPtrFromVariant turns back into null, so null
    // survives the round trip.
    if (!object) return mzComVariantC();
    return TviaCadComm::variantFromObject(object);
}

// The quiet counterpart of toNativeProxyObject: a null object, one without the native pointer
// interface and a refused request all give nullptr. The result is a raw pointer that holds no
// reference, so the caller must keep the object alive while using it.
proxyObjectC* nativeProxyObject(mzIUnknown* object) {
    if (!object) return nullptr;
    auto native = mzComPtrT<mzIComNativePointer>::queryFrom(object);
    if (!native) return nullptr;
    void* pointer = nullptr;
    if (native->getNativePointer(mzComStringC("proxyObjectC"), proxyModuleToken(), &pointer) != mzStatusOk)
        return nullptr;
    return static_cast<proxyObjectC*>(pointer);
}

mzComStringC queryTypeAnswer(const mzIDispatchC& object, const char* method) {
    mzComStringC type;
    // A nonzero result is a failure and gives an empty text, so a caller comparing type names
    // simply finds no match.
    if (TviaCadXchg::invokeDispatchMethod0String(object, mzComStringC(method), kInvokeMethod, type) != 0)
        return mzComStringC();
    return type;
}

// Null stands both for a class that could not be created and for an object without a dispatch
// interface.
mzIDispatchC createDispatchByName(const mzComStringC& className) {
    mzComPtrT<mzIUnknown> object;
    if (createObjectByClassNameEx(className.toUtf8().c_str(), mzIDispatch::iid(), 0, object) != mzStatusOk)
        return mzIDispatchC();
    return AsDispatch(object.get());
}

// Passes the creation status on, unlike createDispatchByName, so the caller can tell why there is
// no object.
mzStatus createScriptManagerByName(const char* className, mzComPtrT<mzIUnknown>& out) {
    static constexpr mzIIDS kScriptManagerExtension{"mzScriptMgrExtI"};
    return createObjectByClassName(className, kScriptManagerExtension, out);
}

int evalVBSExpression(const mzComStringC& expression, mzComVariantC& value) {
    return TviaCadComm::evalVBSExpression(expression, value);
}

mzComStringC translateResourceText(const mzComStringC& text) {
    return TviaCadComm::translateResourceText(text);
}

} // namespace TviaCadProxies
