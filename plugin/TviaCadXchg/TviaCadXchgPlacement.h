// The placement dialog's descriptions of what is to be placed: a placement, a collection of
// placements and a named placement parameter. Each record holds a counted reference to the
// dialog's script object and asks it by name whenever a value is needed; copying a record copies the
// reference. Every operation is traced as a call record and returns 0, or 1 when the call by name
// failed (an empty reference, a missing method, a script error; the error is then the thread's
// last exception). Out-values start at their empty defaults, so a failed call leaves an empty
// text, 0, an empty variant or a record with an empty reference.
#pragma once

#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/loader/mzcomdsp.h"
#include "plugin/TviaCore/trace.h"

namespace TviaCadXchg {

// Runs one operation of the placement interfaces between its call records; an escaping exception
// is logged and goes on.
template <class Body>
unsigned int placementTraced(const char* signature, int line, const char* text, Body&& body) {
    const traceSiteS site{kTraceFileXchg, signature, line, text, kTraceLevelInfo};
    return traceReportedRoutine(site, [&] { return static_cast<unsigned int>(body()); });
}
// The same for an operation that answers a value other than a status.
template <class Body> auto placementReported(const char* signature, int line, const char* text, Body&& body) {
    const traceSiteS site{kTraceFileXchg, signature, line, text, kTraceLevelInfo};
    return traceReportedRoutine(site, body);
}

class cadPlacementParameterC {
public:
    cadPlacementParameterC();
    explicit cadPlacementParameterC(const mzComPtrT<mzIDispatch>& object);
    cadPlacementParameterC(const cadPlacementParameterC& other);
    cadPlacementParameterC& operator=(const cadPlacementParameterC& other);
    ~cadPlacementParameterC();

    unsigned int GetDispatch(mzComPtrT<mzIDispatch>& pOutValue);
    unsigned int GetName(mzComStringC& pOutValue);
    unsigned int GetType(mzComStringC& pOutValue);
    unsigned int GetValue(mzComVariantC& pOutValue);
    unsigned int SetValue(mzComVariantC value);

private:
    mzComPtrT<mzIDispatch> object_;
};

class cadPlacementC {
public:
    cadPlacementC() = default;
    explicit cadPlacementC(const mzComPtrT<mzIDispatch>& object) : object_(object) {}

    unsigned int GetDispatch(mzComPtrT<mzIDispatch>& pOutValue);
    unsigned int GetName(mzComStringC& pOutValue) const;
    unsigned int GetType(mzComStringC& pOutValue) const;
    unsigned int GetPreviewPath(mzComStringC& pOutValue) const;
    unsigned int GetCountParameters(int& pOutValue) const;
    unsigned int GetParameter(int nr, cadPlacementParameterC& pOutResult) const;
    unsigned int GetParameter(const mzComStringC& name, cadPlacementParameterC& pOutResult) const;
    unsigned int AddParameter(cadPlacementParameterC& parameter);
    unsigned int GetCountComponentPathEntries(int& pOutResult) const;
    unsigned int GetComponentPathEntry(int index, int& pOutResult) const;
    unsigned int AddComponentPathEntry(int value);

private:
    mzComPtrT<mzIDispatch> object_;
};

class cadPlacementCollectionC {
public:
    cadPlacementCollectionC();
    explicit cadPlacementCollectionC(const mzComPtrT<mzIDispatch>& object);
    cadPlacementCollectionC(const cadPlacementCollectionC& other);
    cadPlacementCollectionC& operator=(const cadPlacementCollectionC& other);
    ~cadPlacementCollectionC();

    unsigned int GetDispatch(mzComPtrT<mzIDispatch>& pOutValue);
    unsigned int GetName(mzComStringC& pOutValue) const;
    unsigned int GetCountPlacements(int& pOutValue) const;
    unsigned int GetPlacement(int nr, cadPlacementC& pOutResult) const;
    unsigned int GetPlacement(const mzComStringC& name, cadPlacementC& pOutResult) const;
    unsigned int AddPlacement(cadPlacementC& placement);
    unsigned int ClearPlacements();

private:
    mzComPtrT<mzIDispatch> object_;
};

} // namespace TviaCadXchg
