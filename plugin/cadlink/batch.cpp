// The batch conversion the catalog runs through NX without the user: "ConvertFile" builds an NX
// part from a neutral model document or hands an NX part to the catalog's native check-in, and
// writes the outcome back into the caller's argument record.
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/loader/mzcomdsp.h"
#include "plugin/TviaCore/loader/proxy_args.h"
#include "plugin/TviaCore/mzcompath.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/cadlink/commandsupport.h"
#include "plugin/cadlink/myAppProxy.h"
#include "plugin/cadlink/seams.h"
#include "plugin/geomcore/build3d/build3d.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/meta/auxiliary/creaopts.h"
#include "plugin/meta/m3d/document.h"

namespace {

constexpr char kTraceFile[] = "cadlink\\batch";

// "Item"(key) of the argument record; false when the call failed.
bool Item(const mzIDispatchC& record, const char* key, mzComVariantC& value) {
    mzComVariantArrayC args;
    args.append(mzComVariantC(mzComStringC(key)));
    return record.invokeByName(mzComStringC("Item"), kInvokeMethod, args, value) == mzStatusOk;
}

// The framework's result-conversion error, raised to the calling script.
[[noreturn]] void RaiseConversion(const mzIDispatchC& record, const char* method,
                                  const mzComVariantArrayC& args) {
    mzComPtrT<mzIException> exception;
    mzIDispatchC::resultConversionFailed(record.get(), mzComStringC(method), kInvokeMethod, args, &exception);
    raiseExecuteComError(exception);
}

// The four values both conversions read, in the record's order.
struct batchArgumentsS {
    mzComVariantC watchdog; // held until the conversion returns
    bool batched = false;
    mzComStringC source, target;
};

batchArgumentsS ReadArguments(const mzIDispatchC& record) {
    batchArgumentsS a;
    Item(record, "watchdog", a.watchdog);
    mzComVariantC value;
    bool flag = false;
    if (Item(record, "batched", value) && value.getBool(flag) == mzStatusOk) a.batched = flag;
    if (Item(record, "source", value)) value.getString(a.source);
    if (Item(record, "target", value)) value.getString(a.target);
    return a;
}

void WarnUnreadable(const mzComStringC& source) {
    TviaCadXchg::displayCreationWarningI(TviaCadXchg::warnFailure, mzComStringC("File conversion"),
                                         TviaCadComm::translateResourceText(mzComStringC("Msg_offline_003")) +
                                             "'" + source + "'",
                                         cadlink::moduleName(), __FILE__, __func__, __LINE__);
}

// Shows the display part of before again; none was, none is set.
void RestoreDisplay(NXOpen::BasePart* display) {
    if (!display) return;
    NXOpen::PartLoadStatus* status = nullptr;
    NXOpen::Session::GetSession()->Parts()->SetDisplay(display, true, false, &status);
    if (status) status->Dispose();
}

mzIDispatchC RecordOf(const mzComVariantC& arguments) {
    mzComPtrT<mzIDispatch> record;
    arguments.getDispatch(record);
    return mzIDispatchC(record);
}

} // namespace

int myAppProxy::ConvertFile(mzComVariantC& arguments) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "myAppProxy::ConvertFile"};
    return traceRoutine(site, [&]() -> int {
        const mzIDispatchC record = RecordOf(arguments);
        mzComStringC errorText;
        mzComStringC format;
        mzComVariantC value;
        mzComVariantArrayC itemArgs;
        itemArgs.append(mzComVariantC(mzComStringC("command")));
        const bool called =
            record.invokeByName(mzComStringC("Item"), kInvokeMethod, itemArgs, value) == mzStatusOk;
        // A missing key answers nothing, which reads as no format; any other value must be text.
        if (called && !value.isEmpty() && value.getString(format) != mzStatusOk)
            RaiseConversion(record, "Item", itemArgs);
        int result = 0;
        if (!called || format.length() == 0)
            errorText = zTR("Formatangabe konnte nicht gelesen werden.");
        else if (format.compare(mzComStringC("META3DV2")) == 0)
            result = ConvertMeta(arguments, errorText);
        else if (format.compare(mzComStringC("NATIVE")) == 0)
            result = ConvertNative(arguments, errorText);
        else
            errorText = zTR("Angefordertes Ausgabeformat \"%1\" wird nicht unterstützt").arg(format);
        if (result == 0) {
            mzComVariantArrayC addArgs;
            addArgs.append(mzComVariantC(mzComStringC("errors")));
            addArgs.append(mzComVariantC(errorText));
            mzComVariantC answer;
            int32_t code = 0;
            if (record.invokeByName(mzComStringC("Add"), kInvokeMethod, addArgs, answer) == mzStatusOk &&
                !answer.isEmpty() && answer.getInt(code) != mzStatusOk)
                RaiseConversion(record, "Add", addArgs);
        }
        return result;
    });
}

int myAppProxy::ConvertMeta(const mzComVariantC& arguments, mzComStringC& errorText) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "myAppProxy::ConvertMeta"};
    return traceRoutine(site, [&]() -> int {
        NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
        NXOpen::BasePart* display = parts->BaseDisplay();
        const batchArgumentsS a = ReadArguments(RecordOf(arguments));
        const std::set<tag_t> before = loadedParts();
        const std::unique_ptr<metaObjectC> file = cadlink::documentFromFile(a.source);
        m3dDocumentC document(file->getNode(), 0);
        if (!document.getNode()) {
            if (!a.batched) WarnUnreadable(a.source);
            return 0;
        }
        if (a.target.length() > 0) {
            pageMemC<metaTreePtrT> nodes = document.collectDocumentNodes();
            for (int64_t i = 0; i < nodes.count(); ++i) {
                const metaObjectC node(nodes.at(i), 0);
                getCreationOptions(node).getSetting(mzComStringC("PoolPath"), 1).setValue(a.target);
            }
        }
        nxCreation3dS options = nxCreation3dS::createForLocal();
        options.callerName = mzComStringC("cadlink");
        localData3dC local(options);
        int built = 0;
        try {
            built = build3d(document.getNode(), local);
        } catch (...) {
            // The script gets the build's reason in "errors" rather than an empty text.
            built = 0;
        }
        if (built != 1) errorText = options.errorText;
        // A batch leaves nothing of its own loaded, whether the build ended well or not.
        if (a.batched) {
            cadlink::closePartsLoadedSince(before);
            RestoreDisplay(display);
        }
        return built == 1 ? 1 : 0;
    });
}

int myAppProxy::ConvertNative(const mzComVariantC& arguments, mzComStringC& errorText) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "myAppProxy::ConvertNative"};
    return traceRoutine(site, [&]() -> int {
        const batchArgumentsS a = ReadArguments(RecordOf(arguments));
        NXOpen::BasePart* display = NXOpen::Session::GetSession()->Parts()->BaseDisplay();
        const bool wasLoaded = isPartLoaded(a.source);
        const std::set<tag_t> before = loadedParts();
        tag_t tag = NULL_TAG;
        if (condOpenPart(a.source, mzComStringC(), nullptr, tag) < 1) {
            if (!a.batched) WarnUnreadable(a.source);
            return 0;
        }
        if (mzComPathC(a.source).suffix().compare(mzComStringC("prt"), 0) != 0) {
            // The source itself becomes an NX part on disk; the user's display part is not touched.
            if (auto* part = dynamic_cast<NXOpen::BasePart*>(NXOpen::NXObjectManager::Get(tag))) {
                NXOpen::PartSaveStatus* saved =
                    part->Save(NXOpen::BasePart::SaveComponentsTrue, NXOpen::BasePart::CloseAfterSaveFalse);
                if (saved) saved->Dispose();
            }
        }
        int result = 1;
        {
            std::unique_ptr<cadlink::nativeCheckinSeamI> checkin = cadlink::newNativeCheckin();
            mzComPtrT<mzIDispatch> root;
            getObject(mzComStringC("iface.cadapplication"), root);
            checkin->bindToScriptingRoot(root);
            checkin->setCadDocumentName(a.source);
            checkin->setOutputFileName(a.target);
            checkin->setCustomParameters(arguments);
            if (checkin->execute(false) == 0) {
                errorText =
                    zTR("Verarbeitung des Native Checkin von Dokument %1 fehlgeschlagen").arg(a.source);
                for (const mzComStringC& error : checkin->getErrors())
                    errorText += error;
                result = 0;
            }
        }
        if (a.batched && !wasLoaded) {
            cadlink::closePartsLoadedSince(before);
            RestoreDisplay(display);
        }
        return result;
    });
}
