/*
 * Wraps the script objects for placements, their parameters and their collections in records whose
 * methods call the object by name. Each record holds a reference in object_, and its methods go
 * through TRACED to one of the Call helpers, which convert the answer and reduce the status to 0
 * or 1. Records found in a collection or placement are filled by CallRecord, and records to be
 * added are unwrapped again by ArgumentOf. A status of 0 says that the call worked, not that the
 * answer had the expected type, so check the output as well.
 */
#include "plugin/TviaCadXchg/TviaCadXchgPlacement.h"

#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/trace.h"

namespace TviaCadXchg {

namespace {

#define TRACE(level, message) TVIA_TRACE(kTraceFileXchg, level, message)

// One method call by name; 0, or 1 after a failed call (its exception stays the thread's).
template <class... A>
unsigned int Call(const mzComPtrT<mzIDispatch>& object, const char* method, mzComVariantC& answer,
                  const A&... arguments) {
    const int status = invokeDispatchMethodRaw(mzIDispatchC(object), mzComStringC(method), kInvokeMethod,
                                               answer, arguments...);
    // Reduces the status to two values, so a -5 from the call comes back as 1 and the exact code
    // is lost here.
    return status == 0 ? 0u : 1u;
}

template <class... A>
unsigned int CallText(const mzComPtrT<mzIDispatch>& object, const char* method, mzComStringC& out,
                      const A&... arguments) {
    // Cleared first, so that a failed call leaves an empty text and not the caller's old one. The
    // result of the conversion is ignored: an answer that is no text still returns status 0.
    out = mzComStringC();
    mzComVariantC answer;
    const unsigned int status = Call(object, method, answer, arguments...);
    if (status == 0) (void)answer.getString(out);
    return status;
}

template <class... A>
unsigned int CallInt(const mzComPtrT<mzIDispatch>& object, const char* method, int& out,
                     const A&... arguments) {
    out = 0;
    mzComVariantC answer;
    const unsigned int status = Call(object, method, answer, arguments...);
    // Read into a separate variable so that out changes only after a successful conversion. An
    // answer of 3 gives out 3 and status 0; a failed call gives 0 and 1; an answer that is no
    // integer gives 0 and 0, which looks like a true zero.
    int32_t value = 0;
    if (status == 0 && answer.getInt(value) == mzStatusOk) out = value;
    return status;
}

// The answer's object wrapped in a record of the wanted class; a record with an empty reference
// when the answer holds none.
template <class Record, class... A>
unsigned int CallRecord(const mzComPtrT<mzIDispatch>& object, const char* method, Record& out,
                        const A&... arguments) {
    mzComVariantC answer;
    const unsigned int status = Call(object, method, answer, arguments...);
    mzComPtrT<mzIDispatch> found;
    // Assigns out on both branches, so a record reused in a loop does not keep the object of the
    // previous round. Status 0 with an empty record is possible when the answer holds no object.
    if (status == 0 && answer.getDispatch(found) == mzStatusOk && found)
        out = Record(found);
    else
        out = Record();
    return status;
}

// The record's script object as an object argument; an empty reference is an empty object.
template <class Record> mzIDispatchC ArgumentOf(Record& record) {
    mzComPtrT<mzIDispatch> object;
    // GetDispatch is not const, which is why the record is taken by a plain reference and the Add
    // methods cannot accept const records.
    record.GetDispatch(object);
    return mzIDispatchC(object);
}

} // namespace

// The function name and line are taken outside the lambda, so they name the calling method and not
// the lambda. The body must be a single expression, and a comma in it has to stand inside
// parentheses or the preprocessor would split it into further arguments.
#define TRACED(text, body) placementTraced(__PRETTY_FUNCTION__, __LINE__, text, [&] { return body; })

// --- cadPlacementParameterC

cadPlacementParameterC::cadPlacementParameterC() {
    TRACE(kTraceLevelInfo, "cadPlacementParameterC::ctor");
}
cadPlacementParameterC::cadPlacementParameterC(const mzComPtrT<mzIDispatch>& object) : object_(object) {
    TRACE(kTraceLevelInfo, "cadPlacementParameterC::ctor");
}
// Copies the reference and not the script object, so a SetValue through either record acts on the
// same object. It is written out only for the trace line.
cadPlacementParameterC::cadPlacementParameterC(const cadPlacementParameterC& other) : object_(other.object_) {
    TRACE(kTraceLevelInfo, "cadPlacementParameterC::ctor");
}
cadPlacementParameterC& cadPlacementParameterC::operator=(const cadPlacementParameterC& other) {
    TRACE(kTraceLevelInfo, "cadPlacementParameterC::operator=");
    object_ = other.object_;
    return *this;
}
cadPlacementParameterC::~cadPlacementParameterC() {
    TRACE(kTraceLevelInfo, "cadPlacementParameterC::dtor");
}

unsigned int cadPlacementParameterC::GetDispatch(mzComPtrT<mzIDispatch>& pOutValue) {
    // The comma expression stores the reference and yields the status. No script call is made, so
    // the status is 0 for an empty record too. The outer parentheses keep the macro from seeing a
    // third argument.
    return TRACED("GetDispatch(pOutValue)", (pOutValue = object_, 0u));
}
unsigned int cadPlacementParameterC::GetName(mzComStringC& pOutValue) {
    return TRACED("GetName(pOutValue)", CallText(object_, "GetName", pOutValue));
}
unsigned int cadPlacementParameterC::GetType(mzComStringC& pOutValue) {
    return TRACED("GetType(pOutValue)", CallText(object_, "GetType", pOutValue));
}
unsigned int cadPlacementParameterC::GetValue(mzComVariantC& pOutValue) {
    // Several statements are needed here, so an inner lambda is called on the spot to give TRACED
    // its one expression.
    return TRACED("GetValue(pOutValue)", [&] {
        mzComVariantC answer;
        const unsigned int status = Call(object_, "GetValue", answer);
        // A failed call gives an empty variant, not whatever the call may have left in the answer.
        pOutValue = status == 0 ? answer : mzComVariantC();
        return status;
    }());
}
unsigned int cadPlacementParameterC::SetValue(mzComVariantC value) {
    mzComVariantC answer;
    // The setter's own answer is dropped; only the status tells whether the call worked.
    return TRACED("SetValue(value)", Call(object_, "SetValue", answer, value));
}

// --- cadPlacementC

unsigned int cadPlacementC::GetDispatch(mzComPtrT<mzIDispatch>& pOutValue) {
    return TRACED("GetDispatch(pOutValue)", (pOutValue = object_, 0u));
}
unsigned int cadPlacementC::GetName(mzComStringC& pOutValue) const {
    return TRACED("GetName(pOutValue)", CallText(object_, "GetName", pOutValue));
}
unsigned int cadPlacementC::GetType(mzComStringC& pOutValue) const {
    return TRACED("GetType(pOutValue)", CallText(object_, "GetType", pOutValue));
}
unsigned int cadPlacementC::GetPreviewPath(mzComStringC& pOutValue) const {
    return TRACED("GetPreviewPath(pOutValue)", CallText(object_, "GetPreviewPath", pOutValue));
}
unsigned int cadPlacementC::GetCountParameters(int& pOutValue) const {
    return TRACED("GetCountParameters(pOutValue)", CallInt(object_, "GetCountParameters", pOutValue));
}
unsigned int cadPlacementC::GetParameter(int nr, cadPlacementParameterC& pOutResult) const {
    // The number goes on unchanged and unchecked, so the range and the first index are up to the
    // script object. The cast fixes the argument's type at 32 bits.
    return TRACED("GetParameter(nr, pOutResult)",
                  CallRecord(object_, "GetParameter", pOutResult, static_cast<int32_t>(nr)));
}
unsigned int cadPlacementC::GetParameter(const mzComStringC& name, cadPlacementParameterC& pOutResult) const {
    // The two C++ overloads need different script names, because the script method is chosen by
    // its name.
    return TRACED("GetParameter(name, pOutResult)",
                  CallRecord(object_, "GetParameterByName", pOutResult, name));
}
unsigned int cadPlacementC::AddParameter(cadPlacementParameterC& parameter) {
    mzComVariantC answer;
    // ArgumentOf runs inside the traced body, so the parameter's own GetDispatch is traced within
    // this call. A record with an empty reference is passed on as an empty object.
    return TRACED("AddParameter(parameter)", Call(object_, "AddParameter", answer, ArgumentOf(parameter)));
}
unsigned int cadPlacementC::GetCountComponentPathEntries(int& pOutResult) const {
    // A result of 0 can mean an empty path, a failed call or an unreadable answer; the status
    // singles out only the failed call.
    return TRACED("GetCountComponentPathEntries(pOutResult)",
                  CallInt(object_, "GetCountComponentPathEntries", pOutResult));
}
unsigned int cadPlacementC::GetComponentPathEntry(int index, int& pOutResult) const {
    return TRACED("GetComponentPathEntry(index, pOutResult)",
                  CallInt(object_, "GetComponentPathEntry", pOutResult, static_cast<int32_t>(index)));
}
unsigned int cadPlacementC::AddComponentPathEntry(int value) {
    mzComVariantC answer;
    return TRACED("AddComponentPathEntry(value)",
                  Call(object_, "AddComponentPathEntry", answer, static_cast<int32_t>(value)));
}

// --- cadPlacementCollectionC

cadPlacementCollectionC::cadPlacementCollectionC() {
    TRACE(kTraceLevelInfo, "cadPlacementCollectionC::ctor");
}
cadPlacementCollectionC::cadPlacementCollectionC(const mzComPtrT<mzIDispatch>& object) : object_(object) {
    TRACE(kTraceLevelInfo, "cadPlacementCollectionC::ctor");
}
// As with the parameter record, both copies refer to one collection, so ClearPlacements through
// one affects what the other reports.
cadPlacementCollectionC::cadPlacementCollectionC(const cadPlacementCollectionC& other)
    : object_(other.object_) {
    TRACE(kTraceLevelInfo, "cadPlacementCollectionC::ctor");
}
cadPlacementCollectionC& cadPlacementCollectionC::operator=(const cadPlacementCollectionC& other) {
    TRACE(kTraceLevelInfo, "cadPlacementCollectionC::operator=");
    object_ = other.object_;
    return *this;
}
cadPlacementCollectionC::~cadPlacementCollectionC() {
    TRACE(kTraceLevelInfo, "cadPlacementCollectionC::dtor");
}

unsigned int cadPlacementCollectionC::GetDispatch(mzComPtrT<mzIDispatch>& pOutValue) {
    return TRACED("GetDispatch(pOutValue)", (pOutValue = object_, 0u));
}
unsigned int cadPlacementCollectionC::GetName(mzComStringC& pOutValue) const {
    return TRACED("GetName(pOutValue)", CallText(object_, "GetName", pOutValue));
}
unsigned int cadPlacementCollectionC::GetCountPlacements(int& pOutValue) const {
    return TRACED("GetCountPlacements(pOutValue)", CallInt(object_, "GetCountPlacements", pOutValue));
}
unsigned int cadPlacementCollectionC::GetPlacement(int nr, cadPlacementC& pOutResult) const {
    // The output is replaced even on failure, so a placement held in pOutResult before the call is
    // gone afterwards.
    return TRACED("GetPlacement(nr, pOutResult)",
                  CallRecord(object_, "GetPlacement", pOutResult, static_cast<int32_t>(nr)));
}
unsigned int cadPlacementCollectionC::GetPlacement(const mzComStringC& name,
                                                   cadPlacementC& pOutResult) const {
    // This name is sent with a small b, unlike GetParameterByName in the placement record.
    return TRACED("GetPlacement(name, pOutResult)",
                  CallRecord(object_, "GetPlacementbyName", pOutResult, name));
}
unsigned int cadPlacementCollectionC::AddPlacement(cadPlacementC& placement) {
    mzComVariantC answer;
    // Hands over the placement's script object itself; the record stays with the caller and keeps
    // its reference.
    return TRACED("AddPlacement(placement)", Call(object_, "AddPlacement", answer, ArgumentOf(placement)));
}
unsigned int cadPlacementCollectionC::ClearPlacements() {
    mzComVariantC answer;
    return TRACED("ClearPlacements()", Call(object_, "ClearPlacements", answer));
}

} // namespace TviaCadXchg
