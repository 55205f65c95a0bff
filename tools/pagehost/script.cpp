#include "tools/pagehost/script.h"

#include "tools/pagehost/script_array.h"

#include "platform/base/utf.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"

#include <duktape.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

// Duktape reports script errors by a long jump through the C functions below. So that no C++
// object is skipped by one, each function does its C++ work in a helper that returns what to push
// or throw, and raises the error only after that helper's objects are gone.

namespace pagehost {
namespace {

constexpr const char* kPointer = DUK_HIDDEN_SYMBOL("dispatch");
constexpr const char* kTarget = DUK_HIDDEN_SYMBOL("target");
constexpr const char* kDispid = DUK_HIDDEN_SYMBOL("dispid");
constexpr const char* kHandler = DUK_HIDDEN_SYMBOL("handler");
constexpr const char* kHost = DUK_HIDDEN_SYMBOL("host");

// An error to raise once the helper's objects are gone.
struct Failure {
    bool failed = false;
    char message[512] = {};
    HRESULT number = S_OK;

    void Set(const std::string& text, HRESULT hr) {
        failed = true;
        std::snprintf(message, sizeof message, "%s", text.c_str());
        number = hr;
    }
};

[[noreturn]] void Raise(duk_context* ctx, const Failure& failure) {
    duk_push_error_object(ctx, DUK_ERR_ERROR, "%s", failure.message);
    duk_push_int(ctx, static_cast<duk_int_t>(failure.number));
    duk_put_prop_string(ctx, -2, "number");
    duk_push_string(ctx, failure.message);
    duk_put_prop_string(ctx, -2, "description");
    (void)duk_throw(ctx);
    for (;;) {
    }
}

std::string Hex(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

// The text of a failed Invoke: the member's description when it gave one.
std::string Describe(HRESULT hr, const EXCEPINFO& info, const std::string& member) {
    if (hr == DISP_E_EXCEPTION && info.bstrDescription && info.bstrDescription[0])
        return platform::base::Utf16ToUtf8(info.bstrDescription);
    if (hr == DISP_E_EXCEPTION && FAILED(info.scode)) return member + " failed with " + Hex(info.scode);
    if (hr == DISP_E_UNKNOWNNAME || hr == DISP_E_MEMBERNOTFOUND) return member + " is not a member";
    if (hr == DISP_E_TYPEMISMATCH) return "wrong type of argument for " + member;
    if (hr == DISP_E_BADPARAMCOUNT) return "wrong number of arguments for " + member;
    return member + " failed with " + Hex(hr);
}

IDispatch* DispatchOf(duk_context* ctx, duk_idx_t index) {
    if (!duk_is_object(ctx, index)) return nullptr;
    duk_get_prop_string(ctx, index, kPointer);
    auto* d = static_cast<IDispatch*>(duk_get_pointer(ctx, -1));
    duk_pop(ctx);
    return d;
}

duk_ret_t FinalizeDispatch(duk_context* ctx) {
    duk_get_prop_string(ctx, 0, kPointer);
    if (auto* d = static_cast<IDispatch*>(duk_get_pointer(ctx, -1))) d->Release();
    duk_pop(ctx);
    duk_push_pointer(ctx, nullptr);
    duk_put_prop_string(ctx, 0, kPointer);
    return 0;
}

// A script object for d (null for a null pointer); it holds a reference until it is collected.
void PushDispatch(duk_context* ctx, IDispatch* d) {
    if (!d) {
        duk_push_null(ctx);
        return;
    }
    duk_push_bare_object(ctx);
    d->AddRef();
    duk_push_pointer(ctx, d);
    duk_put_prop_string(ctx, -2, kPointer);
    duk_push_c_function(ctx, FinalizeDispatch, 1);
    duk_set_finalizer(ctx, -2);
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, kHandler);
    duk_remove(ctx, -2);
    duk_push_proxy(ctx, 0);
}

bool ArrayToVariant(duk_context* ctx, duk_idx_t index, VARIANT* v);

// Script value at index as a variant (the caller clears it). False for values that have none.
bool ToVariant(duk_context* ctx, duk_idx_t index, VARIANT* v) {
    VariantInit(v);
    switch (duk_get_type(ctx, index)) {
    case DUK_TYPE_UNDEFINED:
    case DUK_TYPE_NONE:
        return true; // VT_EMPTY
    case DUK_TYPE_NULL:
        v->vt = VT_NULL;
        return true;
    case DUK_TYPE_BOOLEAN:
        v->vt = VT_BOOL;
        v->boolVal = duk_get_boolean(ctx, index) ? VARIANT_TRUE : VARIANT_FALSE;
        return true;
    case DUK_TYPE_NUMBER: {
        const double d = duk_get_number(ctx, index);
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int32_t>::min() &&
            d <= std::numeric_limits<int32_t>::max()) {
            v->vt = VT_I4;
            v->lVal = static_cast<LONG>(d);
        } else {
            v->vt = VT_R8;
            v->dblVal = d;
        }
        return true;
    }
    case DUK_TYPE_STRING: {
        duk_size_t n = 0;
        const char* s = duk_get_lstring(ctx, index, &n);
        const std::u16string text = platform::base::Utf8ToUtf16(std::string_view(s, n));
        v->vt = VT_BSTR;
        v->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return v->bstrVal != nullptr || text.empty();
    }
    case DUK_TYPE_OBJECT:
        if (IDispatch* d = DispatchOf(ctx, index)) {
            d->AddRef();
            v->vt = VT_DISPATCH;
            v->pdispVal = d;
            return true;
        }
        if (duk_is_array(ctx, index)) return ArrayToVariant(ctx, index, v);
        return false;
    default:
        return false;
    }
}

// The elements of the array on top of the stack as variants. An element's getter may throw, so
// this runs under duk_safe_call and keeps nothing of C++ alive while it reads one.
struct ArrayCopy {
    VARIANT* values;
    duk_size_t length;
    bool ok;
};

duk_ret_t CopyElements(duk_context* ctx, void* data) {
    auto* copy = static_cast<ArrayCopy*>(data);
    const duk_idx_t array = duk_get_top_index(ctx);
    for (duk_size_t i = 0; i < copy->length && copy->ok; ++i) {
        duk_get_prop_index(ctx, array, static_cast<duk_uarridx_t>(i));
        copy->ok = !duk_is_array(ctx, -1) && ToVariant(ctx, -1, &copy->values[i]);
        duk_pop(ctx);
    }
    return 0;
}

// An array as a script array object; its elements must be values of their own (an array in an
// array, or another object that is not a control's, gives none).
bool ArrayToVariant(duk_context* ctx, duk_idx_t index, VARIANT* v) {
    const duk_size_t length = duk_get_length(ctx, index);
    if (length > kMaxScriptArrayLength) return false;
    std::vector<VARIANT> values(length);
    for (VARIANT& value : values)
        VariantInit(&value);
    ArrayCopy copy{values.data(), length, true};
    duk_dup(ctx, index);
    if (duk_safe_call(ctx, CopyElements, &copy, 1, 1) != DUK_EXEC_SUCCESS) copy.ok = false;
    duk_pop(ctx);
    IDispatch* array = nullptr;
    const bool made = copy.ok && SUCCEEDED(CreateScriptArray(values, &array));
    for (VARIANT& value : values)
        VariantClear(&value);
    if (!made) return false;
    v->vt = VT_DISPATCH;
    v->pdispVal = array;
    return true;
}

void PushVariant(duk_context* ctx, const VARIANT& value) {
    const VARIANT* v = &value;
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
    switch (v->vt) {
    case VT_EMPTY:
    case VT_ERROR:
        duk_push_undefined(ctx);
        return;
    case VT_NULL:
        duk_push_null(ctx);
        return;
    case VT_BOOL:
        duk_push_boolean(ctx, v->boolVal != VARIANT_FALSE);
        return;
    case VT_I1:
        duk_push_int(ctx, v->cVal);
        return;
    case VT_UI1:
        duk_push_uint(ctx, v->bVal);
        return;
    case VT_I2:
        duk_push_int(ctx, v->iVal);
        return;
    case VT_UI2:
        duk_push_uint(ctx, v->uiVal);
        return;
    case VT_I4:
    case VT_INT:
        duk_push_int(ctx, v->lVal);
        return;
    case VT_UI4:
    case VT_UINT:
        duk_push_uint(ctx, v->ulVal);
        return;
    case VT_I8:
        duk_push_number(ctx, static_cast<double>(v->llVal));
        return;
    case VT_UI8:
        duk_push_number(ctx, static_cast<double>(v->ullVal));
        return;
    case VT_R4:
        duk_push_number(ctx, v->fltVal);
        return;
    case VT_R8:
    case VT_DATE:
        duk_push_number(ctx, v->dblVal);
        return;
    case VT_CY:
        duk_push_number(ctx, static_cast<double>(v->cyVal.int64) / 10000.0);
        return;
    case VT_BSTR: {
        const std::string text =
            v->bstrVal
                ? platform::base::Utf16ToUtf8(std::u16string_view(v->bstrVal, SysStringLen(v->bstrVal)))
                : std::string();
        duk_push_lstring(ctx, text.data(), text.size());
        return;
    }
    case VT_DISPATCH:
        PushDispatch(ctx, v->pdispVal);
        return;
    default: {
        VARIANT text;
        VariantInit(&text);
        if (SUCCEEDED(VariantChangeType(&text, v, 0, VT_BSTR))) {
            PushVariant(ctx, text);
        } else {
            duk_push_undefined(ctx);
        }
        VariantClear(&text);
    }
    }
}

HRESULT LookUp(IDispatch* d, const char* name, DISPID* id) {
    std::u16string wide = platform::base::Utf8ToUtf16(name);
    LPOLESTR names[1] = {wide.data()};
    return d->GetIDsOfNames(IID_NULL, names, 1, 0x0400, id);
}

// Invoke with the script arguments from index `first` on (first first); pushes the result.
void InvokeWithArguments(duk_context* ctx, IDispatch* d, DISPID id, WORD flags, duk_idx_t first,
                         const std::string& member, Failure* failure) {
    const duk_idx_t top = duk_get_top(ctx);
    std::vector<VARIANT> args(static_cast<size_t>(top > first ? top - first : 0));
    bool ok = true;
    for (size_t i = 0; i < args.size(); ++i) { // Invoke takes the last argument first
        if (!ToVariant(ctx, first + static_cast<duk_idx_t>(i), &args[args.size() - 1 - i])) {
            ok = false;
            failure->Set("argument " + std::to_string(i + 1) + " of " + member + " cannot be passed",
                         DISP_E_TYPEMISMATCH);
        }
    }
    VARIANT result;
    VariantInit(&result);
    if (ok) {
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
        if (flags & DISPATCH_PROPERTYPUT) {
            params.rgdispidNamedArgs = &named;
            params.cNamedArgs = 1;
        }
        EXCEPINFO info{};
        UINT argErr = 0;
        SetErrorInfo(0, nullptr);
        const HRESULT hr = d->Invoke(id, IID_NULL, 0x0400, flags, &params, &result, &info, &argErr);
        if (FAILED(hr)) failure->Set(Describe(hr, info, member), hr == DISP_E_EXCEPTION ? info.scode : hr);
        platform::com::ClearExcepInfo(&info);
    }
    for (VARIANT& a : args)
        VariantClear(&a);
    if (!failure->failed) PushVariant(ctx, result);
    VariantClear(&result);
}

void CallMember(duk_context* ctx, Failure* failure) {
    duk_push_current_function(ctx);
    duk_get_prop_string(ctx, -1, kDispid);
    const auto id = static_cast<DISPID>(duk_get_int(ctx, -1));
    duk_pop(ctx);
    duk_get_prop_string(ctx, -1, kTarget);
    IDispatch* d = DispatchOf(ctx, -1);
    duk_get_prop_string(ctx, -2, "name");
    const std::string member = duk_is_string(ctx, -1) ? duk_get_string(ctx, -1) : "member";
    duk_pop_3(ctx);
    if (!d) {
        failure->Set(member + " belongs to no object", E_POINTER);
        return;
    }
    InvokeWithArguments(ctx, d, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, 0, member, failure);
}

duk_ret_t MemberFunction(duk_context* ctx) {
    Failure failure;
    CallMember(ctx, &failure);
    if (failure.failed) Raise(ctx, failure);
    return 1;
}

// get trap (target, key, receiver).
void GetMember(duk_context* ctx, Failure* failure) {
    IDispatch* d = DispatchOf(ctx, 0);
    if (!d || !duk_is_string(ctx, 1) || duk_is_symbol(ctx, 1)) {
        duk_push_undefined(ctx);
        return;
    }
    const std::string name = duk_get_string(ctx, 1);
    DISPID id = 0;
    if (FAILED(LookUp(d, name.c_str(), &id))) {
        duk_push_undefined(ctx); // as for any object's missing member
        return;
    }
    duk_set_top(ctx, 2);
    InvokeWithArguments(ctx, d, id, DISPATCH_PROPERTYGET, 2, name, failure);
    if (!failure->failed) return;
    const HRESULT hr = failure->number;
    if (hr != DISP_E_MEMBERNOTFOUND && hr != DISP_E_BADPARAMCOUNT && hr != DISP_E_PARAMNOTOPTIONAL) return;
    // A method, or a property that takes arguments: a function that calls it.
    *failure = Failure{};
    duk_push_c_function(ctx, MemberFunction, DUK_VARARGS);
    duk_push_int(ctx, id);
    duk_put_prop_string(ctx, -2, kDispid);
    duk_dup(ctx, 0);
    duk_put_prop_string(ctx, -2, kTarget);
    duk_push_string(ctx, "name");
    duk_push_lstring(ctx, name.data(), name.size());
    duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_FORCE);
}

duk_ret_t GetTrap(duk_context* ctx) {
    Failure failure;
    GetMember(ctx, &failure);
    if (failure.failed) Raise(ctx, failure);
    return 1;
}

// set trap (target, key, value, receiver).
void SetMember(duk_context* ctx, Failure* failure) {
    IDispatch* d = DispatchOf(ctx, 0);
    if (!d || !duk_is_string(ctx, 1) || duk_is_symbol(ctx, 1)) {
        failure->Set("not a member", DISP_E_UNKNOWNNAME);
        return;
    }
    const std::string name = duk_get_string(ctx, 1);
    DISPID id = 0;
    const HRESULT hr = LookUp(d, name.c_str(), &id);
    if (FAILED(hr)) {
        failure->Set(name + " is not a member", hr);
        return;
    }
    duk_set_top(ctx, 3);
    InvokeWithArguments(ctx, d, id, DISPATCH_PROPERTYPUT, 2, name, failure);
}

duk_ret_t SetTrap(duk_context* ctx) {
    Failure failure;
    SetMember(ctx, &failure);
    if (failure.failed) Raise(ctx, failure);
    duk_push_true(ctx);
    return 1;
}

HostFunctions* Host(duk_context* ctx) {
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, kHost);
    auto* host = static_cast<HostFunctions*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    return host;
}

std::string ArgumentText(duk_context* ctx, duk_idx_t index) {
    return duk_safe_to_string(ctx, index);
}

void PrintLine(duk_context* ctx) {
    std::string line;
    const duk_idx_t n = duk_get_top(ctx);
    for (duk_idx_t i = 0; i < n; ++i) {
        if (i) line += ' ';
        line += ArgumentText(ctx, i);
    }
    Host(ctx)->Print(line);
}

duk_ret_t Print(duk_context* ctx) {
    PrintLine(ctx);
    return 0;
}

duk_ret_t Pump(duk_context* ctx) {
    Host(ctx)->Pump();
    return 0;
}

void TakeSnapshot(duk_context* ctx, Failure* failure) {
    std::string error;
    if (!Host(ctx)->Snapshot(ArgumentText(ctx, 0), &error)) failure->Set(error, E_INVALIDARG);
}

duk_ret_t Snapshot(duk_context* ctx) {
    Failure failure;
    TakeSnapshot(ctx, &failure);
    if (failure.failed) Raise(ctx, failure);
    return 0;
}

void SendMouse(duk_context* ctx, Failure* failure) {
    std::string error;
    const std::string action = duk_is_undefined(ctx, 2) ? "click" : ArgumentText(ctx, 2);
    if (!duk_is_number(ctx, 0) || !duk_is_number(ctx, 1)) {
        failure->Set("host.mouse(x, y, action) takes numbers", E_INVALIDARG);
    } else if (!Host(ctx)->Mouse(duk_get_int(ctx, 0), duk_get_int(ctx, 1), action, &error)) {
        failure->Set(error, E_INVALIDARG);
    }
}

duk_ret_t Mouse(duk_context* ctx) {
    Failure failure;
    SendMouse(ctx, &failure);
    if (failure.failed) Raise(ctx, failure);
    return 0;
}

void SendKey(duk_context* ctx, Failure* failure) {
    int vk = 0;
    if (duk_is_number(ctx, 0)) {
        vk = duk_get_int(ctx, 0);
    } else if (duk_is_string(ctx, 0) && std::string(duk_get_string(ctx, 0)).size() == 1) {
        const char c = duk_get_string(ctx, 0)[0];
        vk = c >= 'a' && c <= 'z' ? c - 32 : c;
    }
    if (vk <= 0 || vk > 255) {
        failure->Set("host.key takes a virtual-key number or one character", E_INVALIDARG);
        return;
    }
    std::string error;
    const std::string action = duk_is_undefined(ctx, 1) ? "press" : ArgumentText(ctx, 1);
    if (!Host(ctx)->Key(vk, action, &error)) failure->Set(error, E_INVALIDARG);
}

duk_ret_t Key(duk_context* ctx) {
    Failure failure;
    SendKey(ctx, &failure);
    if (failure.failed) Raise(ctx, failure);
    return 0;
}

std::string ErrorText(duk_context* ctx) {
    if (duk_is_error(ctx, -1)) {
        duk_get_prop_string(ctx, -1, "stack");
        std::string text = duk_safe_to_string(ctx, -1);
        duk_pop(ctx);
        return text;
    }
    return duk_safe_to_string(ctx, -1);
}

// The script heap's memory, counted against its limit: each block carries its size in front.
constexpr size_t kHeader = alignof(std::max_align_t);

void* Allocate(void* udata, duk_size_t size) {
    auto* memory = static_cast<ScriptEngine::Memory*>(udata);
    if (size > memory->limit - memory->used) return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) return nullptr;
    std::memcpy(block, &size, sizeof size);
    memory->used += size;
    return block + kHeader;
}

void Free(void* udata, void* pointer) {
    if (!pointer) return;
    auto* block = static_cast<unsigned char*>(pointer) - kHeader;
    size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    static_cast<ScriptEngine::Memory*>(udata)->used -= size;
    std::free(block);
}

void* Reallocate(void* udata, void* pointer, duk_size_t size) {
    if (!pointer) return Allocate(udata, size);
    if (size == 0) {
        Free(udata, pointer);
        return nullptr;
    }
    auto* memory = static_cast<ScriptEngine::Memory*>(udata);
    auto* block = static_cast<unsigned char*>(pointer) - kHeader;
    size_t old = 0;
    std::memcpy(&old, block, sizeof old);
    if (size > old && size - old > memory->limit - memory->used) return nullptr;
    auto* grown = static_cast<unsigned char*>(std::realloc(block, size + kHeader));
    if (!grown) return nullptr;
    std::memcpy(grown, &size, sizeof size);
    memory->used = memory->used - old + size;
    return grown + kHeader;
}

void Fatal(void*, const char* message) {
    std::fprintf(stderr, "pagehost: script engine failure: %s\n", message ? message : "");
    std::abort();
}

} // namespace

ScriptEngine::ScriptEngine(HostFunctions* host, size_t memoryLimit)
    : memory_(std::make_unique<Memory>(Memory{0, memoryLimit})),
      ctx_(duk_create_heap(Allocate, Reallocate, Free, memory_.get(), Fatal)) {
    if (!ctx_) throw std::bad_alloc();
    duk_push_global_stash(ctx_);
    duk_push_pointer(ctx_, host);
    duk_put_prop_string(ctx_, -2, kHost);
    duk_push_object(ctx_);
    duk_push_c_function(ctx_, GetTrap, 3);
    duk_put_prop_string(ctx_, -2, "get");
    duk_push_c_function(ctx_, SetTrap, 4);
    duk_put_prop_string(ctx_, -2, "set");
    duk_put_prop_string(ctx_, -2, kHandler);
    duk_pop(ctx_);

    duk_push_c_function(ctx_, Print, DUK_VARARGS);
    duk_put_global_string(ctx_, "print");
    duk_push_object(ctx_);
    duk_push_c_function(ctx_, Pump, 0);
    duk_put_prop_string(ctx_, -2, "pump");
    duk_push_c_function(ctx_, Snapshot, 1);
    duk_put_prop_string(ctx_, -2, "snapshot");
    duk_push_c_function(ctx_, Mouse, 3);
    duk_put_prop_string(ctx_, -2, "mouse");
    duk_push_c_function(ctx_, Key, 2);
    duk_put_prop_string(ctx_, -2, "key");
    duk_put_global_string(ctx_, "host");
}

ScriptEngine::~ScriptEngine() {
    duk_destroy_heap(ctx_); // runs the finalizers, which release the objects
}

void ScriptEngine::AddObject(const std::string& name, IDispatch* object) {
    PushDispatch(ctx_, object);
    duk_put_global_lstring(ctx_, name.data(), name.size());
}

bool ScriptEngine::Run(const std::string& source, const std::string& fileName, std::string* error) {
    duk_push_lstring(ctx_, source.data(), source.size());
    duk_push_lstring(ctx_, fileName.data(), fileName.size());
    if (duk_pcompile(ctx_, 0) != 0 || duk_pcall(ctx_, 0) != 0) {
        *error = ErrorText(ctx_);
        duk_pop(ctx_);
        return false;
    }
    duk_pop(ctx_);
    return true;
}

bool ScriptEngine::Call(const std::string& function, const std::vector<VARIANT>& arguments, bool* called,
                        std::string* error) {
    *called = false;
    duk_get_global_lstring(ctx_, function.data(), function.size());
    if (!duk_is_function(ctx_, -1)) {
        duk_pop(ctx_);
        return true;
    }
    *called = true;
    for (const VARIANT& v : arguments)
        PushVariant(ctx_, v);
    if (duk_pcall(ctx_, static_cast<duk_idx_t>(arguments.size())) != 0) {
        *error = ErrorText(ctx_);
        duk_pop(ctx_);
        return false;
    }
    duk_pop(ctx_);
    return true;
}

} // namespace pagehost
