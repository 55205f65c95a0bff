// The host's state outside the model: the call log and failure injection, UF memory, variables
// and customer defaults, the listing window, system log and status line, undo marks and the
// switch that turns shape evaluation off. One state per process: the host program and every
// plug-in it loads reach it through the one shared library.
//
// NX calls its API on its main thread only; so does this session. Nothing here is locked.
#pragma once

#include "platform/nxopen/core/customer_defaults.h"
#include "platform/nxopen/model/model.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace nxopen::core {

// Codes the session returns of its own (texts in FailMessage).
enum Error : int {
    kErrGeneric = 1,
    kErrNotInitialized = 1600001,
    kErrInvalidTag = 1600002,
    kErrDeleted = 1600003,
    kErrWrongType = 1600004,
    kErrBadArgument = 1600005,
    kErrNotFound = 1600006,
    kErrNoWorkPart = 1600007,
    kErrKernel = 1600008,
    kErrFileRefused = 1600009,
    kErrFileWrite = 1600010,
    kErrNameInUse = 1600011,
    kErrNoMark = 1600012,
    kErrNotLoaded = 1600013,
    kErrExpression = 1600014,
    kErrCancelled = 1600015,
    kErrNoDialog = 1600016,
    kErrNotEvaluated = 1600017,
    kErrPdmNotConnected = 1600018,
    kErrPdmBadName = 1600019,
    kErrPdmNotFound = 1600020,
    kErrPdmExists = 1600021,
    kErrPdmRefused = 1600022,
    kErrPdmServer = 1600023,
    kErrFileNotFound = 1020001,
};

// The text of a code: the session's own, the NX codes the plug-in names, or a generic text.
// known is false for a code no table holds.
std::string FailMessage(int code, bool* known = nullptr);

struct CallRecord {
    std::string name;
    std::string args;
    int injected = 0;   // the failure code injected, 0 for none
    bool threw = false; // injected as an NXException
};

struct Injection {
    std::string call;
    int code = kErrGeneric;
    bool exception = false;
    std::string message;
    int nth = 1;   // the use that fails first (1 = the next one)
    int times = 1; // how many uses fail from there; -1 for all
    int uses = 0;
};

struct UndoMark {
    int id = 0;
    std::string name;
    bool visible = true;
    model::Model snapshot;
    // What the undo participants saved, one entry each in the order they were added.
    std::vector<std::shared_ptr<void>> extras;
};

// Session state kept beside the model (assembly constraints, mechatronics records) that an undo mark
// takes along: save answers what restore later puts back.
struct UndoParticipant {
    std::shared_ptr<void> (*save)();
    void (*restore)(const std::shared_ptr<void>& saved);
};
void AddUndoParticipant(UndoParticipant participant);
const std::vector<UndoParticipant>& UndoParticipants();

struct Host {
    // Calls.
    bool logging = false;
    std::vector<CallRecord> log;
    std::vector<Injection> injections;

    // UF_initialize / UF_terminate.
    int initialized = 0;
    int initializeCalls = 0, terminateCalls = 0;
    // UF_sys_exit ended the session.
    bool ended = false;
    // BasePart::LoadFeatureDataForSelection calls.
    int featureDataLoads = 0;

    // Memory handed to callers, to be given back through UF_free.
    std::unordered_map<const void*, size_t> allocations;
    std::vector<std::string> memoryFaults;

    // Variables (undefined is absent, not empty) and customer defaults (the installed ones until
    // the session sets its own).
    std::map<std::string, std::string> variables;
    std::map<std::string, std::string> customerDefaults = InstalledCustomerDefaults();

    // Functions registered for callback reasons, in registration order; ids count from 1.
    struct Callback {
        int reason = 0;
        void (*fn)(int, const void*, void*) = nullptr;
        void* user = nullptr;
        intptr_t id = 0;
    };
    std::vector<Callback> callbacks;
    intptr_t nextCallback = 1;

    // Output.
    bool listingOpen = false;
    std::string listing;
    std::string syslog;
    std::string status, prompt;
    int stoplight = 0;
    int textMode = 0;
    std::string codeset = "UTF-8";
    int applicationModule = 0;
    bool ugmanager = false;
    // Teamcenter's revision rules and the session's current one (UF_UGMGR_*_config_rule).
    std::vector<std::string> configRules{"Latest Working", "Any Status; Working", "Working; Any Status"};
    std::string configRule = "Latest Working";
    bool batch = false;
    bool displaySuppressed = false;
    int regenerations = 0;

    // Part families as the session knows them, outside the model and its undo: one family per
    // template file and one family instance per member, tags that outlive the loaded template
    // (a member whose parts are closed keeps its tag, which UF_FAM_ask_instance_data answers).
    struct Family {
        std::string templatePath; // the template's file (its name while unsaved)
        std::string saveDir;      // where members are made ("": the template's folder)
    };
    struct FamilyInstance {
        model::Tag family = model::kNullTag;
        std::string member;
        int index = -1; // the member's row when last seen
    };
    std::map<model::Tag, Family> families;
    std::map<model::Tag, FamilyInstance> familyInstances;

    // The time a save records (seconds since 1970; 0: the real time) and the user it names
    // ("": the login name).
    int64_t saveClock = 0;
    std::string saveUser;

    // Model and undo.
    model::Model model;
    std::vector<UndoMark> marks;
    int nextMark = 1;
    bool evaluate = true; // shape evaluation through the kernel
};

Host& H();

// Calls every function registered for the reason with the part's tag, in registration order. A
// function may add or remove registrations meanwhile: those made during the run are not called.
void RunCallbacks(int reason, model::Tag part);

// Whether calls are watched (logged or maybe failing): the one test on every call's fast path.
extern bool g_watching;
inline bool Watching() {
    return g_watching;
}
void UpdateWatching();

// A watched call: logs it and answers the injected failure (0 to go on). Exceptions are thrown
// as NXOpen::NXException.
int EnterWatched(const char* name, const std::function<std::string()>& args, bool nxopen);

// Argument text for the log.
struct Span {
    const double* values;
    int count;
};
inline void Put(std::ostringstream& o, const char* s) {
    if (s)
        o << '"' << s << '"';
    else
        o << "NULL";
}
inline void Put(std::ostringstream& o, char* s) {
    Put(o, static_cast<const char*>(s));
}
inline void Put(std::ostringstream& o, const std::string& s) {
    o << '"' << s << '"';
}
inline void Put(std::ostringstream& o, const Span& s) {
    if (!s.values) {
        o << "NULL";
        return;
    }
    o << '[';
    for (int i = 0; i < s.count; ++i)
        o << (i ? "," : "") << s.values[i];
    o << ']';
}
inline void Put(std::ostringstream& o, bool b) {
    o << (b ? "true" : "false");
}
template <class T> void Put(std::ostringstream& o, T* p) {
    o << (p ? "&" : "NULL");
}
template <class T> void Put(std::ostringstream& o, const T& v) {
    o << v;
}
template <class... A> std::string Args(const A&... a) {
    std::ostringstream o;
    o.precision(17);
    int n = 0;
    ((o << (n++ ? ", " : ""), Put(o, a)), ...);
    return o.str();
}

// Memory for callers.
void* Allocate(size_t bytes);
char* AllocateString(const std::string& text);
template <class T> T* AllocateArray(const std::vector<T>& values) {
    if (values.empty()) return nullptr;
    T* p = static_cast<T*>(Allocate(values.size() * sizeof(T)));
    for (size_t i = 0; i < values.size(); ++i)
        p[i] = values[i];
    return p;
}
// False for a pointer the session did not hand out (recorded as a memory fault).
bool Free(const void* p, const char* call);

// Starts a new session: empty model, log, marks, output; what tests set up is cleared too.
void Reset();
// Parts of the session kept elsewhere (the NXOpen objects, the user interface) clear themselves.
void AddResetHook(void (*hook)());

} // namespace nxopen::core

// The first statement of every UF function: watched calls are logged and may fail.
#define NX_ENTER(name, ...)                                                                                  \
    do {                                                                                                     \
        if (::nxopen::core::Watching()) {                                                                    \
            const int nx_code_ = ::nxopen::core::EnterWatched(                                               \
                name, [&] { return ::nxopen::core::Args(__VA_ARGS__); }, false);                             \
            if (nx_code_) return nx_code_;                                                                   \
        }                                                                                                    \
    } while (0)

// For functions that answer a value instead of a code: a failure answers the given value.
#define NX_ENTER_OR(value, name, ...)                                                                        \
    do {                                                                                                     \
        if (::nxopen::core::Watching() &&                                                                    \
            ::nxopen::core::EnterWatched(                                                                    \
                name, [&] { return ::nxopen::core::Args(__VA_ARGS__); }, false))                             \
            return value;                                                                                    \
    } while (0)

// The same for NXOpen members: an injected code is thrown as an NXException.
#define NX_ENTER_CXX(name, ...)                                                                              \
    do {                                                                                                     \
        if (::nxopen::core::Watching())                                                                      \
            ::nxopen::core::EnterWatched(                                                                    \
                name, [&] { return ::nxopen::core::Args(__VA_ARGS__); }, true);                              \
    } while (0)
