/*
 * Drives a dual interface whose IDispatch side is answered from a constant member table instead of
 * hand-written code. A call to Invoke finds the member by id and flags, converts the arguments to
 * the C++ parameter types, calls the ordinary virtual method and packs its result into a VARIANT.
 * The same table also answers name lookups and supplies the type information and the library. The
 * test object records state and reports errors, so that each stage can be checked from outside,
 * and Args lays out the parameters in the order callers of Invoke use.
 */
#include "platform/com/dispatch_table.h"

#include "platform/com/comdef.h"
#include "platform/com/errorinfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// {6A1D0C11-3F0E-4B7C-9D52-0D2C1E7A9B01}
constexpr IID IID_ICalc{0x6A1D0C11, 0x3F0E, 0x4B7C, {0x9D, 0x52, 0x0D, 0x2C, 0x1E, 0x7A, 0x9B, 0x01}};
// {6A1D0C12-3F0E-4B7C-9D52-0D2C1E7A9B01}
constexpr GUID LIBID_Calc{0x6A1D0C12, 0x3F0E, 0x4B7C, {0x9D, 0x52, 0x0D, 0x2C, 0x1E, 0x7A, 0x9B, 0x01}};

// The fixed 32-bit underlying type lets the value travel as a VT_I4 argument.
enum Rounding : int32_t { kDown = 0, kUp = 1 };

// A dual interface as the system declares them: vtable members after IDispatch's.
struct ICalc : IDispatch {
    virtual HRESULT Subtract(LONG a, LONG b, LONG* result) = 0;
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    virtual HRESULT Describe(BSTR prefix, LONG count, VARIANT_BOOL loud, BSTR* result) = 0;
    virtual HRESULT Split(DOUBLE value, LONG* whole, DOUBLE* fraction) = 0;
    virtual HRESULT Fail() = 0;
    virtual HRESULT get_Item(LONG index, VARIANT* value) = 0;
    virtual HRESULT put_Item(LONG index, VARIANT value) = 0;
    virtual HRESULT Round(DOUBLE value, Rounding mode, LONG* result) = 0;
    virtual HRESULT get_Count(LONG* count) = 0;
};
WQ5_COM_INTERFACE(ICalc, IDispatch, IID_ICalc);

class Calculator;
// Declared ahead because the class names the table's address as a template argument, while the
// table's entries need the members of the finished class.
extern const platform::com::DispatchTable kCalcTable;

class Calculator final
    : public platform::com::Implements<platform::com::DispatchImpl<Calculator, ICalc, &kCalcTable>> {
public:
    // The object lives on the stack of each test, so Release counts but never deletes.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }

    HRESULT Subtract(LONG a, LONG b, LONG* result) override {
        *result = a - b;
        return S_OK;
    }
    // The caller receives a new string and has to free it, whether it comes directly or through
    // Invoke.
    HRESULT get_Name(BSTR* out) override {
        *out = SysAllocString(name.c_str());
        return S_OK;
    }
    // The incoming string stays the caller's; its text is copied, and a null BSTR is treated as
    // empty text.
    HRESULT put_Name(BSTR value) override {
        name = value ? value : u"";
        return S_OK;
    }
    // Makes each argument visible in the text: the prefix, then count marks, "!" when loud and "."
    // otherwise. A prefix of b with 3 and false gives "b...".
    HRESULT Describe(BSTR prefix, LONG count, VARIANT_BOOL loud, BSTR* result) override {
        std::u16string text = prefix ? prefix : u"";
        for (LONG i = 0; i < count; ++i)
            text += loud ? u"!" : u".";
        *result = SysAllocString(text.c_str());
        return S_OK;
    }
    // The cast truncates toward zero, so 2.25 yields a whole of 2 and a fraction of 0.25.
    HRESULT Split(DOUBLE value, LONG* whole, DOUBLE* fraction) override {
        *whole = static_cast<LONG>(value);
        *fraction = value - *whole;
        return S_OK;
    }
    HRESULT Fail() override {
        // Leaves an error object on the thread and returns the failing HRESULT. Invoke later moves
        // that object's contents into EXCEPINFO, while a direct caller has to fetch it.
        return platform::com::ReportError(E_INVALIDARG, IID_ICalc, u"Calc", u"Two characters, please.",
                                          u"calc.hlp", 9472);
    }
    // VariantCopy clears its target first, so value must be an initialized VARIANT. The caller
    // then owns an independent copy.
    HRESULT get_Item(LONG index, VARIANT* value) override {
        if (index < 0 || index >= 4) return DISP_E_BADINDEX;
        return VariantCopy(value, &items[index]);
    }
    HRESULT put_Item(LONG index, VARIANT value) override {
        if (index < 0 || index >= 4) return DISP_E_BADINDEX;
        // The old content of the slot is released by the copy, and the caller keeps its own value.
        return VariantCopy(&items[index], &value);
    }
    // Adding 0.999 before truncating rounds up: 2.2 becomes 3.199 and then 3, while kDown would
    // give 2.
    HRESULT Round(DOUBLE value, Rounding mode, LONG* result) override {
        *result = static_cast<LONG>(mode == kUp ? value + 0.999 : value);
        return S_OK;
    }
    HRESULT get_Count(LONG* count) override {
        *count = 4;
        return S_OK;
    }

    // The items hold copies the object owns, such as a BSTR stored through put_Item, so they are
    // released here. Untouched items are VT_EMPTY and clear to nothing.
    ~Calculator() {
        for (VARIANT& v : items)
            VariantClear(&v);
    }

    ULONG refs = 1;
    std::u16string name = u"calc";
    VARIANT items[4] = {};
};

using D = platform::com::DispatchOf<Calculator>;
using platform::com::DispatchDefault;
using platform::com::kDispatchResult;
using platform::com::kDispatchVariable;

// The defaults belong to the last parameters: count falls back to 3 and loud to false. The prefix
// has none and stays required.
constexpr DispatchDefault kDescribeDefaults[] = {{VT_I4, 3}, {VT_BOOL, 0}};
// The position in this list is the id a caller uses for a named argument, so loud is 2. The order
// must follow the parameters of Describe.
const OLECHAR* const kDescribeNames[] = {u"prefix", u"count", u"loud"};

// Getter and setter share an id and are told apart by the invoke flags. kDispatchResult turns the
// last out parameter into the return value, so Subtract takes two arguments; Split lacks it and
// takes all three. The order here also sets the function indexes in the type information.
const platform::com::DispatchMember kCalcMembers[] = {
    D::Method<&Calculator::Subtract>(u"Subtract", 1, kDispatchResult),
    D::Get<&Calculator::get_Name>(u"Name", 2),
    D::Put<&Calculator::put_Name>(u"Name", 2),
    D::Method<&Calculator::Describe>(u"Describe", 3, kDispatchResult)
        .Optional(kDescribeDefaults)
        .Named(kDescribeNames),
    D::Method<&Calculator::Split>(u"Split", 4),
    D::Method<&Calculator::Fail>(u"Fail", 5),
    D::Get<&Calculator::get_Item>(u"Item", DISPID_VALUE),
    D::Put<&Calculator::put_Item>(u"Item", DISPID_VALUE),
    D::Method<&Calculator::Round>(u"Round", 6, kDispatchResult),
    D::Get<&Calculator::get_Count>(u"Count", 7, kDispatchVariable),
};
const platform::com::DispatchTable kCalcTable(IID_ICalc, u"ICalc", kCalcMembers);
const platform::com::DispatchTable* const kCalcTables[] = {&kCalcTable};
const platform::com::DispatchLibrary kCalcLibrary(LIBID_Calc, 1, 0, u"CalcLib", kCalcTables);

// Arguments are given first to last here and laid out last first, as callers of Invoke do.
struct Args {
    // The vector owns the argument values, whereas laid holds plain bitwise copies of them that
    // are never cleared. The values must therefore live as long as params is in use.
    std::vector<_variant_t> values;
    std::vector<DISPID> named;
    std::vector<VARIANT> laid;
    DISPPARAMS params{};

    // Names belong to the last values given, and there must not be more names than values, since
    // the subtraction is unsigned. For values "d" and true with the name 2, one argument is
    // positional and laid becomes true, "d".
    explicit Args(std::vector<_variant_t> v, std::vector<DISPID> n = {})
        : values(std::move(v)), named(std::move(n)) {
        // Named arguments come first in rgvarg, then the positional ones reversed.
        const size_t positional = values.size() - named.size();
        for (size_t i = 0; i < named.size(); ++i)
            laid.push_back(values[positional + i]);
        // The decrement sits in the condition because the index is unsigned: it ends after index 0
        // and does not run at all when every argument is named.
        for (size_t i = positional; i-- > 0;)
            laid.push_back(values[i]);
        // Both pointers refer to the vectors' buffers, so they are set after the last push_back,
        // which could still move the storage.
        params.rgvarg = laid.data();
        params.cArgs = static_cast<UINT>(laid.size());
        params.rgdispidNamedArgs = named.empty() ? nullptr : named.data();
        params.cNamedArgs = static_cast<UINT>(named.size());
    }
};

// Looks up one name and returns its id. The lookup is expected to succeed; 0 comes back if nothing
// was written.
DISPID IdOf(IDispatch* d, const char16_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 0;
    EXPECT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, 0x0400, &id), S_OK);
    return id;
}

TEST(DispatchTable, FindsMembersAndParametersByName) {
    Calculator calc;
    EXPECT_EQ(IdOf(&calc, u"subtract"), 1);
    EXPECT_EQ(IdOf(&calc, u"NAME"), 2);

    // The first name is the member and the others are its parameters, matched without regard to
    // case.
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"Describe"), const_cast<LPOLESTR>(u"LOUD"),
                        const_cast<LPOLESTR>(u"nope")};
    DISPID ids[3] = {};
    // One unknown name fails the whole call, yet the ids that were found are still filled in: 3
    // for the member and 2 for its third parameter, counted from 0.
    EXPECT_EQ(calc.GetIDsOfNames(IID_NULL, names, 3, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 3);
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(ids[2], DISPID_UNKNOWN);

    LPOLESTR unknown[] = {const_cast<LPOLESTR>(u"Multiply")};
    EXPECT_EQ(calc.GetIDsOfNames(IID_NULL, unknown, 1, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], DISPID_UNKNOWN);
    // The interface id is reserved and has to be IID_NULL; it is rejected even though this object
    // implements the interface named.
    EXPECT_EQ(calc.GetIDsOfNames(IID_ICalc, unknown, 1, 0, ids), DISP_E_UNKNOWNINTERFACE);
}

TEST(DispatchTable, InvokeTakesArgumentsLastFirstAndConvertsThem) {
    Calculator calc;
    // Argument errors are reported as positions in the reversed array. With two arguments the
    // first one lies at index 1, which is why bad text and overflow in the first argument both
    // expect 1.
    struct Case {
        const char* what;
        std::vector<_variant_t> args;
        HRESULT hr;
        LONG result;
        UINT argErr;
    } cases[] = {
        {"in order", {LONG{10}, LONG{3}}, S_OK, 7, 0},
        {"converted text", {_variant_t(u"10"), 2.6}, S_OK, 7, 0}, // 2.6 rounds to 3
        {"bad text", {_variant_t(u"ten"), LONG{3}}, DISP_E_TYPEMISMATCH, 0, 1},
        {"overflow", {1e12, LONG{3}}, DISP_E_OVERFLOW, 0, 1},
        {"too few", {LONG{10}}, DISP_E_BADPARAMCOUNT, 0, 0},
        {"too many", {LONG{10}, LONG{3}, LONG{1}}, DISP_E_BADPARAMCOUNT, 0, 0},
    };
    for (Case& c : cases) {
        Args a(c.args);
        VARIANT result;
        VariantInit(&result);
        // The odd start value shows whether the index was written. It is compared just for the two
        // conversion errors, where a single argument is to blame.
        UINT argErr = 99;
        const HRESULT hr = calc.Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &a.params, &result, nullptr, &argErr);
        EXPECT_EQ(hr, c.hr) << c.what;
        if (c.hr == S_OK) {
            EXPECT_EQ(result.vt, VT_I4) << c.what;
            EXPECT_EQ(result.lVal, c.result) << c.what;
        } else if (c.hr == DISP_E_TYPEMISMATCH || c.hr == DISP_E_OVERFLOW) {
            EXPECT_EQ(argErr, c.argErr) << c.what;
        }
        VariantClear(&result);
    }

    // Enumerations travel as 32-bit integers.
    Args round({2.2, LONG{kUp}});
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(calc.Invoke(6, IID_NULL, 0, DISPATCH_METHOD, &round.params, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.lVal, 3);
}

TEST(DispatchTable, PropertiesTakeTheirValueAsTheNamedArgument) {
    Calculator calc;
    // The new value is a named argument with the id DISPID_PROPERTYPUT, so there is no positional
    // argument at all.
    Args put({_variant_t(u"new")}, {DISPID_PROPERTYPUT});
    EXPECT_EQ(calc.Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put.params, nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(calc.name, u"new");
    // A put called as a method is not a member.
    EXPECT_EQ(calc.Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &put.params, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);

    Args none({});
    VARIANT value;
    VariantInit(&value);
    // Script asks for properties with both flags.
    ASSERT_EQ(calc.Invoke(2, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none.params, &value,
                          nullptr, nullptr),
              S_OK);
    EXPECT_EQ(std::u16string(value.bstrVal), u"new");
    VariantClear(&value);

    // An indexed property: the index positional, the value named; VARIANT parameters pass as they are.
    Args putItem({LONG{2}, _variant_t(u"two")}, {DISPID_PROPERTYPUT});
    ASSERT_EQ(calc.Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYPUT, &putItem.params, nullptr, nullptr,
                          nullptr),
              S_OK);
    EXPECT_EQ(calc.items[2].vt, VT_BSTR);
    // The index arrives as text and is converted to the LONG parameter, so "2" reaches the item
    // stored above.
    Args getItem({_variant_t(u"2")});
    ASSERT_EQ(calc.Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET, &getItem.params, &value, nullptr,
                          nullptr),
              S_OK);
    EXPECT_EQ(std::u16string(value.bstrVal), u"two");
    VariantClear(&value);

    // A default member reads through VariantChangeType.
    VARIANT self;
    // The VARIANT borrows the stack object without adding a reference, and for that reason it is
    // not cleared afterwards.
    self.vt = VT_DISPATCH;
    self.pdispVal = &calc;
    calc.items[0].vt = VT_I4; // Item(0) is what DISPID_VALUE answers without an index
    EXPECT_EQ(VariantChangeType(&value, &self, 0, VT_I4), DISP_E_TYPEMISMATCH); // the index is required

    EXPECT_EQ(calc.Invoke(99, IID_NULL, 0, DISPATCH_METHOD, &none.params, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    // The id is valid here; the call fails on the reserved interface argument, before the missing
    // arguments of Subtract come into play.
    EXPECT_EQ(calc.Invoke(1, IID_ICalc, 0, DISPATCH_METHOD, &none.params, nullptr, nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);
}

TEST(DispatchTable, OptionalArgumentsTakeTheirDefaults) {
    Calculator calc;
    // Args is built in place inside each case. A copy would keep params pointing into the vectors
    // of the object it was copied from.
    struct Case {
        const char* what;
        Args args;
        HRESULT hr;
        const char16_t* text;
    } cases[] = {
        {"all given", Args({_variant_t(u"a"), LONG{1}, true}), S_OK, u"a!"},
        {"two defaults", Args({_variant_t(u"b")}), S_OK, u"b..."},
        {"missing marker", Args({_variant_t(u"c"), _variant_t(DISP_E_PARAMNOTFOUND, VT_ERROR), true}), S_OK,
         u"c!!!"},
        {"by name", Args({_variant_t(u"d"), true}, {2}), S_OK, u"d!!!"},
        {"required missing", Args({}), DISP_E_BADPARAMCOUNT, nullptr},
        {"unknown name", Args({_variant_t(u"e"), true}, {7}), DISP_E_PARAMNOTFOUND, nullptr},
    };
    // The by name case passes loud as parameter 2 and leaves count out, so count takes 3 and the
    // text is "d!!!". Id 7 names no parameter and is refused rather than ignored.
    for (Case& c : cases) {
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(calc.Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &c.args.params, &result, nullptr, nullptr),
                  c.hr)
            << c.what;
        // A null text marks the failing cases, where no result is looked at.
        if (c.text) {
            ASSERT_EQ(result.vt, VT_BSTR) << c.what;
            EXPECT_EQ(std::u16string(result.bstrVal), c.text) << c.what;
        }
        VariantClear(&result);
    }
}

TEST(DispatchTable, OutParametersTakeTypedOrVariantReferences) {
    Calculator calc;
    LONG whole = 0;
    VARIANT fraction;
    VariantInit(&fraction);
    // Laid out by hand, last parameter first, because by-reference arguments have to point at the
    // variables of the caller.
    VARIANT args[3];
    args[0].vt = VT_VARIANT | VT_BYREF; // fraction, last
    args[0].pvarVal = &fraction;
    args[1].vt = VT_I4 | VT_BYREF; // whole
    args[1].plVal = &whole;
    args[2].vt = VT_R8;
    args[2].dblVal = 2.25;
    DISPPARAMS params{args, nullptr, 3, 0};
    ASSERT_EQ(calc.Invoke(4, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
    // The typed reference gets the bare LONG, while the VARIANT reference gets the value together
    // with its type.
    EXPECT_EQ(whole, 2);
    EXPECT_EQ(fraction.vt, VT_R8);
    EXPECT_EQ(fraction.dblVal, 0.25);

    // An out parameter given by value cannot receive anything.
    args[1].vt = VT_I4;
    // params still points at this array, so changing the one entry is enough for the second call.
    args[1].lVal = 0;
    UINT argErr = 0;
    EXPECT_EQ(calc.Invoke(4, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, &argErr),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argErr, 1u);
}

TEST(DispatchTable, AFailingMemberRaisesAnExceptionWithItsErrorObject) {
    Calculator calc;
    Args none({});
    EXCEPINFO info{};
    // Invoke replaces the member's own HRESULT with DISP_E_EXCEPTION, and the original code moves
    // to scode. wCode stays 0, as just one of the two fields may be used.
    ASSERT_EQ(calc.Invoke(5, IID_NULL, 0, DISPATCH_METHOD, &none.params, nullptr, &info, nullptr),
              DISP_E_EXCEPTION);
    EXPECT_EQ(info.scode, E_INVALIDARG);
    EXPECT_EQ(info.wCode, 0);
    EXPECT_EQ(std::u16string(info.bstrSource), u"Calc");
    EXPECT_EQ(std::u16string(info.bstrDescription), u"Two characters, please.");
    EXPECT_EQ(std::u16string(info.bstrHelpFile), u"calc.hlp");
    EXPECT_EQ(info.dwHelpContext, 9472u);
    // The three strings in the structure belong to the caller of Invoke and are released here.
    platform::com::ClearExcepInfo(&info);
    IErrorInfo* left = nullptr;
    EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE); // the exception took it

    // Called through the vtable, the same member leaves the error object for the caller.
    EXPECT_EQ(calc.Fail(), E_INVALIDARG);
    // Fetching the object also takes it off the thread, so later tests start without one.
    ASSERT_EQ(GetErrorInfo(0, &left), S_OK);
    BSTR description = nullptr;
    left->GetDescription(&description);
    EXPECT_EQ(std::u16string(description), u"Two characters, please.");
    SysFreeString(description);
    left->Release();
}

TEST(DispatchTable, TypeInformationDescribesTheTable) {
    Calculator calc;
    UINT count = 0;
    EXPECT_EQ(calc.GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    ITypeInfo* info = nullptr;
    ASSERT_EQ(calc.GetTypeInfo(0, 0, &info), S_OK);
    // There is a single type description, so index 0 is the one valid value.
    EXPECT_EQ(calc.GetTypeInfo(1, 0, &info), DISP_E_BADINDEX);
    ASSERT_EQ(calc.GetTypeInfo(0, 0, &info), S_OK);

    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->guid, IID_ICalc);
    EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
    // The table has ten entries. Count is flagged as a variable and is counted in cVars, which
    // leaves nine functions, with each getter and setter counted separately.
    EXPECT_EQ(attr->cFuncs, 9);
    EXPECT_EQ(attr->cVars, 1);
    EXPECT_EQ(attr->wMajorVerNum, 1);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
    info->ReleaseTypeAttr(attr);

    FUNCDESC* f = nullptr;
    // The argument is an index into the functions, not a DISPID. Describe is the fourth entry and
    // happens to have the id 3 as well.
    ASSERT_EQ(info->GetFuncDesc(3, &f), S_OK); // Describe
    EXPECT_EQ(f->memid, 3);
    EXPECT_EQ(f->invkind, INVOKE_FUNC);
    // The result pointer is not among the parameters: it shows up as the BSTR return type checked
    // next.
    EXPECT_EQ(f->cParams, 3);
    EXPECT_EQ(f->elemdescFunc.tdesc.vt, VT_BSTR);
    EXPECT_EQ(f->lprgelemdescParam[0].tdesc.vt, VT_BSTR);
    EXPECT_EQ(f->lprgelemdescParam[0].paramdesc.wParamFlags, PARAMFLAG_FIN);
    // Having a default makes the parameter both optional and defaulted, and the value itself is
    // reached through pparamdescex.
    EXPECT_EQ(f->lprgelemdescParam[1].paramdesc.wParamFlags,
              PARAMFLAG_FIN | PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT);
    EXPECT_EQ(f->lprgelemdescParam[1].paramdesc.pparamdescex->varDefaultValue.lVal, 3);
    EXPECT_EQ(f->lprgelemdescParam[2].tdesc.vt, VT_BOOL);
    info->ReleaseFuncDesc(f);
    ASSERT_EQ(info->GetFuncDesc(4, &f), S_OK); // Split: out parameters
    EXPECT_EQ(f->lprgelemdescParam[1].tdesc.vt, VT_I4 | VT_BYREF);
    EXPECT_EQ(f->lprgelemdescParam[1].paramdesc.wParamFlags, PARAMFLAG_FOUT);
    // No entry flag turns an out parameter of Split into a result, so the return type is void and
    // both pointers remain parameters.
    EXPECT_EQ(f->elemdescFunc.tdesc.vt, VT_VOID);
    info->ReleaseFuncDesc(f);
    // Nine functions have the indexes 0 to 8, so 9 is the first one past the end.
    EXPECT_EQ(info->GetFuncDesc(9, &f), TYPE_E_ELEMENTNOTFOUND);

    VARDESC* v = nullptr;
    // Variables are indexed separately from functions, so Count is found at 0 although it is the
    // last entry of the table.
    ASSERT_EQ(info->GetVarDesc(0, &v), S_OK);
    EXPECT_EQ(v->memid, 7);
    EXPECT_EQ(v->varkind, VAR_DISPATCH);
    EXPECT_EQ(v->elemdescVar.tdesc.vt, VT_I4);
    info->ReleaseVarDesc(v);

    BSTR names[4] = {};
    UINT got = 0;
    // This call takes the member id and returns the member's name followed by its parameters, one
    // plus three. The strings are the caller's to free.
    ASSERT_EQ(info->GetNames(3, names, 4, &got), S_OK);
    ASSERT_EQ(got, 4u);
    EXPECT_EQ(std::u16string(names[0]), u"Describe");
    EXPECT_EQ(std::u16string(names[3]), u"loud");
    for (BSTR n : names)
        SysFreeString(n);

    // ITypeInfo::Invoke on the object does what IDispatch::Invoke does.
    Args a({LONG{5}, LONG{8}});
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(info->Invoke(&calc, 1, DISPATCH_METHOD, &a.params, &result, nullptr, nullptr), S_OK);
    // 5 - 8 is -3, which also proves the order of the arguments, as swapped ones would give 3.
    EXPECT_EQ(result.lVal, -3);

    // The containing library.
    ITypeLib* lib = nullptr;
    // The start value of 9 shows that the index is really written.
    UINT index = 9;
    ASSERT_EQ(info->GetContainingTypeLib(&lib, &index), S_OK);
    EXPECT_EQ(index, 0u);
    TLIBATTR* libAttr = nullptr;
    ASSERT_EQ(lib->GetLibAttr(&libAttr), S_OK);
    EXPECT_EQ(libAttr->guid, LIBID_Calc);
    lib->ReleaseTLibAttr(libAttr);
    ITypeInfo* again = nullptr;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(IID_ICalc, &again), S_OK);
    // Looking the interface up by its id leads back to the same type information object, not to an
    // equal copy.
    EXPECT_EQ(again, info);
    BSTR libName = nullptr;
    // The index -1 asks for the documentation of the library itself instead of one of its types.
    lib->GetDocumentation(-1, &libName, nullptr, nullptr, nullptr);
    EXPECT_EQ(std::u16string(libName), u"CalcLib");
    SysFreeString(libName);
    lib->Release();
    info->Release();
}

} // namespace
