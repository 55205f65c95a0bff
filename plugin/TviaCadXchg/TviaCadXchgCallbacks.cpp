/*
 * Runs the script callback attached to a document node, if the configuration or a site option
 * admits its code, and reports creation warnings. The two short forms of executeCallback forward
 * to the full one, which asks MayRun, packs the script's arguments into a dictionary and hands
 * code and dictionary to the exchange service. Warnings take a separate path:
 * displayCreationWarningI writes the trace and then passes the warning to the recorder that
 * g_recorder names. That pointer is shared by all threads, so recorders must be destroyed in the
 * reverse order of their construction.
 */
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"

#include "plugin/TviaMetaApi/metaread/metaobject.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"

#include <atomic>

namespace TviaCadXchg {

namespace {

#define TRACE(level, message) TVIA_TRACE(kTraceFileXchg, level, message)

constexpr char kApplication[] = "cadlink";

// The document's name for the record: its NAME, else its tag.
mzComStringC DocumentName(metaTreePtrT node) {
    const metaObjectC view(node, 0);
    const mzComStringC name = metaObjStrC(view.findChild("NAME"), 0).getValue();
    return name.length() > 0 ? name : view.getName();
}

// Whether the document may run the code: the configuration defines it, or the site lets documents
// carry script text of their own.
bool MayRun(const mzComStringC& code) {
    const TviaCadComm::globalOptionsC options = TviaCadComm::getGlobalOptions(mzComStringC(kApplication));
    // Only the length of the value counts, so a code entered in the configuration with an empty
    // text is treated as not defined.
    if (options.getOption(mzComStringC("Callbacks"), code, mzComVariantC()).asString().length() > 0)
        return true;
    // Must end up as exactly 1: a missing option yields the default 0, and a value that cannot be
    // converted, or one such as 2, refuses the code as well.
    int32_t allowed = 0;
    return options.getOption(mzComStringC("INTERFACE"), mzComStringC("AllowDocumentScripts"),
                             mzComVariantC(0))
                   .toInt(allowed) == mzStatusOk &&
           allowed == 1;
}

std::atomic<creationWarningRecorderC*> g_recorder{nullptr};

} // namespace

bool executeCallback(const mzComStringC& callbackcode, metaTreePtrT metaPtr, mzIDispatchC sysObj,
                     mzComVariantC& retValue, const mzComVariantC& defRetValue,
                     mzComPtrT<mzIException>& exp) {
    static constexpr char kCallText[] =
        "executeCallback(callbackcode,metaPtr,sysObj,retValue,defRetValue,exp)";
    const traceSiteS site{kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, kCallText, kTraceLevelDetail};
    return traceRoutine(site, [&] {
        TRACE(kTraceLevelDetail, mzComStringC("Code :") + callbackcode);
        TRACE(kTraceLevelInfo, "APICTXENTRY");
        // Active until the routine returns, on every way out.
        const TviaCadComm::apiContextGuardC context;
        // Both outputs are cleared before the first exit, so that a false without an exception (no
        // script object, no service) does not hand back one from an earlier call. defRetValue must
        // not be the same object as retValue, or this reset would wipe the default.
        retValue = mzComVariantC();
        exp = mzComPtrT<mzIException>();
        if (callbackcode.length() == 0) {
            TRACE(kTraceLevelDetail, "empty callback found -> ignore");
            retValue = defRetValue;
            return true;
        }
        const bool run = MayRun(callbackcode);
        // Written before the decision takes effect, so that a refused code leaves a record too.
        TRACE(kTraceLevelError, mzComStringC("callback '") + callbackcode + "' for document '" +
                                    DocumentName(metaPtr) +
                                    (run ? "': run" : "': not run, the configuration does not define it"));
        if (!run) {
            retValue = defRetValue;
            return true;
        }
        const mzIDispatchC object = getDispatchFromMetaObject(metaPtr, 0);
        if (!object) return false;
        const mzIDispatchC service = mzIDispatchC::create("iface.xchgservice");
        if (!service) {
            TRACE(kTraceLevelError, "failed to retrieve iface.xchgservice");
            return false;
        }
        TRACE(kTraceLevelInfo, "service found");
        const mzIDispatchC arguments = mzIDispatchC::create("scripting.dictionary");
        dispatchInvoke(arguments, mzComStringC("add"), "metaobj", object);
        dispatchInvoke(arguments, mzComStringC("add"), "sysobj", sysObj);
        dispatchInvoke(arguments, mzComStringC("add"), "context", static_cast<const mzIDispatchC&>(context));
        if (invokeDispatchMethodRaw(service, mzComStringC("ExecuteCallback"), kInvokeMethod, retValue,
                                    callbackcode, arguments) != 0) {
            exp = mzComGetLastError();
            return false;
        }
        return true;
    });
}

bool executeCallback(const mzComStringC& callbackcode, metaTreePtrT metaPtr, mzIDispatchC sysObj,
                     mzComVariantC& retValue, mzComPtrT<mzIException>& exp) {
    return executeCallback(callbackcode, metaPtr, std::move(sysObj), retValue, mzComVariantC(), exp);
}

bool executeCallback(const mzComStringC& callbackcode, metaTreePtrT metaPtr, mzIDispatchC sysObj,
                     mzComVariantC& retValue, const mzComVariantC& defRetValue) {
    mzComPtrT<mzIException> exception;
    const bool done =
        executeCallback(callbackcode, metaPtr, std::move(sysObj), retValue, defRetValue, exception);
    // A failure without an exception, such as a missing service, shows nothing; the caller learns
    // of it from the false alone.
    if (!done && exception) TviaCadComm::displayException(exception);
    return done;
}

// --- Creation warnings

bool displayCreationWarningI(warnLevel level, const mzComStringC& source, const mzComStringC& message,
                             const mzComStringC& detail, const char* file, const char* function, int line) {
    if (traceAdmits(g_traceDefault, kTraceLevelInfo)) {
        traceWrite(g_traceDefault, kTraceLevelInfo, file ? file : "", function ? function : "", line,
                   mzComStringC("Creation Warning: ") + message);
        TRACE(kTraceLevelInfo,
              mzComStringC("Level =") + mzComStringC::number(static_cast<int64_t>(level), 10));
        TRACE(kTraceLevelInfo, mzComStringC("Source=") + source);
        TRACE(kTraceLevelInfo, mzComStringC("Msg   =") + message);
    }
    // Stands outside the trace test so that a recorder collects at any trace level. The values
    // follow the field order of creationWarningS, and null names become empty texts because a
    // std::string cannot be built from null.
    if (creationWarningRecorderC* recorder = g_recorder.load())
        recorder->add({static_cast<int>(level), source.toUtf8(), message.toUtf8(), detail.toUtf8(),
                       file ? file : "", function ? function : "", line});
    return true;
}

// Publishes this recorder and remembers the previous one in a single step. outer_ is declared
// last, so the mutex and the list already exist when another thread can first see the recorder.
creationWarningRecorderC::creationWarningRecorderC() : outer_(g_recorder.exchange(this)) {}

creationWarningRecorderC::~creationWarningRecorderC() {
    // With A built before B, destroying B makes A current again and destroying A restores null. No
    // add may still be running on this recorder.
    g_recorder.store(outer_);
}

std::vector<creationWarningS> creationWarningRecorderC::warnings() const {
    // The caller gets a copy made under the lock, which later warnings do not change.
    std::lock_guard lock(mutex_);
    return warnings_;
}

void creationWarningRecorderC::add(creationWarningS warning) {
    std::lock_guard lock(mutex_);
    warnings_.push_back(std::move(warning));
}

} // namespace TviaCadXchg
