#include "plugin/TviaCore/loader/mzcomdsp.h"

#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/mzcomobjects.h"
#include "plugin/TviaCore/runtime_singleton.h"
#include "plugin/TviaCore/thread_slots.h"
#include "plugin/TviaCore/trace.h"

#include <set>

namespace {

constexpr char kSourceFile[] = "..\\..\\libs\\TviaCore\\loader\\mzcomdsp";
constexpr char kInvokeSignature[] = "class mzComVariantC __cdecl mzIDispatchC::_invoke(const class "
                                    "mzComStringC &,const class mzComVariantArrayC &) "
                                    "const";
constexpr char kGetPropertySignature[] =
    "class mzComVariantC __cdecl mzIDispatchC::getProperty(const class mzComStringC &) const";
constexpr int32_t kInvokeLine = 120;
constexpr int32_t kGetPropertyLine = 160;

// The last-error slot: one cell per thread, made empty on its first access.
template <class T> class mzThreadLocalStorageMgrT {
public:
    mzThreadLocalStorageMgrT() : slot_(threadSlotAlloc([](void* cell) { delete static_cast<T*>(cell); })) {}
    ~mzThreadLocalStorageMgrT() { threadSlotFree(slot_); }
    T& cell() {
        void*& value = threadSlotGet(slot_);
        if (!value) value = new T();
        return *static_cast<T*>(value);
    }
    void clearAll() { threadSlotClearAll(slot_); }

private:
    int32_t slot_;
};

using LastErrorStorage = mzThreadLocalStorageMgrT<mzComPtrT<mzIException>>;
void DestroyLastError();
constinit mzRuntimeSingletonT<LastErrorStorage> g_lastError(kPriorityLastError, false, DestroyLastError);
void DestroyLastError() {
    g_lastError.destroy();
}

clearLastErrorC g_clearLastError;

void Store(mzComPtrT<mzIException>& cell, const char* category, const char* message) {
    cell = mzComPtrT<mzIException>::queryFrom(mzComMakeException(category, message).get());
}

mzIDispatch* Raw(const mzComPtrT<mzIDispatch>& p) {
    return p.get();
}

// Whether an object was met before in a resolution; remembers it.
bool Revisits(std::set<mzIUnknown*>& seen, mzIUnknown* object) {
    auto identity = mzComPtrT<mzIUnknown>::queryFrom(object);
    return !seen.insert(identity.get()).second;
}

mzComVariantC Cycle() {
    Store(mzComLastErrorCell(), kDispatchCallCategory, kResolveCycleMessage);
    return mzComVariantC();
}

} // namespace

mzComPtrT<mzIException>& mzComLastErrorCell() {
    return g_lastError.instance()->cell();
}

mzComPtrT<mzIException> mzComGetLastError() {
    return mzComLastErrorCell();
}

mzStatus clearLastErrorC::serverDone() {
    if (LastErrorStorage* storage = g_lastError.existing()) storage->clearAll();
    return mzStatusOk;
}

bool mzIDispatchC::checkValid() const {
    mzComPtrT<mzIException>& cell = mzComLastErrorCell();
    cell.release();
    if (get()) return true;
    Store(cell, kDispatchCallCategory, kEmptyObjectMessage);
    return false;
}

mzComVariantC mzIDispatchC::invokeTraced(const mzComStringC& name, uint32_t flags,
                                         const mzComVariantArrayC& arguments, bool property) const {
    if (!checkValid()) return mzComVariantC();
    mzComPtrT<mzIException>& cell = mzComLastErrorCell();
    cell.release();
    mzComVariantC result;
    if (get()->invokeByName(name, flags, arguments, result, cell) == mzStatusOk) {
        cell.release();
        return result;
    }
    if (traceAdmits(g_traceDefault, kTraceLevelInfo)) {
        mzComStringC chain;
        mzComExceptionText(cell, chain, mzComStringC("\n"));
        if (property)
            traceWrite(g_traceDefault, kTraceLevelInfo, kSourceFile, kGetPropertySignature, kGetPropertyLine,
                       mzComStringC("error:") + name + "::getProperty ->" + chain);
        else
            traceWrite(g_traceDefault, kTraceLevelInfo, kSourceFile, kInvokeSignature, kInvokeLine,
                       mzComStringC("mzIDispatchC::invoke ->") + chain);
    }
    // What a failed call left in its result is not a value.
    return mzComVariantC();
}

mzComVariantC mzIDispatchC::_invoke(const mzComStringC& name, const mzComVariantArrayC& arguments) const {
    return invokeTraced(name, kInvokeMethod, arguments, false);
}

mzComVariantC mzIDispatchC::_invokeAsync(const mzComStringC& name,
                                         const mzComVariantArrayC& arguments) const {
    return invokeTraced(name, kInvokeMethod | kInvokeAsync, arguments, false);
}

mzComVariantC mzIDispatchC::getProperty(const mzComStringC& name) const {
    return invokeTraced(name, kInvokeGet, mzComVariantArrayC(), true);
}

mzStatus mzIDispatchC::invokeByName(const mzComStringC& name, uint32_t flags,
                                    const mzComVariantArrayC& arguments, mzComVariantC& result) const {
    mzComPtrT<mzIException>& cell = mzComLastErrorCell();
    cell.release();
    if (mzIDispatch* object = get()) return object->invokeByName(name, flags, arguments, result, cell);
    Store(cell, kInvokeCategory, kNullObjectMessage);
    return mzStatusFailed;
}

mzStatus mzIDispatchC::invokeStatus(const mzComStringC& name, uint32_t flags,
                                    const mzComVariantArrayC& arguments, mzComVariantC& result,
                                    mzComPtrT<mzIException>* exception) const {
    if (!checkValid()) return mzStatusFailed;
    if (exception) {
        exception->release();
        return get()->invokeByName(name, flags, arguments, result, *exception);
    }
    return get()->invokeByName(name, flags, arguments, result, mzComLastErrorCell());
}

mzStatus mzIDispatchC::invokeRaw(const mzComStringC& name, const mzComVariantArrayC& arguments,
                                 mzComVariantC& result) const {
    return invokeStatus(name, kInvokeMethod, arguments, result, nullptr);
}

mzStatus mzIDispatchC::invokeRaw(const mzComStringC& name, const mzComVariantArrayC& arguments,
                                 mzComVariantC& result, mzComPtrT<mzIException>& exception) const {
    return invokeStatus(name, kInvokeMethod, arguments, result, &exception);
}

mzStatus mzIDispatchC::invokeRaw(const mzComStringC& name, const mzComVariantArrayC& arguments,
                                 mzComPtrT<mzIException>& exception) const {
    mzComVariantC result;
    return invokeStatus(name, kInvokeMethod, arguments, result, &exception);
}

mzStatus mzIDispatchC::getProperty(const mzComStringC& name, mzComVariantC& result) const {
    return invokeStatus(name, kInvokeGet, mzComVariantArrayC(), result, nullptr);
}

mzStatus mzIDispatchC::getObjectProperty(const mzComStringC& name, mzIDispatchC& out) const {
    out.release();
    const mzComVariantC value = getProperty(name);
    mzComPtrT<mzIUnknown> object;
    if (value.getObject(object) == mzStatusOk) out = mzComPtrT<mzIDispatch>::queryFrom(object.get());
    return out ? mzStatusOk : mzStatusFailed;
}

mzStatus mzIDispatchC::putProperty(const mzComStringC& name, const mzComVariantC& value) const {
    mzComVariantArrayC arguments;
    arguments.append(value);
    return putProperty(name, arguments);
}

mzStatus mzIDispatchC::putProperty(const mzComStringC& name, const mzComVariantArrayC& arguments) const {
    mzComVariantC result;
    return invokeStatus(name, kInvokePut, arguments, result, nullptr);
}

mzStatus mzIDispatchC::callDefault(mzComVariantC& result) const {
    mzIDispatch* object = get();
    if (!object) return mzStatusFailed;
    mzComPtrT<mzIException> dropped;
    return object->invokeByName(mzComStringC(), kInvokeMethod, mzComVariantArrayC(), result, dropped);
}

mzComVariantC mzIDispatchC::callDefault() const {
    mzComVariantC result;
    if (callDefault(result) != mzStatusOk) return mzComVariantC();
    return result;
}

mzStatus mzIDispatchC::getDefaultProperty(mzComVariantC& result) const {
    return invokeStatus(mzComStringC(), kInvokeGet, mzComVariantArrayC(), result, nullptr);
}

mzComVariantC mzIDispatchC::getDefaultProperty() const {
    mzComVariantC result;
    if (getDefaultProperty(result) != mzStatusOk) return mzComVariantC();
    return result;
}

mzStatus mzIDispatchC::putDefaultProperty(const mzComVariantC& value) const {
    return putProperty(mzComStringC(), value);
}

mzStatus mzIDispatchC::putDefaultPropertyUnchecked(const mzComVariantC& value) const {
    mzIDispatch* object = get();
    if (!object) return mzStatusFailed;
    mzComVariantArrayC arguments;
    arguments.append(value);
    mzComVariantC result;
    mzComPtrT<mzIException> dropped;
    return object->invokeByName(mzComStringC(), kInvokePut, arguments, result, dropped);
}

mzIDispatchC mzIDispatchC::create(const char* className) {
    mzComPtrT<mzIUnknown> object;
    if (createObjectByClassName(className, mzIDispatch::iid(), object) != mzStatusOk) return {};
    return mzComPtrT<mzIDispatch>::queryFrom(object.get());
}

mzIDispatchC mzIDispatchC::create(const char* className, int32_t argument) {
    mzComPtrT<mzIUnknown> object;
    if (createObjectByClassNameEx(className, mzIDispatch::iid(), argument, object) != mzStatusOk) return {};
    return mzComPtrT<mzIDispatch>::queryFrom(object.get());
}

mzIDispatchC mzIDispatchC::getRunningObject(const char* name, uint32_t flags) {
    mzComPtrT<mzIUnknown> object;
    if (getRunningObjectByName(name, mzIDispatch::iid(), flags, object, 0) != mzStatusOk) return {};
    return mzComPtrT<mzIDispatch>::queryFrom(object.get());
}

bool mzIDispatchC::isDispatch() const {
    auto identity = mzComPtrT<mzIUnknown>::queryFrom(get());
    return identity && mzComPtrT<mzIDispatch>::queryFrom(identity.get());
}

bool mzIDispatchC::isSymbolRef() const {
    return static_cast<bool>(asSymbolRef());
}

mzComPtrT<mzScriptSymbolRefI> mzIDispatchC::asSymbolRef() const {
    return mzComPtrT<mzScriptSymbolRefI>::queryFrom(get());
}

mzStatus mzIDispatchC::resultConversionFailed(mzIDispatch*, const mzComStringC& method, uint32_t,
                                              const mzComVariantArrayC&, mzComPtrT<mzIException>* exception) {
    const mzComStringC message = mzComStringC("Error convert return value in method '") + method + "'";
    auto made = mzComMakeException(mzComStringC(kTypeConversionCategory), message);
    mzComPtrT<mzIException>& target = exception ? *exception : mzComLastErrorCell();
    target.release();
    target = made;
    return mzStatusOk;
}

// --- Symbols and default values

mzStatus symbolRefValue(const mzComPtrT<mzScriptSymbolRefI>& symbol, mzComVariantC& value) {
    if (!symbol) return mzStatusFailed;
    return symbol->symbolValue(value);
}

mzComVariantC symbolRefValue(const mzComPtrT<mzScriptSymbolRefI>& symbol) {
    mzComVariantC value;
    symbolRefValue(symbol, value);
    return value;
}

uint32_t symbolRefFlags(const mzComPtrT<mzScriptSymbolRefI>& symbol) {
    uint32_t flags = 0;
    if (symbol) symbol->symbolFlags(&flags);
    return flags;
}

mzComVariantC resolveSymbolRefs(const mzComPtrT<mzIDispatch>& object) {
    mzComPtrT<mzIDispatch> current = object;
    std::set<mzIUnknown*> seen;
    for (int step = 0; current; ++step) {
        if (step == kResolveStepLimit || Revisits(seen, Raw(current))) return Cycle();
        auto symbol = mzComPtrT<mzScriptSymbolRefI>::queryFrom(current.get());
        if (!symbol) break;
        mzComVariantC value;
        symbol->symbolValue(value);
        mzComPtrT<mzIUnknown> held;
        if (value.toUnknown(held) != mzStatusOk || !held) break;
        current = mzComPtrT<mzIDispatch>::queryFrom(held.get());
    }
    return mzComVariantC(mzComPtrT<mzIUnknown>::queryFrom(current.get()).get());
}

mzComVariantC resolveDefaultValue(const mzComPtrT<mzIDispatch>& object) {
    if (!object) return mzComVariantC();
    mzComPtrT<mzIDispatch> current = object;
    std::set<mzIUnknown*> seen;
    for (int step = 0;; ++step) {
        if (step == kResolveStepLimit || Revisits(seen, Raw(current))) return Cycle();
        mzComVariantC result;
        mzComPtrT<mzIException> dropped;
        if (current->invokeByName(mzComStringC(), kInvokeMethod, mzComVariantArrayC(), result, dropped) !=
            mzStatusOk)
            return result;
        mzComPtrT<mzIUnknown> held;
        if (result.toUnknown(held) != mzStatusOk || !held) return result;
        auto next = mzComPtrT<mzIDispatch>::queryFrom(held.get());
        if (!next) return result;
        current = next;
    }
}
