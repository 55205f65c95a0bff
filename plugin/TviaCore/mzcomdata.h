// Binary data and data streams held by the core module's services, the native value types that
// variants carry by value, and script symbols: objects of the class "MZSCR.Symbol" whose value a
// variant can stand for.
#pragma once

#include "platform/catalog/api/value_services.h"
#include "plugin/TviaCore/mzcomvariant.h"

#include <cstddef>
#include <cstdint>

mzIBinaryService* getBinaryService();
mzIDataStreamService* getDataStreamService();

// A block of bytes of the binary service.
class mzComBinaryC {
public:
    mzComBinaryC();
    mzComBinaryC(const mzComBinaryC& other);
    mzComBinaryC(const void* bytes, uint32_t count);
    // Releases also a null handle.
    ~mzComBinaryC();
    // Takes the other block's bytes.
    mzComBinaryC& operator=(const mzComBinaryC& other);

    uint32_t size() const;
    mzStatus setData(const void* bytes, uint32_t count);
    const void* data() const;
    mzBinaryHandle handle() const noexcept { return handle_; }

private:
    mzBinaryHandle handle_ = nullptr;
};

// A data stream of the data-stream service.
class mzComDataStreamC {
public:
    mzComDataStreamC();
    mzComDataStreamC(const mzComDataStreamC& other);
    ~mzComDataStreamC();
    mzComDataStreamC& operator=(const mzComDataStreamC&) = delete;

    // A stream that reads this one's values from their start.
    mzComDataStreamC reader() const;
    mzStatus readDouble(double* value);
    mzStatus writeDouble(const double* value);
    // A stream whose service does not answer is bad.
    bool isGood() const;
    mzDataStreamHandle handle() const noexcept { return handle_; }

private:
    struct NoHandle {};
    explicit mzComDataStreamC(NoHandle) noexcept {}
    mzDataStreamHandle handle_ = nullptr;
};

// count consecutive doubles; read gives whether the stream is still good.
bool readDoubles(mzComDataStreamC& stream, double* values, size_t count);
bool writeDoubles(mzComDataStreamC& stream, const double* values, size_t count);

// The native value types: a 4x4 matrix and a 3-component vector of doubles, in memory order.
template <class T> struct matrixC4x4 { T m[4][4]; };
template <class T> struct vectorC3d { T v[3]; };
static_assert(sizeof(matrixC4x4<double>) == 128 && sizeof(vectorC3d<double>) == 24);

// The descriptor of each native type (one per process). Its typeId is the one the current core gave:
// ask for it through nativeTypeIdOf on every use rather than keeping it, as a core loaded anew
// gives its own ids.
mzComNativeTypeS* nativeTypeDescriptor(const matrixC4x4<double>*);
mzComNativeTypeS* nativeTypeDescriptor(const vectorC3d<double>*);
template <class T> uint32_t nativeTypeIdOf() {
    static mzComNativeTypeS* const descriptor = nativeTypeDescriptor(static_cast<const T*>(nullptr));
    static constinit mzComNativeTypeIdS kept;
    return mzComVariantC::nativeTypeId(descriptor, kept);
}

// --- Script symbols (class "MZSCR.Symbol", interface mzScriptSymbolRefI)
inline constexpr char kSymbolClassName[] = "MZSCR.Symbol";

mzComPtrT<mzScriptSymbolRefI> createSymbol();
// With the value set as the symbol's default property.
mzComPtrT<mzScriptSymbolRefI> createSymbol(const mzComVariantC& value);
mzComPtrT<mzScriptSymbolRefI> createSymbolOfClass(const char* className);
mzComPtrT<mzScriptSymbolRefI> asSymbol(const mzComPtrT<mzIUnknown>& object);
mzComPtrT<mzIUnknown> asUnknown(mzIUnknown* object);
// A symbol whose flag bit 0 is set.
bool isBoundSymbol(const mzComVariantC& value);
mzComPtrT<mzIDispatch> toDispatch(const mzComVariantC& value);
mzComPtrT<mzScriptSymbolRefI> toSymbol(const mzComVariantC& value);
// A bound symbol's value, else a copy.
mzComVariantC resolveSymbolOnce(const mzComVariantC& value);
// The first value of the chain that is not a symbol. A chain that comes back to a symbol it
// passed, or longer than the step limit, gives an empty variant and an error in the last-error cell.
mzComVariantC resolveSymbols(const mzComVariantC& value);
// The last symbol of the chain that starts at resolveSymbolOnce (bounded like resolveSymbols).
mzComVariantC lastSymbolInChain(const mzComVariantC& value);
// A dispatch object's default value, else a copy.
mzComVariantC valueOf(const mzComVariantC& value);
// The same with the symbol references of the object resolved.
mzComVariantC valueOfSymbols(const mzComVariantC& value);
