// Calls by name on the framework's objects. mzIDispatchC holds one counted mzIDispatch pointer and
// calls methods and properties by name. Failures travel as the object's exception chain in the
// calling thread's last-error cell (or in a caller's exception pointer); the value forms also
// trace the failure.
#pragma once

#include "plugin/TviaCore/mzcomvariant.h"
#include "plugin/TviaCore/server_state.h"

// The calling thread's last exception (a counted copy; empty when there is none).
mzComPtrT<mzIException> mzComGetLastError();
// The calling thread's cell, made empty on the thread's first access.
mzComPtrT<mzIException>& mzComLastErrorCell();

// Error texts.
inline constexpr char kDispatchCallCategory[] = "Dispatch Call";
inline constexpr char kEmptyObjectMessage[] = "Empty Object";
inline constexpr char kInvokeCategory[] = "Invoke";
inline constexpr char kNullObjectMessage[] = "Call on NULL object";
inline constexpr char kTypeConversionCategory[] = "Typeconversion";
// Resolving a chain of symbols or default values that comes back to an object it passed, or that
// does not end within kResolveStepLimit steps, stops with this error in the last-error cell.
inline constexpr char kResolveCycleMessage[] = "Reference cycle";
constexpr int kResolveStepLimit = 64;

class mzIDispatchC : public mzComPtrT<mzIDispatch> {
public:
    using mzComPtrT<mzIDispatch>::mzComPtrT;
    mzIDispatchC() = default;
    mzIDispatchC(const mzComPtrT<mzIDispatch>& other) : mzComPtrT<mzIDispatch>(other.get()) {}
    using mzComPtrT<mzIDispatch>::operator=;

    // A method call; after a failure an empty variant, with the error in the last-error cell.
    mzComVariantC _invoke(const mzComStringC& name, const mzComVariantArrayC& arguments) const;
    mzComVariantC _invokeAsync(const mzComStringC& name, const mzComVariantArrayC& arguments) const;
    mzComVariantC invokeWith(const mzComStringC& name, const mzComVariantArrayC& arguments) const {
        return _invoke(name, arguments);
    }
    mzComVariantC getProperty(const mzComStringC& name) const;

    // The object's status; "Call on NULL object" for an empty handle.
    mzStatus invokeByName(const mzComStringC& name, uint32_t flags, const mzComVariantArrayC& arguments,
                          mzComVariantC& result) const;
    mzStatus invokeRaw(const mzComStringC& name, const mzComVariantArrayC& arguments,
                       mzComVariantC& result) const;
    mzStatus invokeRaw(const mzComStringC& name, const mzComVariantArrayC& arguments, mzComVariantC& result,
                       mzComPtrT<mzIException>& exception) const;
    mzStatus invokeRaw(const mzComStringC& name, const mzComVariantArrayC& arguments,
                       mzComPtrT<mzIException>& exception) const;
    mzStatus getProperty(const mzComStringC& name, mzComVariantC& result) const;
    // The property's value as a dispatch object (empty when it is none).
    mzStatus getObjectProperty(const mzComStringC& name, mzIDispatchC& out) const;
    mzStatus putProperty(const mzComStringC& name, const mzComVariantC& value) const;
    mzStatus putProperty(const mzComStringC& name, const mzComVariantArrayC& arguments) const;

    // The default member. callDefault leaves the last-error cell alone.
    mzComVariantC callDefault() const;
    mzStatus callDefault(mzComVariantC& result) const;
    mzComVariantC getDefaultProperty() const;
    mzStatus getDefaultProperty(mzComVariantC& result) const;
    mzStatus putDefaultProperty(const mzComVariantC& value) const;
    // The variant layer's form: no check, 1 for an empty handle, the exception dropped.
    mzStatus putDefaultPropertyUnchecked(const mzComVariantC& value) const;

    static mzIDispatchC create(const char* className);
    // The extended creation: the argument goes to the engine's extended factory unchanged.
    static mzIDispatchC create(const char* className, int32_t argument);
    static mzIDispatchC getRunningObject(const char* name, uint32_t flags);
    bool isDispatch() const;
    bool isSymbolRef() const;
    mzComPtrT<mzScriptSymbolRefI> asSymbolRef() const;

    // Records "Error convert return value in method '<name>'" in the exception pointer (or the
    // thread's cell without one); returns 0.
    static mzStatus resultConversionFailed(mzIDispatch* object, const mzComStringC& method, uint32_t flags,
                                           const mzComVariantArrayC& arguments,
                                           mzComPtrT<mzIException>* exception);

    // Empties the thread's cell; false with "Empty Object" in it for an empty handle.
    bool checkValid() const;

private:
    mzComVariantC invokeTraced(const mzComStringC& name, uint32_t flags, const mzComVariantArrayC& arguments,
                               bool property) const;
    mzStatus invokeStatus(const mzComStringC& name, uint32_t flags, const mzComVariantArrayC& arguments,
                          mzComVariantC& result, mzComPtrT<mzIException>* exception) const;
};

// A symbol's value (empty for an empty pointer) and flags (0 for an empty pointer).
mzComVariantC symbolRefValue(const mzComPtrT<mzScriptSymbolRefI>& symbol);
mzStatus symbolRefValue(const mzComPtrT<mzScriptSymbolRefI>& symbol, mzComVariantC& value);
uint32_t symbolRefFlags(const mzComPtrT<mzScriptSymbolRefI>& symbol);
// The object that a chain of symbol references finally names.
mzComVariantC resolveSymbolRefs(const mzComPtrT<mzIDispatch>& object);
// The value that repeated default-member calls finally give.
mzComVariantC resolveDefaultValue(const mzComPtrT<mzIDispatch>& object);

// Clears every thread's last error when the component server stops.
class clearLastErrorC : public mzComServerStateEventC {
public:
    clearLastErrorC() : mzComServerStateEventC(kServerStatePriorityDefault) {}
    mzStatus serverDone() override;
};
