// Tracing: records of the plug-in's traced routines go to the core module's log service, which
// decides per logger which levels it wants. A channel asks the service once for its threshold and
// keeps it; a record below the threshold costs one integer comparison and formats nothing.
#pragma once

#include "platform/catalog/api/log_service.h"
#include "plugin/TviaCore/mzcomstring.h"

#include <cstdint>
#include <type_traits>

// Levels of records.
constexpr int32_t kTraceLevelInfo = 5000;    // frames, calls, ordinary messages
constexpr int32_t kTraceLevelDetail = 10000; // details
constexpr int32_t kTraceLevelError = 40000;  // exceptions and failures

inline constexpr char kTraceLoggerDefault[] = "veltra.codetrack";
inline constexpr char kTraceLoggerProxy[] = "veltra.libs.TviaCore.mzcom.proxyobj";

// The channel of all traced code, and the proxy runtime's.
extern traceChannelS g_traceDefault;
extern traceChannelS g_traceProxy;

// The log service of the process, never null: the core module's, or a logger that drops
// everything when the core module offers none.
mzILogService* getLogService();
// Makes a logger that drops everything; the shape of the core module's export.
void loggerFallback(mzILogService** out);

// Asks the log service for the channel's threshold.
void traceReadLevel(traceChannelS* channel);
// Whether a record of the level is written; the threshold is read while the service left it unread.
inline bool traceAdmits(traceChannelS& channel, int32_t level) {
    int32_t threshold = channel.level.load(std::memory_order_relaxed);
    if (threshold == kTraceLevelUnread) {
        traceReadLevel(&channel);
        threshold = channel.level.load(std::memory_order_relaxed);
    }
    return threshold <= level;
}
// Writes one record; the service's result.
mzStatus traceWrite(traceChannelS& channel, int32_t level, const char* file, const char* signature,
                    int32_t line, const mzComStringC& message);
// The second form of write, with four further values.
mzStatus traceWriteValues(traceChannelS& channel, int32_t level, const char* file, const char* signature,
                          int32_t line, uintptr_t value1, uintptr_t value2, uintptr_t value3,
                          uintptr_t value4);
// The exit handler of the channels: closes each channel whose threshold the service has set,
// except a silent one.
void traceCloseChannels();
// Flips the calling thread's toggle; true when it is now set.
bool traceThreadToggle();

// "Enter Call " or, with leave, "Leave Call " and the text, on the default channel.
void traceCall(const char* file, const char* signature, int32_t line, bool leave, const char* text,
               int32_t level);

// A traced routine's frame: "Enter Frame " and the text when it is made, "Leave Frame " and the
// text when it goes, each when the default channel admits the level.
class traceFrameC {
public:
    traceFrameC(const char* file, const char* signature, int32_t line, const char* text, int32_t level);
    traceFrameC(const char* file, const char* signature, int32_t line, const mzComStringC& text,
                int32_t level);
    ~traceFrameC();
    traceFrameC(const traceFrameC&) = delete;
    traceFrameC& operator=(const traceFrameC&) = delete;

private:
    const char* file_ = nullptr;
    const char* signature_ = nullptr;
    int32_t line_ = 0;
    // A heap copy, only for a frame whose level passed.
    mzComStringC* text_ = nullptr;
    int32_t level_;
};

// The default channel, its threshold read; for routines that test the level themselves.
traceChannelS& traceChannelDefault();

// Where a traced routine stands and how it is shown.
struct traceSiteS {
    const char* file;
    const char* signature;
    int32_t line;
    const char* text;
    int32_t level = kTraceLevelInfo;
};

// "Exception in " and the routine's text, at the error level.
void traceException(const traceSiteS& site);

// Runs a traced routine's body inside its exception-logging frame: when the default channel admits
// the routine's level the routine is entered once more with the toggle set, between "Enter Frame"
// and "Leave Frame"; an exception that leaves it is logged and goes on unchanged. Otherwise the
// body runs directly and the toggle is not touched.
template <class Body> decltype(auto) traceRoutine(const traceSiteS& site, Body&& body) {
    if (!traceAdmits(g_traceDefault, site.level) || !traceThreadToggle()) return body();
    traceFrameC frame(site.file, site.signature, site.line, site.text, site.level);
    try {
        return traceRoutine(site, body);
    } catch (...) {
        traceException(site);
        throw;
    }
}

// "unknown": the text of a value without a text form.
mzComStringC traceUnknownValueText();
void traceLeaveCallText(const mzComStringC& valueText, const char* file, const char* signature, int32_t line,
                        const char* callText, int32_t level);

// Writes "Leave Call " + call text + " -> " + the value's text and hands the value back.
template <class T>
const T& traceLeaveCallResult(const T& value, const char* file, const char* signature, int32_t line,
                              const char* callText, int32_t level) {
    if (!traceAdmits(g_traceDefault, level)) return value;
    if constexpr (std::is_same_v<T, mzComStringC>)
        traceLeaveCallText(value, file, signature, line, callText, level);
    else if constexpr (std::is_same_v<T, bool>)
        traceLeaveCallText(mzComStringC::number(static_cast<int64_t>(static_cast<unsigned char>(value)), 10),
                           file, signature, line, callText, level);
    else if constexpr (std::is_integral_v<T>)
        traceLeaveCallText(mzComStringC::number(static_cast<int64_t>(value), 10), file, signature, line,
                           callText, level);
    else
        traceLeaveCallText(traceUnknownValueText(), file, signature, line, callText, level);
    return value;
}

// The exception-logging entry of a routine whose result is reported: the outer activation writes
// "Enter Call " and the call text, runs the routine once more with the toggle set, writes its
// result through traceLeaveCallResult and hands it back; an exception is logged and goes on.
template <class Body> auto traceReportedRoutine(const traceSiteS& site, Body&& body) -> decltype(body()) {
    if (!traceAdmits(g_traceDefault, site.level) || !traceThreadToggle()) return body();
    traceCall(site.file, site.signature, site.line, false, site.text, site.level);
    try {
        auto result = traceReportedRoutine(site, body);
        traceLeaveCallResult(result, site.file, site.signature, site.line, site.text, site.level);
        return result;
    } catch (...) {
        traceException(site);
        throw;
    }
}

// One record of the default channel; the message expression is evaluated only when the channel
// admits the level, so a disabled record builds no text.
#define TVIA_TRACE(file, level, message)                                                                     \
    do {                                                                                                     \
        if (traceAdmits(g_traceDefault, (level)))                                                            \
            traceWrite(g_traceDefault, (level), (file), __PRETTY_FUNCTION__, __LINE__,                       \
                       mzComStringC(message));                                                               \
    } while (0)
