// Call thunks of the script method tables, generated from an operation and one converter tag per
// argument. A thunk stores its signature (built once), returns at once for a null target (the
// runtime only wanted the signature), fetches and converts its arguments in the row's fetch order,
// calls the operation and stores the answer as a script value. A cadExceptionC from the conversions
// or the operation leaves the thunk as the runtime's execute error with its code, its category as
// source and its text as description; a type-cast error passes through, so that the runtime tries
// the next fitting row.
#pragma once

#include "plugin/TviaCadXchg/bindings/TviaCadProxiesCPP.h"
#include "plugin/TviaCadXchg/bindings/values.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace TviaCadProxies {

// --- Argument converters, each given the runtime's pass flag.
struct argString {
    using type = mzComStringC;
    static type read(proxyAutoTypeCastC& c, bool pass) { return c.toString(pass); }
};
struct argInt {
    using type = int32_t;
    static type read(proxyAutoTypeCastC& c, bool pass) { return c.toInt(pass); }
};
// The argument's own value, handed to the operation by reference: the converter outlives the call.
struct argVariant {
    using type = mzComVariantC;
    using stored = std::reference_wrapper<const mzComVariantC>;
    static stored read(proxyAutoTypeCastC& c, bool) { return std::cref(c.value); }
};
struct argArray {
    using type = mzComVariantArrayC;
    static type read(proxyAutoTypeCastC& c, bool pass) { return c.toVariantArray(pass); }
};
// Resolves the value (a held object's default value), refuses an empty value unless the flag
// allows it and reads an integer: nonzero is true.
struct argBool {
    using type = bool;
    static type read(proxyAutoTypeCastC& c, bool pass);
};
struct argDouble {
    using type = double;
    static type read(proxyAutoTypeCastC& c, bool pass);
};
// The held object asked for mzIDispatch; a value without one fails.
struct argDispatch {
    using type = mzIDispatchC;
    static type read(proxyAutoTypeCastC& c, bool pass);
};
// The held object asked for mzIDispatch; a value that holds no object gives a null object.
struct argDispatchOrNull {
    using type = mzIDispatchC;
    static type read(proxyAutoTypeCastC& c, bool pass);
};
// A native proxy of this module only; any other object fails (and is never wrapped).
proxyObjectC* toNativeProxyObject(proxyAutoTypeCastC& c, const mzComStringC& className);
template <class T> struct argNativeProxy {
    using type = ProxyPtrT<T>;
    static type read(proxyAutoTypeCastC& c, bool) {
        return ProxyPtrT<T>(static_cast<T*>(toNativeProxyObject(c, T::className())));
    }
};
// A proxy that may also be a script object.
template <class T> struct argProxy {
    using type = ProxyPtrT<T>;
    static type read(proxyAutoTypeCastC& c, bool) { return variantToProxy<T>(c.value); }
};

// A proxy that may also be a script object, declared to the runtime as a value.
template <class T> struct argObject {
    using type = ProxyPtrT<T>;
    using declared = mzComVariantC;
    static type read(proxyAutoTypeCastC& c, bool) { return variantToProxy<T>(c.value); }
};
// Points and matrices: anything that is not such a value is the zero default, without an error.
struct argVector {
    using type = vectorC3d<double>;
    static type read(proxyAutoTypeCastC& c, bool) { return variantToVector(c.value); }
};
struct argMatrix {
    using type = matrixC4x4<double>;
    static type read(proxyAutoTypeCastC& c, bool) { return variantToMatrix(c.value); }
};

// --- Results.
inline void storeResult(mzComVariantC& out, int32_t v) {
    out = v;
}
// Statuses reach scripts as ints.
inline void storeResult(mzComVariantC& out, uint32_t v) {
    out = static_cast<int32_t>(v);
}
inline void storeResult(mzComVariantC& out, bool v) {
    out = v;
}
inline void storeResult(mzComVariantC& out, double v) {
    out = v;
}
inline void storeResult(mzComVariantC& out, const mzComStringC& v) {
    out = v;
}
inline void storeResult(mzComVariantC& out, const mzComVariantC& v) {
    out = v;
}
inline void storeResult(mzComVariantC& out, mzComVariantC&& v) {
    out = std::move(v);
}
inline void storeResult(mzComVariantC& out, const mzComVariantArrayC& v) {
    out = v;
}
inline void storeResult(mzComVariantC& out, const mzIDispatchC& v) {
    out = variantFromDispatchPtr(v);
}
// A null proxy is an empty value.
template <class T> void storeResult(mzComVariantC& out, const ProxyPtrT<T>& v) {
    if (v)
        out = proxyToVariant(v);
    else
        out.clear();
}

// A list of proxies is an array of their script objects, null entries as empty values.
template <class T> void storeResult(mzComVariantC& out, const pageMemC<ProxyPtrT<T>>& list) {
    mzComVariantArrayC array;
    array.resize(static_cast<int32_t>(list.size()));
    for (int64_t i = 0; i < list.size(); ++i)
        if (list[i]) array[static_cast<int32_t>(i)] = proxyToVariant(list[i]);
    out = array;
}
inline void storeResult(mzComVariantC& out, const vectorC3d<double>& v) {
    out = vectorToVariant(v);
}
inline void storeResult(mzComVariantC& out, const matrixC4x4<double>& v) {
    out = matrixToVariant(v);
}

// The signature element of a declared type: the identity of a pointer to it (a proxy as its
// interface).
template <class T> struct signatureOf {
    static const std::type_info& get() { return typeid(T*); }
};
template <class T> struct signatureOf<ProxyPtrT<T>> {
    static const std::type_info& get() { return typeid(T*); }
};
// Lists, vectors and matrices reach scripts as arrays and native values.
template <class T> struct signatureOf<pageMemC<ProxyPtrT<T>>> {
    static const std::type_info& get() { return typeid(mzComVariantArrayC*); }
};
template <> struct signatureOf<vectorC3d<double>> {
    static const std::type_info& get() { return typeid(mzComVariantC*); }
};
template <> struct signatureOf<matrixC4x4<double>> {
    static const std::type_info& get() { return typeid(mzComVariantC*); }
};
// A node arrives as the script meta object that stands for it.
template <> struct signatureOf<metaTreePtrT> {
    static const std::type_info& get() { return typeid(mzComVariantC*); }
};
template <> struct signatureOf<uint32_t> {
    static const std::type_info& get() { return typeid(int32_t*); }
};
template <> struct signatureOf<void> {
    static const std::type_info& get() { return typeid(void*); }
};

namespace detail {

// What a thunk keeps of a converted argument: the tag's own stored form where it has one.
template <class Tag, class = void> struct storedOf { using type = typename Tag::type; };
template <class Tag> struct storedOf<Tag, std::void_t<typename Tag::stored>> {
    using type = typename Tag::stored;
};
// The type an argument is declared as: the tag's own declared form where it has one.
template <class Tag, class = void> struct declaredOf { using type = typename Tag::type; };
template <class Tag> struct declaredOf<Tag, std::void_t<typename Tag::declared>> {
    using type = typename Tag::declared;
};

template <class F> struct callableTraits;
template <class C, class R, class... P> struct callableTraits<R (C::*)(P...)> {
    using owner = C;
    using result = R;
};
template <class C, class R, class... P> struct callableTraits<R (C::*)(P...) const> {
    using owner = C;
    using result = R;
};
template <class C, class R, class... P> struct callableTraits<R (*)(C&, P...)> {
    using owner = C;
    using result = R;
};

template <auto Fn, class Owner, class... V> decltype(auto) invoke(Owner& self, V&&... values) {
    if constexpr (std::is_member_function_pointer_v<decltype(Fn)>)
        return (self.*Fn)(std::forward<V>(values)...);
    else
        return Fn(self, std::forward<V>(values)...);
}

[[noreturn]] void raiseFromCadException(const cadExceptionC& e);

} // namespace detail

namespace detail {

// Whether the positions name every argument exactly once.
template <std::size_t... Fetch> constexpr bool isFetchOrder() {
    constexpr std::size_t n = sizeof...(Fetch);
    bool seen[n + 1] = {};
    for (const std::size_t position : {Fetch..., n}) {
        if (position == n) continue;
        if (position > n || seen[position]) return false;
        seen[position] = true;
    }
    return true;
}

template <std::size_t... I> constexpr auto reversedOrder(std::index_sequence<I...>) {
    return std::index_sequence<(sizeof...(I) - 1 - I)...>();
}

} // namespace detail

// The thunk of a row: Fn is a member of the owning class (virtual or not) or a function taking the
// owner first; Order lists the argument positions in fetch order; Tags convert the arguments.
template <auto Fn, class Order, class... Tags> struct thunkOrderedT;
template <auto Fn, std::size_t... Fetch, class... Tags>
struct thunkOrderedT<Fn, std::index_sequence<Fetch...>, Tags...> {
    using traits = detail::callableTraits<decltype(Fn)>;
    using owner = typename traits::owner;
    using result = typename traits::result;
    static_assert(sizeof...(Fetch) == sizeof...(Tags), "one fetch position per argument");
    static_assert(detail::isFetchOrder<Fetch...>(), "the fetch order names every argument once");
    static constexpr int32_t argumentCount = static_cast<int32_t>(sizeof...(Tags));

    static proxySignatureT signature() {
        static const std::type_info* const kSignature[] = {
            &signatureOf<std::remove_cvref_t<result>>::get(),
            &signatureOf<typename detail::declaredOf<Tags>::type>::get()..., nullptr};
        return kSignature;
    }

    static void thunk(void* object, proxyArgumentListC& arguments, proxyAutoTypeCastC& out,
                      proxySignatureT& signatureOut, bool pass) {
        signatureOut = signature();
        if (!object) return;
        auto& self = *static_cast<owner*>(object);
        (void)pass;
        (void)arguments;
        try {
            // Each value is built by its read, in fetch order, without an empty value first.
            std::tuple<std::optional<typename detail::storedOf<Tags>::type>...> values;
            (fetch<Fetch>(values, arguments, pass), ...);
            call(self, values, out, std::index_sequence_for<Tags...>());
        } catch (const cadExceptionC& e) {
            detail::raiseFromCadException(e);
        }
    }

private:
    template <std::size_t I, class Tuple>
    static void fetch(Tuple& values, proxyArgumentListC& args, bool pass) {
        using Tag = std::tuple_element_t<I, std::tuple<Tags...>>;
        std::get<I>(values).emplace(Tag::read(args.at(static_cast<int32_t>(I)), pass));
    }
    template <class Tuple, std::size_t... I>
    static void call(owner& self, Tuple& values, proxyAutoTypeCastC& out, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<result>) {
            detail::invoke<Fn>(self, *std::get<I>(values)...);
        } else {
            storeResult(out.value, detail::invoke<Fn>(self, *std::get<I>(values)...));
        }
    }
};

// Arguments fetched first to last.
template <auto Fn, class... Tags> using thunkT = thunkOrderedT<Fn, std::index_sequence_for<Tags...>, Tags...>;

// --- Fetch orders.
// A row fetches each argument just before converting it; when two arguments cannot be converted,
// the call's type mismatch names the one fetched first. These rows fetch in another order than
// first to last, and their tables use these orders.
template <std::size_t... Positions> using fetchOrderT = std::index_sequence<Positions...>;
template <std::size_t Count>
using fetchLastToFirstT = decltype(detail::reversedOrder(std::make_index_sequence<Count>()));

struct modelRepresentationFetch {
    using CreateGroup = fetchLastToFirstT<2>;
    using ExportToFile = fetchLastToFirstT<3>;
    using ExportToFiles = fetchLastToFirstT<3>;
    using CreateAbsoluteCsys = fetchLastToFirstT<2>;
    using CreateAbsolutePlane = fetchLastToFirstT<2>;
    using CreateAbsoluteAxis = fetchLastToFirstT<3>;
    using CreateCsysOffsetPlane = fetchOrderT<1, 0, 3, 2>;
    using CreateCsysOffsetMetaFeatures = fetchLastToFirstT<2>;
    using SearchComponents = fetchOrderT<3, 1, 0, 2>;
};
// The value, then the text, then the query.
struct selectionWorkflowFetch {
    using EvaluateNextWorkflowItem = fetchLastToFirstT<3>;
};
// The name before the subscriber.
struct eventFetch {
    using AddSubscription = fetchOrderT<1, 0>;
};
// The event before the name.
struct eventManagerFetch {
    using RegisterEvent = fetchOrderT<1, 0>;
};

// The row form of an operation whose proxy answer reaches the script as its script object (empty
// for null), declared as a variant.
template <auto Op> struct variantAnswerT;
template <class C, class R, class... P, R (C::*Op)(P...)> struct variantAnswerT<Op> {
    static mzComVariantC row(C& self, P... parameters) { return proxyToVariant((self.*Op)(parameters...)); }
};

// A script meta object's node: the value's object asked for prxMetaBaseI, whose node getter is
// called with 0. A value without such an object is a type-cast error; the node is never asked of
// an absent interface.
struct argMetaNode {
    using type = metaTreePtrT;
    static type read(proxyAutoTypeCastC& c, bool pass);
};

// A row of a method table: a method call with the thunk's argument count.
template <class Thunk> constexpr proxyMethodEntryS methodRow(const char* name) {
    return proxyMethodEntryS{name, kProxyCall, Thunk::argumentCount, &Thunk::thunk};
}

// Row forms of a member list (member_list.h), standing before a row's converters.
// No row in the table.
struct noRow {};
// The row calls F, a function that takes the owner first, instead of the member.
template <auto F> struct rowVia {};
// The row fetches its arguments in Order; F as in rowVia, else the member itself.
template <class Order, auto F = nullptr> struct rowOrder {};
// The member's proxy answer reaches the script as its script object (variantAnswerT).
struct rowAnswer {};
// The row's script name where it is not the member's own; stands before any other row form.
template <std::size_t N> struct rowText {
    char text[N]{};
    constexpr rowText(const char (&name)[N]) {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = name[i];
    }
};
template <rowText Name> struct rowNamed { static constexpr const char* name = Name.text; };

namespace detail {
template <auto Fn, class... Tags> struct rowThunkOf { using type = thunkT<Fn, Tags...>; };
template <auto Fn, auto F, class... Tags> struct rowThunkOf<Fn, rowVia<F>, Tags...> {
    using type = thunkT<F, Tags...>;
};
template <auto Fn, class Order, auto F, class... Tags> struct rowThunkOf<Fn, rowOrder<Order, F>, Tags...> {
    static constexpr auto callee() {
        if constexpr (std::is_same_v<decltype(F), std::nullptr_t>)
            return Fn;
        else
            return F;
    }
    using type = thunkOrderedT<callee(), Order, Tags...>;
};
template <auto Fn, class... Tags> struct rowThunkOf<Fn, rowAnswer, Tags...> {
    using type = thunkT<&variantAnswerT<Fn>::row, Tags...>;
};
template <class... Tags> inline constexpr bool isNoRow = false;
template <> inline constexpr bool isNoRow<noRow> = true;
template <class... Tags> struct namedRow : std::false_type {};
template <rowText Name, class... Tags> struct namedRow<rowNamed<Name>, Tags...> : std::true_type {};
} // namespace detail

// The table entry of a member list's row: the member (or the row form's function) called with
// the converters; an empty entry for noRow.
template <auto Fn, class... Tags> constexpr proxyMethodEntryS memberRow(const char* name);
namespace detail {
template <auto Fn, class Named, class... Tags> constexpr proxyMethodEntryS renamedRow() {
    return memberRow<Fn, Tags...>(Named::name);
}
} // namespace detail
template <auto Fn, class... Tags> constexpr proxyMethodEntryS memberRow(const char* name) {
    if constexpr (detail::isNoRow<Tags...>)
        return proxyMethodEntryS{nullptr, 0, 0, nullptr};
    else if constexpr (detail::namedRow<Tags...>::value)
        return detail::renamedRow<Fn, Tags...>();
    else
        return methodRow<typename detail::rowThunkOf<Fn, Tags...>::type>(name);
}

} // namespace TviaCadProxies
