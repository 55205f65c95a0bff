// Call arguments, signatures and call exceptions of calls by name on proxies. A member thunk reads
// its arguments as converters, in parameter order, stores its result in another converter, and
// fails by one of three exception types.
#pragma once

#include "plugin/TviaCore/mzcombase.h"
#include "plugin/TviaCore/mzcomvariant.h"

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <utility>

// Work a reader attaches to a converter, run when the call has finished; true for success.
class proxyCompletionC {
public:
    virtual ~proxyCompletionC() = default;
    virtual bool run() = 0;
};

// One argument as the caller passed it, or a thunk's result.
class proxyAutoTypeCastC : public PMemManager {
public:
    proxyAutoTypeCastC() = default;
    explicit proxyAutoTypeCastC(const mzComVariantC& v) : value(v) {}
    explicit proxyAutoTypeCastC(mzComVariantC&& v) noexcept : value(std::move(v)) {}
    virtual ~proxyAutoTypeCastC();
    proxyAutoTypeCastC(const proxyAutoTypeCastC&) = delete;
    proxyAutoTypeCastC& operator=(const proxyAutoTypeCastC&) = delete;

    bool isObject() const { return value.hasObject(); }

    // The reads of method tables' entries; each raises the type-cast error when it fails. With the
    // runtime's conversion flag set the string and array reads are strict (the held kind only),
    // else converting; the int read refuses an argument without value while the flag is clear.
    mzComStringC toString(bool flag) const;
    int32_t toInt(bool flag) const;
    mzComVariantC toVariant() const { return value; }
    mzComVariantArrayC toVariantArray(bool flag) const;

    mzComVariantC value;
    // Owned by the converter.
    proxyCompletionC* completion = nullptr;
};

// Destroys and frees the converters of an argument list. They are built in place from the
// arguments, so that each argument's value is taken over rather than made empty and then assigned.
struct proxyConvertersDeleterS {
    int32_t count = 0;
    void operator()(proxyAutoTypeCastC* converters) const;
};

// The arguments of one call by name; the index of the argument read last is kept, so that a
// failed read names the argument that failed.
class proxyArgumentListC {
public:
    // The empty list (describe mode, calls without arguments).
    proxyArgumentListC() = default;
    explicit proxyArgumentListC(const mzComVariantArrayC& arguments);
    ~proxyArgumentListC();
    proxyArgumentListC(const proxyArgumentListC&) = delete;
    proxyArgumentListC& operator=(const proxyArgumentListC&) = delete;

    // Sets the current index first; raises the type-cast error outside the list.
    proxyAutoTypeCastC& at(int32_t index);
    int32_t count() const { return count_; }
    int32_t currentIndex() const { return current_; }
    void toVariantArray(mzComVariantArrayC& out) const;

    // Runs the completions in argument order (stopping at the first that fails), frees the
    // converters, and raises the type-cast error when a completion failed; failedIndex (may be
    // null) receives the argument whose completion failed, else -1.
    void release(int32_t* failedIndex = nullptr);
    // Runs the completions the same way without freeing; false at the first that fails.
    bool runCompletions();
    // Runs one converter's completion (true without one) and deletes it.
    bool runCompletion(int32_t index);

private:
    int32_t count_ = 0;
    std::unique_ptr<proxyAutoTypeCastC[], proxyConvertersDeleterS> converters_;
    int32_t current_ = -1;
};

// A thunk parameter that takes every remaining argument.
struct proxyAutoParaListC {
    proxyArgumentListC* list;
    int32_t first;
};

// An argument or a result that cannot be converted; moves the search to the next overload.
struct proxyAutoTypeCastExceptionC {
    int32_t code = 1;
};

// A member that fails.
struct proxyExecuteExceptionC {
    int32_t code;
    mzComStringC category;
    mzComStringC message;
};

// A member that fails with an exception object.
struct proxyExecuteComExceptionC {
    int32_t code;
    mzComPtrT<mzIException> exception;
};

[[noreturn]] void raiseTypeCastError();
// Note the order: the message comes first.
[[noreturn]] void raiseExecuteError(const mzComStringC& message, const mzComStringC& category,
                                    int32_t code = 1);
[[noreturn]] void raiseExecuteComError(const mzComPtrT<mzIException>& exception, int32_t code = 1);

// A member's signature: null-terminated identities of pointers to the declared types, the result
// type first, then the parameters.
using proxySignatureT = const std::type_info* const*;
// The display name of one element: "int", "double", "string", "object", "any", "list of any", or the
// cleaned type name.
mzComStringC proxyTypeDisplayName(const std::type_info& element);
