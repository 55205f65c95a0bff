#include "plugin/TviaCadComm/base/TviaCadXchg.h"

#include "platform/catalog/api/application.h"
#include "plugin/TviaCore/mzcomdata.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"

namespace TviaCadXchg {

namespace {

constexpr char kSourceFile[] = "..\\..\\TviaCadXchg\\TviaCadXchg";
constexpr char kMetaSignature[] =
    "class mzIDispatchC __cdecl getDispatchFromMetaObject(const class metaTreePtrT &,int)";

} // namespace

void appendArgument(mzComVariantArrayC& array, const mzIDispatchC& object) {
    mzComVariantC value;
    value = mzComPtrT<mzIUnknown>::queryFrom(object.get());
    array.append(value);
}

mzStatus decodeResult(const mzComVariantC& value, mzIDispatchC& out) {
    mzComPtrT<mzIDispatch> object;
    if (value.getDispatch(object) != mzStatusOk) return mzStatusFailed;
    out = object;
    return mzStatusOk;
}

mzStatus invokeDecoded(const mzIDispatchC& object, const mzComStringC& method, uint32_t kind,
                       const mzComVariantArrayC& arguments, mzComVariantC& answer) {
    return object.invokeByName(method, kind, arguments, answer);
}

mzIDispatchC variantToDispatchChecked(const mzComVariantC& value) {
    mzComPtrT<mzIDispatch> object;
    if (resolveSymbols(value).getDispatch(object) != mzStatusOk) raiseTypeCastError();
    return mzIDispatchC(object);
}

mzIDispatchC argumentToDispatch(proxyAutoTypeCastC& argument) {
    return variantToDispatchChecked(argument.value);
}

mzIDispatchC getDispatchFromMetaObject(metaTreePtrT node, int32_t flag) {
    const mzComStringC name = metaObjectC(node, 0).getName();
    traceFrameC frame(kSourceFile, kMetaSignature, __LINE__,
                      mzComStringC("getDispatchFromMetaObject for:") + name, kTraceLevelInfo);
    const mzIDispatchC factory = mzIDispatchC::create("vuredoru.metaobjectfactory");
    if (!factory) return {};
    mzComVariantC made;
    invokeDispatchMethodRaw(factory, mzComStringC("Create"), kInvokeMethod, made, name);
    mzComPtrT<mzIUnknown> object;
    if (made.getObject(object) != mzStatusOk || !object) {
        if (traceAdmits(g_traceDefault, kTraceLevelInfo))
            traceWrite(g_traceDefault, kTraceLevelInfo, kSourceFile, kMetaSignature, __LINE__,
                       mzComStringC("Object is ivalid"));
        return {};
    }
    auto meta = mzComPtrT<prxMetaBaseI>::queryFrom(object.get());
    if (!meta) return {};
    if (traceAdmits(g_traceDefault, kTraceLevelInfo))
        traceWrite(g_traceDefault, kTraceLevelInfo, kSourceFile, kMetaSignature, __LINE__,
                   mzComStringC("Checkpoint"));
    // An object that did not take the node must not reach the caller: it would give up a tree
    // nobody then frees.
    if (meta->setNode(node, flag) != mzStatusOk) return {};
    return mzIDispatchC(mzComPtrT<mzIDispatch>::queryFrom(object.get()));
}

void releaseComPtrThunk(mzIDispatchC& object) {
    if (mzIDispatch* old = object.detach()) old->release();
}

HRESULT fillDoubleSafeArray(const double* values, int count, SAFEARRAY*& target) {
    if (target) {
        // Only a lock the array still carries is undone; a fresh array is handed over unlocked.
        const HRESULT unlocked = target->cLocks > 0 ? SafeArrayUnlock(target) : S_OK;
        const HRESULT destroyed = SafeArrayDestroy(target);
        if (FAILED(destroyed)) return destroyed;
        target = nullptr;
        if (FAILED(unlocked)) return unlocked;
    }
    for (int i = 0; i < count; ++i) {
        if (!target) {
            target = SafeArrayCreateVector(VT_R8, 0, 0);
            if (!target) return E_OUTOFMEMORY;
        }
        SAFEARRAYBOUND bound{static_cast<ULONG>(i + 1), 0};
        if (const HRESULT grown = SafeArrayRedim(target, &bound); FAILED(grown)) return grown;
        LONG index = i;
        double value = values[i];
        if (const HRESULT stored = SafeArrayPutElement(target, &index, &value); FAILED(stored)) return stored;
    }
    return S_OK;
}

} // namespace TviaCadXchg

namespace TviaComApi {

int32_t DictionaryObj::Count() const {
    int32_t count = 0;
    if (TviaCadXchg::dispatchInvoke(dictionary_, mzComStringC("Count")).getInt(count) != mzStatusOk) return 0;
    return count;
}

mzComVariantC DictionaryObj::Item(int32_t index) const {
    return TviaCadXchg::dispatchInvoke(dictionary_, mzComStringC("Item"), index);
}

mzComVariantC DictionaryObj::Item(const mzComVariantC& key) const {
    return TviaCadXchg::dispatchInvoke(dictionary_, mzComStringC("Item"), key);
}

mzIDispatchC DictionaryObj::Keys() const {
    mzComPtrT<mzIDispatch> keys;
    TviaCadXchg::dispatchInvoke(dictionary_, mzComStringC("Keys")).getDispatch(keys);
    return mzIDispatchC(keys);
}

} // namespace TviaComApi
