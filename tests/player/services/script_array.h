// A script array object as a page's script engine hands one to a member: a dispatch object whose
// type information lists one variable per element, each read by a property get.
#pragma once

#include "platform/com/dispatch_table.h"
#include "platform/com/object.h"
#include "platform/com/variant.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace playertest {

template <size_t N> class ScriptArray;

// One table exists for each N and is shared by all arrays of that size, so nothing in it may
// depend on a single array's values. Make and Table are defined below ScriptArray because they
// take the addresses of its members.
template <size_t N> struct ScriptArrayTable {
    template <size_t... I>
    static std::array<platform::com::DispatchMember, N> Make(std::index_sequence<I...>);
    static const std::array<std::u16string, N>& Names() {
        // Static because the table entries are built from c_str() pointers into these strings.
        static const std::array<std::u16string, N> names = [] {
            std::array<std::u16string, N> out;
            for (size_t i = 0; i < N; ++i) {
                // Digits are ASCII, so widening them character by character is enough: element 10
                // is named "10".
                const std::string text = std::to_string(i);
                out[i] = std::u16string(text.begin(), text.end());
            }
            return out;
        }();
        return names;
    }
    static const platform::com::DispatchTable& Table();
};

template <size_t N> class ScriptArray final : public platform::com::Object<IDispatch> {
public:
    // Numbers as doubles, as a script holds them; a text element stays a text.
    explicit ScriptArray(const std::vector<VARIANT>& values) : values_(values.size()) {
        for (size_t i = 0; i < values.size(); ++i) {
            VariantInit(&values_[i]);
            // VariantCopy clears its target first, so the slot must already be a valid empty
            // variant. The caller keeps and clears its own values.
            VariantCopy(&values_[i], &values[i]);
        }
    }
    ~ScriptArray() override {
        for (VARIANT& v : values_)
            VariantClear(&v);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_INVALIDARG;
        *count = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
        if (!info) return E_INVALIDARG;
        *info = nullptr;
        if (index != 0) return DISP_E_BADINDEX;
        return ScriptArrayTable<N>::Table().GetTypeInfo(info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return ScriptArrayTable<N>::Table().GetIDsOfNames(names, count, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* excep, UINT* argErr) override {
        // The table holds no instance, so the array to read from goes along with each call.
        return ScriptArrayTable<N>::Table().Invoke(this, id, flags, params, result, excep, argErr);
    }
    template <size_t I> HRESULT Element(VARIANT* out) {
        VariantInit(out);
        // N fixes the names, values_ the contents. A ScriptArray<3> made from two values answers
        // element 2 with an empty variant and S_OK.
        return I < values_.size() ? VariantCopy(out, &values_[I]) : S_OK;
    }

private:
    std::vector<VARIANT> values_;
};

template <size_t N>
template <size_t... I>
std::array<platform::com::DispatchMember, N> ScriptArrayTable<N>::Make(std::index_sequence<I...>) {
    using D = platform::com::DispatchOf<ScriptArray<N>>;
    // Ids start at 1 because 0 is DISPID_VALUE, the default member: element "0" gets 1, element
    // "2" gets 3.
    return {D::template Get<&ScriptArray<N>::template Element<I>>(
        Names()[I].c_str(), static_cast<DISPID>(I + 1), platform::com::kDispatchVariable)...};
}

template <size_t N> const platform::com::DispatchTable& ScriptArrayTable<N>::Table() {
    // A built-in array cannot be returned from the lambda by itself, hence the struct. N must be
    // at least 1.
    struct Holder {
        platform::com::DispatchMember members[N];
    };
    // Initialised before the table that is built on it, and therefore destroyed after it.
    static const Holder holder = [] {
        Holder h{};
        const auto made = Make(std::make_index_sequence<N>{});
        for (size_t i = 0; i < N; ++i)
            h.members[i] = made[i];
        return h;
    }();
    static const platform::com::DispatchTable table(IID_IDispatch, u"ScriptArray", holder.members);
    return table;
}

// Numbers of a script.
inline std::vector<VARIANT> Numbers(const std::vector<double>& numbers) {
    std::vector<VARIANT> out(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) {
        VariantInit(&out[i]);
        // A double owns no memory, so the returned vector may be dropped without VariantClear.
        out[i].vt = VT_R8;
        out[i].dblVal = numbers[i];
    }
    return out;
}

} // namespace playertest
