#include "plugin/teamcenter/prxNxManager.h"

#include "platform/nxopen/uf_ugmgr.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCore/loader/proxy_args.h"
#include "plugin/TviaCore/loader/proxy_factory.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugtools.h"

#include <string>

namespace {

constexpr char kTraceFile[] = "prxNxManager";

#define TRACE(level, message) TVIA_TRACE(kTraceFile, level, message)

using Self = prxNxManagerC;

mzComVariantC DispatchValue(const mzComPtrT<mzIDispatch>& made) {
    mzComVariantC value;
    value = made;
    return value;
}

mzComStringC Arg(proxyArgumentListC& args, int i, bool flag) {
    return args.at(i).toString(flag);
}

PROXY_THUNK(GetAutoLock, result.value = self->getAutoLock(), &typeid(int*))
PROXY_THUNK(SetAutoLock, result.value = self->setAutoLock(args.at(0).toInt(flag)), &typeid(int*),
            &typeid(int*))
PROXY_THUNK(IsTeamcenterActive, result.value = isTCActive(), &typeid(int*))
PROXY_THUNK(LastError, result.value = prxNxManagerC::lastError(), &typeid(mzComStringC*))
PROXY_THUNK(DefaultItemType, result.value = self->setDefaultItemType(Arg(args, 0, flag)), &typeid(int*),
            &typeid(mzComStringC*))
PROXY_THUNK(AssignPartNumber, result.value = self->getPartNumber(), &typeid(mzComStringC*))
PROXY_THUNK(AssignPartRevision, result.value = self->getPartRevision(Arg(args, 0, flag)),
            &typeid(mzComStringC*), &typeid(mzComStringC*))
PROXY_THUNK(EncodePartName, result.value = self->getEncodedPartName(Arg(args, 0, flag), Arg(args, 1, flag)),
            &typeid(mzComStringC*), &typeid(mzComStringC*), &typeid(mzComStringC*))
PROXY_THUNK(ImportFolder1,
            result.value = setTeamcenterDefaultFolder(mzComStringC(), Arg(args, 0, flag),
                                                      prxNxManagerC::lastError()),
            &typeid(int*), &typeid(mzComStringC*))
PROXY_THUNK(ImportFolder2,
            result.value = setTeamcenterDefaultFolder(Arg(args, 0, flag), Arg(args, 1, flag),
                                                      prxNxManagerC::lastError()),
            &typeid(int*), &typeid(mzComStringC*), &typeid(mzComStringC*))
PROXY_THUNK(
    DoesItemExist1,
    {
        int tcMode = 1;
        result.value = ugFileExists(Arg(args, 0, flag), tcMode);
    },
    &typeid(int*), &typeid(mzComStringC*))
PROXY_THUNK(DoesItemExist2,
            result.value = tcItemExists(Arg(args, 0, flag), Arg(args, 1, flag), mzComStringC()),
            &typeid(int*), &typeid(mzComStringC*), &typeid(mzComStringC*))
PROXY_THUNK(DoesItemExist3,
            result.value = tcItemExists(Arg(args, 0, flag), Arg(args, 1, flag), Arg(args, 2, flag)),
            &typeid(int*), &typeid(mzComStringC*), &typeid(mzComStringC*), &typeid(mzComStringC*))
PROXY_THUNK(ItemRevisions, result.value = DispatchValue(self->getItemRevisions(Arg(args, 0, flag))),
            &typeid(mzComPtrT<mzIDispatch>*), &typeid(mzComStringC*))
PROXY_THUNK(DecodePartName, result.value = self->getDecodedPartName(Arg(args, 0, flag)),
            &typeid(mzComStringC*), &typeid(mzComStringC*))
PROXY_THUNK(DecodePartRevision, result.value = self->getDecodedPartRevision(Arg(args, 0, flag)),
            &typeid(mzComStringC*), &typeid(mzComStringC*))
PROXY_THUNK(DecodePartDatasetName,
            result.value = DispatchValue(self->getDecodedPartDatasetName(Arg(args, 0, flag))),
            &typeid(mzComPtrT<mzIDispatch>*), &typeid(mzComStringC*))
PROXY_THUNK(InvokePDMServer, result.value = self->invokePDMServer(args.at(0).toInt(flag), Arg(args, 1, flag)),
            &typeid(int*), &typeid(int*), &typeid(mzComStringC*))

const proxyMethodEntryS kMethods[] = {
    {"AutoLock", kProxyGet, 0, &GetAutoLock},
    {"AutoLock", kProxyPut, 1, &SetAutoLock},
    {"AutoLock", kProxyCall, 1, &SetAutoLock},
    {"isTeamcenterActive", kProxyCall, 0, &IsTeamcenterActive},
    {"LastError", kProxyGet, 0, &LastError},
    {"DefaultItemType", kProxyCall, 1, &DefaultItemType},
    {"AssignPartNumber", kProxyCall, 0, &AssignPartNumber},
    {"AssignPartRevision", kProxyCall, 1, &AssignPartRevision},
    {"EncodePartName", kProxyCall, 2, &EncodePartName},
    {"ImportFolder", kProxyCall, 1, &ImportFolder1},
    {"ImportFolder", kProxyCall, 2, &ImportFolder2},
    {"DoesItemExist", kProxyCall, 1, &DoesItemExist1},
    {"DoesItemExist", kProxyCall, 2, &DoesItemExist2},
    {"DoesItemExist", kProxyCall, 3, &DoesItemExist3},
    {"ItemRevisions", kProxyCall, 1, &ItemRevisions},
    {"DecodePartName", kProxyCall, 1, &DecodePartName},
    {"DecodePartRevision", kProxyCall, 1, &DecodePartRevision},
    {"DecodePartDatasetName", kProxyCall, 1, &DecodePartDatasetName},
    {"InvokePDMServer", kProxyCall, 2, &InvokePDMServer},
    {nullptr, 0, 0, nullptr},
};

proxyAutoRegisterT<prxNxManagerC> registration;

struct DecodedS {
    bool ok = false;
    char number[UF_UGMGR_PARTNO_BUFSIZE] = {}, revision[UF_UGMGR_PARTREV_BUFSIZE] = {};
    char type[UF_UGMGR_FTYPE_BUFSIZE] = {}, name[UF_UGMGR_FNAME_BUFSIZE] = {};
};

DecodedS Decode(const mzComStringC& encodedName) {
    DecodedS d;
    const std::string encoded = encodedName.toUtf8();
    d.ok = UFMGR_CALL(UF_UGMGR_decode_part_file_name(encoded.c_str(), d.number, d.revision, d.type, d.name),
                      0, prxNxManagerC::lastError()) == 0;
    return d;
}

// Whether the site lets scripts call the server function; all are allowed without the option.
bool PdmFunctionAllowed(int function) {
    const TviaCadComm::globalOptionsC options = TviaCadComm::getGlobalOptions(mzComStringC("cadlink"));
    if (!options) return true;
    const mzComVariantArrayC allowed =
        options.getOptionArray(mzComStringC("Teamcenter"), mzComStringC("PDMServerFunctions"));
    if (allowed.count() == 0) return true;
    for (int32_t i = 0; i < allowed.count(); ++i) {
        bool ok = false;
        if (allowed.at(i).asString().trimmed().toInt(&ok) == function && ok) return true;
    }
    return false;
}

} // namespace

mzComStringC& prxNxManagerC::lastError() {
    static mzComStringC* text = new mzComStringC();
    return *text;
}

prxNxManagerC::prxNxManagerC() {
    TRACE(kTraceLevelInfo, "prxNxManagerC ctor");
}

prxNxManagerC::~prxNxManagerC() {
    TRACE(kTraceLevelInfo, "prxNxManagerC dtor");
}

const proxyTypeDescriptorC* prxNxManagerC::staticTypeInfo() {
    static const proxyTypeDescriptorC* const bases[] = {proxyObjectC::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC descriptor{
        "prxNxManagerC", &proxyCastT<prxNxManagerC>, bases, kMethods, nullptr, 0, nullptr};
    return &descriptor;
}

int prxNxManagerC::getAutoLock() {
    TRACE(kTraceLevelInfo, "prxNxManagerC::getAutoLock");
    logical on = false;
    UF_UGMGR_ask_autolock_status(&on);
    return on ? 1 : 0;
}

int prxNxManagerC::setAutoLock(int state) {
    TRACE(kTraceLevelInfo, "prxNxManagerC::setAutoLock");
    UF_UGMGR_set_autolock_status(state != 0);
    return getAutoLock();
}

int prxNxManagerC::setDefaultItemType(const mzComStringC& type) {
    defaultItemType_ = type;
    return 1;
}

mzComStringC prxNxManagerC::getPartNumber() {
    TRACE(kTraceLevelInfo, "prxNxManagerC::getPartNumber");
    char number[UF_UGMGR_PARTNO_BUFSIZE] = {};
    logical modifiable = false;
    const std::string type = defaultItemType_.toUtf8();
    if (UFMGR_CALL(UF_UGMGR_assign_part_number("", type.c_str(), number, &modifiable), 0, lastError()) != 0)
        return mzComStringC();
    return mzComStringC::fromUtf8(number);
}

mzComStringC prxNxManagerC::getPartRevision(const mzComStringC& partNumber) {
    TRACE(kTraceLevelInfo, "prxNxManagerC::getPartRevision");
    char revision[UF_UGMGR_PARTREV_BUFSIZE] = {};
    logical modifiable = false;
    const std::string number = partNumber.toUtf8(), type = defaultItemType_.toUtf8();
    if (UFMGR_CALL(UF_UGMGR_assign_part_rev(number.c_str(), type.c_str(), revision, &modifiable), 0,
                   lastError()) != 0)
        return mzComStringC();
    return mzComStringC::fromUtf8(revision);
}

mzComStringC prxNxManagerC::getEncodedPartName(const mzComStringC& itemNumber, const mzComStringC& revision) {
    TRACE(kTraceLevelInfo, "prxNxManagerC::getEncodedPartName");
    char encoded[UF_UGMGR_ENCODED_BUFSIZE] = {};
    const std::string number = itemNumber.toUtf8(), rev = revision.toUtf8();
    if (UFMGR_CALL(UF_UGMGR_encode_part_filename(number.c_str(), rev.c_str(), nullptr, nullptr, encoded), 0,
                   lastError()) != 0)
        throw proxyExecuteExceptionC{1, mzComStringC("getEncodedPartName"), lastError()};
    return mzComStringC::fromUtf8(encoded);
}

mzComStringC prxNxManagerC::getDecodedPartName(const mzComStringC& encodedName) {
    TRACE(kTraceLevelInfo, "prxNxManagerC::getDecodedPartName");
    const DecodedS d = Decode(encodedName);
    return d.ok ? mzComStringC::fromUtf8(d.number) : mzComStringC();
}

mzComStringC prxNxManagerC::getDecodedPartRevision(const mzComStringC& encodedName) {
    TRACE(kTraceLevelInfo, "prxNxManagerC::getDecodedPartRevision");
    const DecodedS d = Decode(encodedName);
    return d.ok ? mzComStringC::fromUtf8(d.revision) : mzComStringC();
}

mzComPtrT<mzIDispatch> prxNxManagerC::getDecodedPartDatasetName(const mzComStringC& encodedName) {
    TRACE(kTraceLevelInfo, "prxNxManagerC::getDecodedPartDatasetName");
    const mzIDispatchC dictionary = mzIDispatchC::create("scripting.dictionary");
    if (!dictionary) return {};
    dictionary.putProperty(mzComStringC("CompareMode"), mzComVariantC(int32_t(1)));
    const DecodedS d = Decode(encodedName);
    if (d.ok) {
        for (const auto& [key, value] :
             {std::pair{"datasetType", d.type}, std::pair{"datasetName", d.name}}) {
            mzComVariantArrayC args;
            args.append(mzComVariantC(mzComStringC(key)));
            args.append(mzComVariantC(mzComStringC::fromUtf8(value)));
            mzComVariantC ignored;
            dictionary.invokeByName(mzComStringC("Add"), kInvokeMethod, args, ignored);
        }
    }
    return dictionary;
}

mzComPtrT<mzIDispatch> prxNxManagerC::getItemRevisions(const mzComStringC& partNumber) {
    TRACE(kTraceLevelInfo, "prxNxManagerC::getItemRevisions");
    const mzIDispatchC array = mzIDispatchC::create("vuredoru.array");
    if (!array) return {};
    const std::string number = partNumber.toUtf8();
    UF_UGMGR_tag_t part = 0;
    if (UFMGR_CALL(UF_UGMGR_ask_part_tag(number.c_str(), &part), 0, lastError()) != 0 || part == 0)
        return array;
    int count = 0;
    UF_UGMGR_tag_t* revisions = nullptr;
    if (UFMGR_CALL(UF_UGMGR_list_part_revisions(part, &count, &revisions), 0, lastError()) == 0) {
        for (int i = 0; i < count; ++i) {
            char id[UF_UGMGR_PARTREV_BUFSIZE] = {};
            if (UFMGR_CALL(UF_UGMGR_ask_part_revision_id(revisions[i], id), 0, lastError()) != 0) continue;
            mzComVariantArrayC args;
            args.append(mzComVariantC(mzComStringC(id)));
            mzComVariantC ignored;
            array.invokeByName(mzComStringC("Add"), kInvokeMethod, args, ignored);
        }
    }
    if (revisions) UF_free(revisions);
    return array;
}

int prxNxManagerC::invokePDMServer(int function, const mzComStringC& input) {
    const bool allowed = PdmFunctionAllowed(function);
    TRACE(kTraceLevelError,
          mzComStringC("InvokePDMServer function ") + mzComStringC::number(function) +
              (allowed ? " called" : " refused: not in plugin/cadlink/Teamcenter/PDMServerFunctions"));
    if (!allowed) return 0;
    const std::string text = input.toUtf8();
    char* output = nullptr;
    int code = 0;
    UFMGR_CALL(UF_UGMGR_invoke_pdm_server(function, text.c_str(), &output, &code), 0, lastError());
    if (output) UF_free(output);
    return code;
}
