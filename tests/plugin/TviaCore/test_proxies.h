// Proxy classes for tests: method tables with overloads, properties, defaults, failures and
// members that may run on any thread, with argument readers that follow the thunk rules.
#pragma once

#include "platform/com/comdef.h"
#include "plugin/TviaCore/loader/proxyobj.h"
#include "plugin/TviaCore/mzcomobjects.h"
#include "plugin/TviaCore/mzsync.h"

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace wq5test {

// --- Readers: an empty argument is refused in the first pass.
inline mzComStringC ReadString(proxyArgumentListC& args, int32_t i, bool allowEmpty) {
    proxyAutoTypeCastC& c = args.at(i);
    if (!c.value.isValid()) {
        if (!allowEmpty) raiseTypeCastError();
        return mzComStringC();
    }
    mzComStringC text;
    if (c.value.getString(text) != mzStatusOk) raiseTypeCastError();
    return text;
}

inline int32_t ReadInt(proxyArgumentListC& args, int32_t i, bool allowEmpty) {
    proxyAutoTypeCastC& c = args.at(i);
    if (!allowEmpty && !c.value.isValid()) raiseTypeCastError();
    int32_t value = 0;
    if (c.value.getInt(value) != mzStatusOk) raiseTypeCastError();
    return value;
}

inline mzComPtrT<mzIDispatch> ReadObject(proxyArgumentListC& args, int32_t i, bool allowEmpty) {
    proxyAutoTypeCastC& c = args.at(i);
    if (!allowEmpty && !c.value.isValid()) raiseTypeCastError();
    mzComPtrT<mzIDispatch> object;
    if (c.value.getDispatch(object) != mzStatusOk) raiseTypeCastError();
    return object;
}

// A completion that fails, for a member whose argument cannot be written back.
struct FailingCompletion : proxyCompletionC {
    bool run() override { return false; }
};

#define WQ5_THUNK(name, ...)                                                                                 \
    static void name(void* object, proxyArgumentListC& args, proxyAutoTypeCastC& result,                     \
                     proxySignatureT& signature, bool allowEmpty) {                                          \
        static const std::type_info* const kSignature[] = {__VA_ARGS__, nullptr};                            \
        signature = kSignature;                                                                              \
        if (!object) return;                                                                                 \
        auto* self = static_cast<Self*>(object);                                                             \
        (void)self;                                                                                          \
        (void)allowEmpty;                                                                                    \
        (void)result;

#define WQ5_END }

// Answers its default member with the sum of its integer arguments and records default writes.
class CellProxy : public proxyObjectC {
public:
    using Self = CellProxy;
    static const proxyTypeDescriptorC* staticTypeInfo();
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    std::vector<std::string> writes;

    WQ5_THUNK(Sum, &typeid(int*))
    int32_t total = 0;
    for (int32_t i = 0; i < args.count(); ++i)
        total += ReadInt(args, i, allowEmpty);
    result.value = total;
    WQ5_END
    WQ5_THUNK(Write, &typeid(void*), &typeid(int*), &typeid(proxyAutoTypeCastC**))
    const int32_t index = ReadInt(args, 0, allowEmpty);
    self->writes.push_back(std::to_string(index) + "=" + args.at(1).value.asString().toUtf8());
    WQ5_END
};

class testProxyC : public proxyObjectC {
public:
    using Self = testProxyC;
    using proxyObjectC::proxyObjectC;
    static const proxyTypeDescriptorC* staticTypeInfo();
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }

    // What the members saw.
    std::vector<std::string> calls;
    std::atomic<uint32_t> freeThread{0};
    std::atomic<int> inside{0};
    std::atomic<int> mostInside{0};
    std::function<void()> slowBody;
    mzComPtrT<mzIDispatch> item;
    mzComPtrT<mzIDispatch> cell;

    WQ5_THUNK(FooString, &typeid(mzComStringC*), &typeid(mzComStringC*))
    const mzComStringC text = ReadString(args, 0, allowEmpty);
    self->calls.push_back("Foo(string)");
    result.value = mzComStringC("string:") + text;
    WQ5_END
    WQ5_THUNK(FooInt, &typeid(int*), &typeid(int*))
    const int32_t x = ReadInt(args, 0, allowEmpty);
    self->calls.push_back("Foo(int)");
    result.value = x * 10;
    WQ5_END
    WQ5_THUNK(Bar, &typeid(mzComStringC*), &typeid(int*), &typeid(mzComPtrT<mzIDispatch>*))
    const int32_t x = ReadInt(args, 0, allowEmpty);
    ReadObject(args, 1, allowEmpty);
    result.value = mzComStringC::number(x, 10);
    WQ5_END
    WQ5_THUNK(Item, &typeid(mzComPtrT<mzIDispatch>*))
    result.value = mzComVariantC(self->item);
    WQ5_END
    WQ5_THUNK(Cell, &typeid(mzComPtrT<mzIDispatch>*), &typeid(int*))
    self->calls.push_back("Cell(" + std::to_string(ReadInt(args, 0, allowEmpty)) + ")");
    result.value = mzComVariantC(self->cell);
    WQ5_END
    WQ5_THUNK(Any, &typeid(int*), &typeid(proxyAutoParaListC**))
    result.value = args.count();
    WQ5_END
    WQ5_THUNK(Pair, &typeid(int*), &typeid(int*), &typeid(int*))
    result.value = ReadInt(args, 0, allowEmpty) + ReadInt(args, 1, allowEmpty);
    WQ5_END
    WQ5_THUNK(Throw, &typeid(void*))
    raiseExecuteError("DSP Exception", "Scripting");
    WQ5_END
    WQ5_THUNK(ThrowCodeZero, &typeid(void*))
    raiseExecuteError("plain", "Quiet", 0);
    WQ5_END
    WQ5_THUNK(ThrowCom, &typeid(void*), &typeid(int*))
    throw _com_error(static_cast<HRESULT>(static_cast<uint32_t>(ReadInt(args, 0, allowEmpty))));
    WQ5_END
    WQ5_THUNK(ThrowOther, &typeid(void*))
    throw std::runtime_error("other");
    WQ5_END
    WQ5_THUNK(ThrowObject, &typeid(void*))
    throw mzComMakeException("Object", "thrown");
    WQ5_END
    WQ5_THUNK(Out, &typeid(void*), &typeid(int*))
    ReadInt(args, 0, allowEmpty);
    args.at(0).completion = new FailingCompletion;
    WQ5_END
    WQ5_THUNK(Free, &typeid(int*))
    self->freeThread = mzCurrentThreadId();
    result.value = int32_t{1};
    WQ5_END
    WQ5_THUNK(Flagged, &typeid(void*))
    WQ5_END
    WQ5_THUNK(Slow, &typeid(void*))
    const int now = ++self->inside;
    for (int seen = self->mostInside.load();
         now > seen && !self->mostInside.compare_exchange_weak(seen, now);) {
    }
    if (self->slowBody) self->slowBody();
    --self->inside;
    WQ5_END
    WQ5_THUNK(Again, &typeid(int*))
    // Calls its own object by name on the same thread.
    mzComVariantC inner;
    mzComPtrT<mzIException> e;
    mzComVariantArrayC one;
    one.append(mzComVariantC(int32_t{2}));
    self->invokeByName("Foo", kInvokeMethod, one, inner, e);
    result.value = inner;
    WQ5_END
};

// A class whose table overloads a member of its base.
class derivedProxyC : public testProxyC {
public:
    using Self = derivedProxyC;
    static const proxyTypeDescriptorC* staticTypeInfo();
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    WQ5_THUNK(FooDouble, &typeid(double*), &typeid(double*))
    double x = 0;
    if (args.at(0).value.getDouble(x) != mzStatusOk || args.at(0).value.type() != kVariantDouble)
        raiseTypeCastError();
    result.value = x;
    WQ5_END
};

inline const proxyTypeDescriptorC* CellProxy::staticTypeInfo() {
    static const proxyMethodEntryS methods[] = {
        {"", kProxyCall, -1, &Sum}, {"", kProxyPut, 2, &Write}, {nullptr, 0, 0, nullptr}};
    static const proxyTypeDescriptorC* const bases[] = {proxyObjectC::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC d{"CellProxy", &proxyCastT<CellProxy>, bases, methods, nullptr, 0,
                                        nullptr};
    return &d;
}

inline const proxyTypeDescriptorC* testProxyC::staticTypeInfo() {
    static const proxyMethodEntryS methods[] = {{"Foo", kProxyCall, 1, &FooString},
                                                {"Foo", kProxyCall, 1, &FooInt},
                                                {"Bar", kProxyCall, 2, &Bar},
                                                {"Item", kProxyGet, 0, &Item},
                                                {"Cell", kProxyCall, 1, &Cell},
                                                {"Any", kProxyCall, -1, &Any},
                                                {"Pair", kProxyCall, 2, &Pair},
                                                {"Throw", kProxyCall, 0, &Throw},
                                                {"ThrowCodeZero", kProxyCall, 0, &ThrowCodeZero},
                                                {"ThrowCom", kProxyCall, 1, &ThrowCom},
                                                {"ThrowOther", kProxyCall, 0, &ThrowOther},
                                                {"ThrowObject", kProxyCall, 0, &ThrowObject},
                                                {"Out", kProxyCall, 1, &Out},
                                                {"Flagged", kProxyCall | kProxyMarshalFlag, 0, &Flagged},
                                                {"Slow", kProxyCall, 0, &Slow},
                                                {"Again", kProxyCall, 0, &Again},
                                                {nullptr, 0, 0, nullptr}};
    static const proxyTypeDescriptorC* const bases[] = {proxyObjectC::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC d{"testProxyC", &proxyCastT<testProxyC>, bases, methods, nullptr, 0,
                                        nullptr};
    return &d;
}

inline const proxyTypeDescriptorC* derivedProxyC::staticTypeInfo() {
    static const proxyMethodEntryS methods[] = {{"Foo", kProxyCall, 1, &FooDouble}, {nullptr, 0, 0, nullptr}};
    static const proxyTypeDescriptorC* const bases[] = {testProxyC::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC d{
        "derivedProxyC", &proxyCastT<derivedProxyC>, bases, methods, nullptr, 0, nullptr};
    return &d;
}

// A class with a member that may run on any thread.
class freeProxyC : public testProxyC {
public:
    using Self = freeProxyC;
    static const proxyTypeDescriptorC* staticTypeInfo() {
        static const proxyMethodEntryS methods[] = {{"Free", kProxyCall | kProxyAnyThread, 0, &Free},
                                                    {nullptr, 0, 0, nullptr}};
        static const proxyTypeDescriptorC* const bases[] = {testProxyC::staticTypeInfo(), nullptr};
        static const proxyTypeDescriptorC d{"freeProxyC", &proxyCastT<freeProxyC>, bases, methods, nullptr, 0,
                                            nullptr};
        return &d;
    }
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
};

template <class T> mzComPtrT<mzIDispatch> Hold(T* proxy) {
    return mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(proxy));
}

inline mzComVariantArrayC Args(std::initializer_list<mzComVariantC> values) {
    mzComVariantArrayC array;
    for (const auto& v : values)
        array.append(v);
    return array;
}

inline std::string ChainText(const mzComPtrT<mzIException>& e) {
    return mzComExceptionText(e, mzComStringC("\n")).toUtf8();
}

} // namespace wq5test
