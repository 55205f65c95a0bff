// Typed calls by name on the framework's script objects. A call appends its typed arguments to an
// argument array, calls the method through mzIDispatchC::invokeByName and decodes the answer into
// the caller's result; it never throws. The status is 0 on success; a failed call leaves its
// exception in the calling thread's last-error cell, a failed decoding records "Error convert
// return value in method '<method>'" (category "Typeconversion") there (or in the caller's slot for
// the Ex forms), and the result is written only on success. The raw forms hand back the answer
// variant undecoded.
#pragma once

#include "platform/com/safearray.h"
#include "plugin/TviaCore/loader/mzcomdsp.h"
#include "plugin/TviaCore/loader/proxy_args.h"
#include "plugin/TviaMetaApi/metaread/metatreeapi.h"

#include <cstdint>
#include <type_traits>

namespace TviaCadXchg {

// --- Argument encoding: one variant per argument, in order.
inline void appendArgument(mzComVariantArrayC& array, const mzComStringC& text) {
    array.append(mzComVariantC(text));
}
inline void appendArgument(mzComVariantArrayC& array, const char* text) {
    array.append(mzComVariantC(mzComStringC(text ? text : "")));
}
// A bool goes as the integer 0 or 1.
inline void appendArgument(mzComVariantArrayC& array, bool value) {
    array.append(mzComVariantC(int32_t{value ? 1 : 0}));
}
inline void appendArgument(mzComVariantArrayC& array, int32_t value) {
    array.append(mzComVariantC(value));
}
inline void appendArgument(mzComVariantArrayC& array, double value) {
    array.append(mzComVariantC(value));
}
inline void appendArgument(mzComVariantArrayC& array, const mzComVariantArrayC& list) {
    array.append(mzComVariantC(list));
}
inline void appendArgument(mzComVariantArrayC& array, const mzComVariantC& value) {
    array.append(value);
}
// The object asked for mzIUnknown; an empty handle is an argument holding no object.
void appendArgument(mzComVariantArrayC& array, const mzIDispatchC& object);
// A raw object pointer as it is.
inline void appendArgument(mzComVariantArrayC& array, mzIUnknown* object) {
    array.append(mzComVariantC(object));
}

template <class... A> mzComVariantArrayC argumentArray(const A&... arguments) {
    mzComVariantArrayC array;
    (appendArgument(array, arguments), ...);
    return array;
}

// --- Result decoding: 0 when the variant held a value of the type.
inline mzStatus decodeResult(const mzComVariantC& value, int32_t& out) {
    return value.getInt(out);
}
inline mzStatus decodeResult(const mzComVariantC& value, bool& out) {
    return value.getBool(out);
}
inline mzStatus decodeResult(const mzComVariantC& value, double& out) {
    return value.getDouble(out);
}
inline mzStatus decodeResult(const mzComVariantC& value, mzComStringC& out) {
    return value.getString(out);
}
inline mzStatus decodeResult(const mzComVariantC& value, mzComVariantArrayC& out) {
    return value.getVariantArray(out);
}
// The object held by the answer, asked for mzIDispatch.
mzStatus decodeResult(const mzComVariantC& value, mzIDispatchC& out);

// The family's one call: status of the call, then of the decoding.
mzStatus invokeDecoded(const mzIDispatchC& object, const mzComStringC& method, uint32_t kind,
                       const mzComVariantArrayC& arguments, mzComVariantC& answer);

template <class R, class... A>
int invokeDispatchMethod(const mzIDispatchC& object, const mzComStringC& method, uint32_t kind, R& result,
                         const A&... arguments) {
    const mzComVariantArrayC array = argumentArray(arguments...);
    mzComVariantC answer;
    mzStatus status = invokeDecoded(object, method, kind, array, answer);
    if (status != mzStatusOk) return static_cast<int>(status);
    R decoded{};
    status = decodeResult(answer, decoded);
    if (status != mzStatusOk) {
        mzIDispatchC::resultConversionFailed(object.get(), method, kind, array, nullptr);
        return static_cast<int>(status);
    }
    result = decoded;
    return 0;
}

// A ready argument array; decoding errors go to the caller's exception slot.
template <class R>
int invokeDispatchMethodEx(const mzIDispatchC& object, const mzComStringC& method, uint32_t kind, R& result,
                           const mzComVariantArrayC& arguments, mzComPtrT<mzIException>& exception) {
    mzComVariantC answer;
    mzStatus status = invokeDecoded(object, method, kind, arguments, answer);
    if (status != mzStatusOk) return static_cast<int>(status);
    R decoded{};
    status = decodeResult(answer, decoded);
    if (status != mzStatusOk) {
        mzIDispatchC::resultConversionFailed(object.get(), method, kind, arguments, &exception);
        return static_cast<int>(status);
    }
    result = decoded;
    return 0;
}

// The answer variant undecoded; the call's status.
template <class... A>
int invokeDispatchMethodRaw(const mzIDispatchC& object, const mzComStringC& method, uint32_t kind,
                            mzComVariantC& result, const A&... arguments) {
    return static_cast<int>(invokeDecoded(object, method, kind, argumentArray(arguments...), result));
}

// The members of the family by their argument lists.
inline int invokeDispatchMethod1(const mzIDispatchC& o, const mzComStringC& m, uint32_t k, int32_t& r,
                                 const mzComStringC& a) {
    return invokeDispatchMethod(o, m, k, r, a);
}
inline int invokeDispatchMethod1Bool(const mzIDispatchC& o, const mzComStringC& m, uint32_t k, bool& r,
                                     const mzComStringC& a) {
    return invokeDispatchMethod(o, m, k, r, a);
}
inline int invokeDispatchMethod1List(const mzIDispatchC& o, const mzComStringC& m, uint32_t k,
                                     mzComVariantArrayC& r, const mzComStringC& a) {
    return invokeDispatchMethod(o, m, k, r, a);
}
inline int invokeDispatchMethod2(const mzIDispatchC& o, const mzComStringC& m, uint32_t k, int32_t& r,
                                 const mzComStringC& a, const mzComVariantC& b) {
    return invokeDispatchMethod(o, m, k, r, a, b);
}
inline int invokeDispatchMethod3(const mzIDispatchC& o, const mzComStringC& m, uint32_t k, int32_t& r,
                                 const mzComStringC& a, const mzComStringC& b, const mzComStringC& c) {
    return invokeDispatchMethod(o, m, k, r, a, b, c);
}
inline int invokeDispatchMethod1Object(const mzIDispatchC& o, const mzComStringC& m, uint32_t k, int32_t& r,
                                       const mzIDispatchC& a) {
    return invokeDispatchMethod(o, m, k, r, a);
}
inline int invokeDispatchMethod2Object(const mzIDispatchC& o, const mzComStringC& m, uint32_t k, int32_t& r,
                                       const mzIDispatchC& a, const mzComStringC& b) {
    return invokeDispatchMethod(o, m, k, r, a, b);
}
inline int invokeDispatchMethod0String(const mzIDispatchC& o, const mzComStringC& m, uint32_t k,
                                       mzComStringC& r) {
    return invokeDispatchMethod(o, m, k, r);
}
inline int invokeDispatchMethod0List(const mzIDispatchC& o, const mzComStringC& m, uint32_t k,
                                     mzComVariantArrayC& r) {
    return invokeDispatchMethod(o, m, k, r);
}
inline int invokeDispatchMethodListEx(const mzIDispatchC& o, const mzComStringC& m, uint32_t k,
                                      mzComVariantArrayC& r, const mzComVariantArrayC& a,
                                      mzComPtrT<mzIException>& e) {
    return invokeDispatchMethodEx(o, m, k, r, a, e);
}
inline int invokeDispatchMethod2ObjectRaw(const mzIDispatchC& o, const mzComStringC& m, uint32_t k,
                                          mzComVariantC& r, const mzIDispatchC& a, const mzComStringC& b) {
    return invokeDispatchMethodRaw(o, m, k, r, a, b);
}
inline int invokeDispatchMethod2PointerRaw(const mzIDispatchC& o, const mzComStringC& m, uint32_t k,
                                           mzComVariantC& r, const mzComStringC& a, mzIUnknown* b) {
    return invokeDispatchMethodRaw(o, m, k, r, a, b);
}
inline int invokeDispatchMethod2Strings(const mzIDispatchC& o, const mzComStringC& m, uint32_t k, int32_t& r,
                                        const mzComStringC& a, const mzComStringC& b) {
    return invokeDispatchMethod(o, m, k, r, a, b);
}
inline int invokeDispatchMethod1Variant(const mzIDispatchC& o, const mzComStringC& m, uint32_t k, int32_t& r,
                                        const mzComVariantC& a) {
    return invokeDispatchMethod(o, m, k, r, a);
}
inline int invokeDispatchMethod0Bool(const mzIDispatchC& o, const mzComStringC& m, uint32_t k, bool& r) {
    return invokeDispatchMethod(o, m, k, r);
}
inline int invokeDispatchMethodBoolEx(const mzIDispatchC& o, const mzComStringC& m, uint32_t k, bool& r,
                                      const mzComVariantArrayC& a, mzComPtrT<mzIException>& e) {
    return invokeDispatchMethodEx(o, m, k, r, a, e);
}
inline int invokeDispatchMethod3IntsList(const mzIDispatchC& o, const mzComStringC& m, uint32_t k,
                                         mzComVariantArrayC& r, int32_t a, int32_t b, int32_t c) {
    return invokeDispatchMethod(o, m, k, r, a, b, c);
}
inline int invokeDispatchMethod0Object(const mzIDispatchC& o, const mzComStringC& m, uint32_t k,
                                       mzIDispatchC& r) {
    return invokeDispatchMethod(o, m, k, r);
}
inline int invokeDispatchMethod4DoublesObject(const mzIDispatchC& o, const mzComStringC& m, uint32_t k,
                                              mzIDispatchC& r, double a, double b, double c, bool d) {
    return invokeDispatchMethod(o, m, k, r, a, b, c, d);
}
inline int invokeDispatchMethod2DoublesRaw(const mzIDispatchC& o, const mzComStringC& m, uint32_t k,
                                           mzComVariantC& r, double a, double b) {
    return invokeDispatchMethodRaw(o, m, k, r, a, b);
}
inline int invokeDispatchMethod1DoubleRaw(const mzIDispatchC& o, const mzComStringC& m, uint32_t k,
                                          mzComVariantC& r, double a) {
    return invokeDispatchMethodRaw(o, m, k, r, a);
}
inline int invokeDispatchMethod1ObjectRaw(const mzIDispatchC& o, const mzComStringC& m, uint32_t k,
                                          mzComVariantC& r, const mzIDispatchC& a) {
    return invokeDispatchMethodRaw(o, m, k, r, a);
}
inline int invokeDispatchMethod4Raw(const mzIDispatchC& o, const mzComStringC& m, uint32_t k,
                                    mzComVariantC& r, const mzComStringC& a, int32_t b, int32_t c,
                                    const mzComVariantArrayC& d) {
    return invokeDispatchMethodRaw(o, m, k, r, a, b, c, d);
}
inline int invokeDispatchMethod5Raw(const mzIDispatchC& o, const mzComStringC& m, uint32_t k,
                                    mzComVariantC& r, const mzComStringC& a, int32_t b, int32_t c,
                                    const mzComVariantArrayC& d, mzIUnknown* e) {
    return invokeDispatchMethodRaw(o, m, k, r, a, b, c, d, e);
}

// --- The raw-result family: a method call (kind 1) through mzIDispatchC::_invoke; an empty
// variant after a failure (the exception stays the thread's) or for an empty handle.
template <class... A>
mzComVariantC dispatchInvoke(const mzIDispatchC& object, const mzComStringC& method, const A&... arguments) {
    return object._invoke(method, argumentArray(arguments...));
}
inline mzComVariantC dispatchInvokeNoArgs(const mzIDispatchC& o, const mzComStringC& m) {
    return dispatchInvoke(o, m);
}
inline mzComVariantC dispatchInvokeInt(const mzIDispatchC& o, const mzComStringC& m, int32_t a) {
    return dispatchInvoke(o, m, a);
}
inline mzComVariantC dispatchInvoke1Object(const mzIDispatchC& o, const mzComStringC& m,
                                           const mzIDispatchC& a) {
    return dispatchInvoke(o, m, a);
}
inline mzComVariantC dispatchInvoke2Object(const mzIDispatchC& o, const mzComStringC& m,
                                           const mzIDispatchC& a, const mzComStringC& b) {
    return dispatchInvoke(o, m, a, b);
}
inline mzComVariantC dispatchInvoke2(const mzIDispatchC& o, const mzComStringC& m, const mzComStringC& a,
                                     const mzComVariantC& b) {
    return dispatchInvoke(o, m, a, b);
}
inline mzComVariantC dispatchInvoke2Variants(const mzIDispatchC& o, const mzComStringC& m,
                                             const mzComVariantC& a, const mzComVariantC& b) {
    return dispatchInvoke(o, m, a, b);
}
inline mzComVariantC dispatchInvoke3(const mzIDispatchC& o, const mzComStringC& m, const mzComStringC& a,
                                     const mzComStringC& b, const mzComStringC& c) {
    return dispatchInvoke(o, m, a, b, c);
}
inline mzComVariantC dispatchInvoke2TextObject(const mzIDispatchC& o, const mzComStringC& m, const char* a,
                                               const mzIDispatchC& b) {
    return dispatchInvoke(o, m, a, b);
}

// --- Argument converters of script-callable method tables: the argument's object (a value holder
// replaced by its value) as a dispatch handle; the proxy runtime's type-cast error when there is
// none.
mzIDispatchC argumentToDispatch(proxyAutoTypeCastC& argument);
mzIDispatchC variantToDispatchChecked(const mzComVariantC& value);
inline void appendObjectArgument(mzComVariantArrayC& array, const mzIDispatchC& object) {
    appendArgument(array, object);
}
inline void appendTextArgument(mzComVariantArrayC& array, const char* text) {
    appendArgument(array, text);
}

// --- Meta objects: a script object of the framework ("vuredoru.metaobjectfactory") that carries
// the node; an empty handle when the factory has none for the node's name or the object does not
// take the node.
mzIDispatchC getDispatchFromMetaObject(metaTreePtrT node, int32_t flag);

// Swaps the handle with null, then releases the object.
void releaseComPtrThunk(mzIDispatchC& object);

// Replaces the target by a one-dimensional array of 8-byte reals (lower bound 0) holding the values
// in order. An array the target held is unlocked and destroyed first (the target becomes null when
// both succeed). The new array is handed over unlocked: a locked array could be neither resized
// nor destroyed by its receiver. The status of the first failure, 0 when all went through.
HRESULT fillDoubleSafeArray(const double* values, int count, SAFEARRAY*& target);
inline HRESULT fillDoubleSafeArray(const double (&values)[16], SAFEARRAY*& target) {
    return fillDoubleSafeArray(values, 16, target);
}
inline HRESULT fillDoubleSafeArray(const double (&values)[3], SAFEARRAY*& target) {
    return fillDoubleSafeArray(values, 3, target);
}
inline HRESULT fillDoubleSafeArray(const double (&values)[2], SAFEARRAY*& target) {
    return fillDoubleSafeArray(values, 2, target);
}

} // namespace TviaCadXchg

namespace TviaComApi {

// A thin handle over a script dictionary ("scripting.dictionary").
class DictionaryObj {
public:
    DictionaryObj() = default;
    explicit DictionaryObj(const mzIDispatchC& dictionary) : dictionary_(dictionary) {}

    // 0 when the dictionary gives no integer.
    int32_t Count() const;
    mzComVariantC Item(int32_t index) const;
    mzComVariantC Item(const mzComVariantC& key) const;
    // The keys object (empty when there is none).
    mzIDispatchC Keys() const;
    const mzIDispatchC& dispatch() const { return dictionary_; }

private:
    mzIDispatchC dictionary_;
};

} // namespace TviaComApi
