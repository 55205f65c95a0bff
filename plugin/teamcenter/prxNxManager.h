// The Teamcenter bridge that the catalog's scripts get as "iface.teamcenter": encoded part names
// and back, item revisions, new part numbers and revisions, item existence, the folder for new
// items, auto-lock and the site's PDM server functions. NX's Teamcenter manager does the work; a
// failing call leaves NX's message in the process-wide "LastError".
#pragma once

#include "plugin/TviaCore/loader/mzcomdsp.h"
#include "plugin/TviaCore/loader/proxyobj.h"
#include "plugin/TviaCore/mzcomstring.h"

class prxNxManagerC : public proxyObjectC {
public:
    prxNxManagerC();
    ~prxNxManagerC() override;
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    static const proxyTypeDescriptorC* staticTypeInfo();

    int getAutoLock();
    int setAutoLock(int state);
    mzComStringC getPartNumber();
    mzComStringC getPartRevision(const mzComStringC& partNumber);
    // Raises proxyExecuteExceptionC (code 1, "getEncodedPartName") when NX refuses the values.
    mzComStringC getEncodedPartName(const mzComStringC& itemNumber, const mzComStringC& revision);
    mzComStringC getDecodedPartName(const mzComStringC& encodedName);
    mzComStringC getDecodedPartRevision(const mzComStringC& encodedName);
    // A dictionary with "datasetType" and "datasetName" (empty when the name does not decode).
    mzComPtrT<mzIDispatch> getDecodedPartDatasetName(const mzComStringC& encodedName);
    // An array of the item's revision identifiers, in NX's order.
    mzComPtrT<mzIDispatch> getItemRevisions(const mzComStringC& partNumber);
    // Only function numbers the site allows ("cadlink"/"Teamcenter"/"PDMServerFunctions"; all
    // when the option is missing) reach the server; every call is traced at 40000. The server's
    // output code, 0 for a refused or failed call.
    int invokePDMServer(int function, const mzComStringC& input);
    int setDefaultItemType(const mzComStringC& type);

    // The last failure message of any bridge object; never cleared.
    static mzComStringC& lastError();

private:
    mzComStringC defaultItemType_;
};
