// The runtime's exception objects and their chains, and the class names under which the runtime
// shows a type.
#pragma once

#include "plugin/TviaCore/mzcombase.h"
#include "plugin/TviaCore/mzcomstring.h"

#include <string>
#include <string_view>
#include <typeinfo>

// An exception of the runtime: code (1 unless given), message, category and the next exception of
// the chain.
class mzComExceptionC : public defMZCOMWrapperNewT<mzComExceptionC, mzIException> {
public:
    mzComExceptionC(const mzComStringC& category, const mzComStringC& message, int32_t code = 1);

    mzStatus getCategory(mzComStringC& out) override;
    mzStatus getMessage(mzComStringC& out) override;
    mzStatus getInner(mzComPtrT<mzIException>& out) override;
    // The new exception goes to the end of the chain.
    mzStatus appendInner(mzIUnknown* next) override;
    mzStatus getCode(int32_t& out) override;

private:
    ~mzComExceptionC() override = default;
    friend class defMZCOMWrapperNewT<mzComExceptionC, mzIException>;

    int32_t code_;
    mzComStringC message_;
    mzComStringC category_;
    mzComPtrT<mzIException> inner_;
};

// A new exception with code 1 (or the given code) holding one reference; inner (may be null)
// becomes its chain.
mzComPtrT<mzIException> mzComMakeException(const mzComStringC& category, const mzComStringC& message,
                                           mzIException* inner = nullptr);
mzComPtrT<mzIException> mzComMakeException(const mzComStringC& category, const mzComStringC& message,
                                           int32_t code);

// The text of a chain: for each exception separator, category, separator, message. 1 for an empty
// pointer, and the text is left alone.
mzStatus mzComExceptionText(const mzComPtrT<mzIException>& exception, mzComStringC& out,
                            const mzComStringC& separator);
mzComStringC mzComExceptionText(mzComPtrT<mzIException> exception, const mzComStringC& separator);

// The compiler's name of a type in readable form ("TviaCadProxies::RIVU::Document",
// "mzComPtrT<mzIException>").
std::string demangledTypeName(const std::type_info& type);
// Without "class ", "struct ", "const " and blanks, and without the namespaces of the last
// qualified name (inside template arguments only the last qualifier goes).
std::string cleanTypeName(std::string_view name);
// The cleaned class name of a type, computed once per type and kept for the process.
mzComStringC typeNameOf(const std::type_info& type);
