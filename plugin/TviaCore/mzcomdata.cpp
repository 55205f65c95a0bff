#include "plugin/TviaCore/mzcomdata.h"

#include "platform/catalog/api/core_exports.h"
#include "plugin/TviaCore/loader/mzcomdsp.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/mzcomobjects.h"
#include "plugin/TviaCore/startup_loader.h"

#include <new>
#include <set>

namespace {

constinit mzCoreServiceAccessorC g_binaryAccessor(kGetBinaryServiceExport);
constinit mzCoreServiceAccessorC g_streamAccessor(kGetDataStreamServiceExport);

mzIBinaryService* B() {
    return getBinaryService();
}
mzIDataStreamService* D() {
    return getDataStreamService();
}

} // namespace

mzIBinaryService* getBinaryService() {
    return static_cast<mzIBinaryService*>(g_binaryAccessor.get());
}
mzIDataStreamService* getDataStreamService() {
    return static_cast<mzIDataStreamService*>(g_streamAccessor.get());
}

// --- Binary data

mzComBinaryC::mzComBinaryC() {
    if (auto* s = B()) s->create(&handle_);
}

mzComBinaryC::mzComBinaryC(const mzComBinaryC& other) {
    if (auto* s = B()) s->copy(other.handle_, &handle_);
}

mzComBinaryC::mzComBinaryC(const void* bytes, uint32_t count) {
    if (auto* s = B()) s->fromBytes(bytes, count, &handle_);
}

mzComBinaryC::~mzComBinaryC() {
    if (auto* s = B()) s->releaseBlock(&handle_);
}

mzComBinaryC& mzComBinaryC::operator=(const mzComBinaryC& other) {
    if (this != &other)
        if (auto* s = B()) s->assign(handle_, other.handle_);
    return *this;
}

uint32_t mzComBinaryC::size() const {
    uint32_t count = 0;
    if (auto* s = B()) s->size(handle_, &count);
    return count;
}

mzStatus mzComBinaryC::setData(const void* bytes, uint32_t count) {
    auto* s = B();
    return s ? s->setData(handle_, bytes, count) : mzStatusFailed;
}

const void* mzComBinaryC::data() const {
    const void* bytes = nullptr;
    if (auto* s = B()) s->data(handle_, &bytes);
    return bytes;
}

// --- Data streams

mzComDataStreamC::mzComDataStreamC() {
    if (auto* s = D()) s->create(&handle_);
}

mzComDataStreamC::mzComDataStreamC(const mzComDataStreamC& other) {
    if (auto* s = D()) s->copy(other.handle_, &handle_);
}

mzComDataStreamC::~mzComDataStreamC() {
    if (auto* s = D()) s->releaseStream(&handle_);
}

mzComDataStreamC mzComDataStreamC::reader() const {
    mzComDataStreamC stream{NoHandle{}};
    if (auto* s = D()) s->reader(handle_, &stream.handle_);
    return stream;
}

mzStatus mzComDataStreamC::readDouble(double* value) {
    auto* s = D();
    return s ? s->readDouble(handle_, value) : mzStatusFailed;
}

mzStatus mzComDataStreamC::writeDouble(const double* value) {
    auto* s = D();
    return s ? s->writeDouble(handle_, value) : mzStatusFailed;
}

bool mzComDataStreamC::isGood() const {
    bool good = false;
    if (auto* s = D()) s->isGood(handle_, &good);
    return good;
}

bool readDoubles(mzComDataStreamC& stream, double* values, size_t count) {
    for (size_t i = 0; i < count; ++i)
        stream.readDouble(&values[i]);
    return stream.isGood();
}

bool writeDoubles(mzComDataStreamC& stream, const double* values, size_t count) {
    for (size_t i = 0; i < count; ++i)
        stream.writeDouble(&values[i]);
    return true;
}

// --- Native types

namespace {

template <class T, size_t N> struct NativeTypeOps {
    static void* Create(const void* source) {
        T* value = new T{};
        if (source) *value = *static_cast<const T*>(source);
        return value;
    }
    static void Copy(const void* source, void* target) {
        *static_cast<T*>(target) = *static_cast<const T*>(source);
    }
    static void Destroy(void* value) { delete static_cast<T*>(value); }
    static bool Read(void* value, mzComDataStreamC* stream) {
        return readDoubles(*stream, reinterpret_cast<double*>(value), N);
    }
    static bool Write(const void* value, mzComDataStreamC* stream) {
        return writeDoubles(*stream, reinterpret_cast<const double*>(value), N);
    }
};

void MatrixName(mzComStringC* out) {
    *out = "matrixC4x4<double>";
}
void VectorName(mzComStringC* out) {
    *out = "vectorC3d<double>";
}

using MatrixOps = NativeTypeOps<matrixC4x4<double>, 16>;
using VectorOps = NativeTypeOps<vectorC3d<double>, 3>;

mzComNativeTypeS g_matrixType{0,
                              sizeof(matrixC4x4<double>),
                              MatrixName,
                              MatrixOps::Create,
                              MatrixOps::Copy,
                              MatrixOps::Destroy,
                              MatrixOps::Read,
                              MatrixOps::Write};
mzComNativeTypeS g_vectorType{0,
                              sizeof(vectorC3d<double>),
                              VectorName,
                              VectorOps::Create,
                              VectorOps::Copy,
                              VectorOps::Destroy,
                              VectorOps::Read,
                              VectorOps::Write};

} // namespace

mzComNativeTypeS* nativeTypeDescriptor(const matrixC4x4<double>*) {
    return &g_matrixType;
}
mzComNativeTypeS* nativeTypeDescriptor(const vectorC3d<double>*) {
    return &g_vectorType;
}

// --- Symbols

mzComPtrT<mzScriptSymbolRefI> createSymbolOfClass(const char* className) {
    mzComPtrT<mzScriptSymbolRefI> symbol;
    createObjectByClassName(className, symbol);
    return symbol;
}

mzComPtrT<mzScriptSymbolRefI> createSymbol() {
    return createSymbolOfClass(kSymbolClassName);
}

mzComPtrT<mzScriptSymbolRefI> createSymbol(const mzComVariantC& value) {
    mzComPtrT<mzScriptSymbolRefI> symbol = createSymbol();
    mzIDispatchC(symbol.get()).putDefaultPropertyUnchecked(value);
    return symbol;
}

mzComPtrT<mzScriptSymbolRefI> asSymbol(const mzComPtrT<mzIUnknown>& object) {
    return mzComPtrT<mzScriptSymbolRefI>::queryFrom(object.get());
}

mzComPtrT<mzIUnknown> asUnknown(mzIUnknown* object) {
    return mzComPtrT<mzIUnknown>::queryFrom(object);
}

bool isBoundSymbol(const mzComVariantC& value) {
    mzComPtrT<mzScriptSymbolRefI> symbol;
    return value.getSymbol(symbol) == mzStatusOk && (symbolRefFlags(symbol) & kSymbolBound) != 0;
}

mzComPtrT<mzIDispatch> toDispatch(const mzComVariantC& value) {
    mzComPtrT<mzIDispatch> object;
    value.getDispatch(object);
    return object;
}

mzComPtrT<mzScriptSymbolRefI> toSymbol(const mzComVariantC& value) {
    mzComPtrT<mzScriptSymbolRefI> symbol;
    value.getSymbol(symbol);
    return symbol;
}

mzComVariantC resolveSymbolOnce(const mzComVariantC& value) {
    mzComPtrT<mzScriptSymbolRefI> symbol;
    if (value.getSymbol(symbol) == mzStatusOk && (symbolRefFlags(symbol) & kSymbolBound) != 0)
        return symbolRefValue(symbol);
    return value;
}

namespace {

// Stops a chain that would not end.
class ChainGuard {
public:
    bool passes(const mzComPtrT<mzScriptSymbolRefI>& symbol) {
        auto identity = mzComPtrT<mzIUnknown>::queryFrom(symbol.get());
        return ++steps_ <= kResolveStepLimit && seen_.insert(identity.get()).second;
    }
    static mzComVariantC failed() {
        mzComLastErrorCell() = mzComMakeException(kDispatchCallCategory, kResolveCycleMessage);
        return mzComVariantC();
    }

private:
    int steps_ = 0;
    std::set<mzIUnknown*> seen_;
};

} // namespace

mzComVariantC resolveSymbols(const mzComVariantC& value) {
    mzComVariantC current = value;
    ChainGuard guard;
    mzComPtrT<mzScriptSymbolRefI> symbol;
    while (current.getSymbol(symbol) == mzStatusOk) {
        if (!guard.passes(symbol)) return ChainGuard::failed();
        current = symbolRefValue(symbol);
    }
    return current;
}

mzComVariantC lastSymbolInChain(const mzComVariantC& value) {
    mzComVariantC first = resolveSymbolOnce(value);
    mzComPtrT<mzScriptSymbolRefI> current;
    if (!first.handle() || first.getSymbol(current) != mzStatusOk) return first;
    ChainGuard guard;
    if (!guard.passes(current)) return ChainGuard::failed();
    for (;;) {
        mzComVariantC next;
        if (symbolRefValue(current, next) != mzStatusOk) break;
        mzComPtrT<mzScriptSymbolRefI> symbol;
        if (!next.handle() || next.getSymbol(symbol) != mzStatusOk) break;
        if (!guard.passes(symbol)) return ChainGuard::failed();
        current = symbol;
    }
    return mzComVariantC(mzComPtrT<mzIUnknown>::queryFrom(current.get()).get());
}

mzComVariantC valueOf(const mzComVariantC& value) {
    mzComPtrT<mzIDispatch> object;
    if (value.getDispatch(object) == mzStatusOk) return resolveDefaultValue(object);
    return value;
}

mzComVariantC valueOfSymbols(const mzComVariantC& value) {
    mzComPtrT<mzIDispatch> object;
    if (value.getDispatch(object) == mzStatusOk) return resolveSymbolRefs(object);
    return value;
}
