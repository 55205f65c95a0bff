/*
 * Holds the process-wide session state and the services around it: call logging with injected
 * failures, tracked memory, callbacks and reset. API entry macros test g_watching and call
 * EnterWatched only when it is set, so UpdateWatching must run after logging or the injection list
 * changes. Memory from Allocate is recorded in the Host, which lets Free reject unknown pointers
 * and Reset release what is left. Undo participants and reset hooks live outside the Host and so
 * survive a Reset.
 */
#include "platform/nxopen/core/host.h"

#include "platform/nxopen/nxopen/base.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace nxopen::core {

bool g_watching = false;

Host& H() {
    static Host* host = new Host; // lives as long as the process: plug-ins may call in at exit
    return *host;
}

void UpdateWatching() {
    const Host& h = H();
    g_watching = h.logging || !h.injections.empty();
}

std::string FailMessage(int code, bool* known) {
    struct Text {
        int code;
        const char* text;
    };
    static constexpr Text kTexts[] = {
        {0, "No error"},
        {kErrGeneric, "The operation failed"},
        {kErrNotInitialized, "The NX Open API is not initialized"},
        {kErrInvalidTag, "The tag does not name an object"},
        {kErrDeleted, "The object has been deleted"},
        {kErrWrongType, "The object is not of the type the function needs"},
        {kErrBadArgument, "An argument is missing or out of range"},
        {kErrNotFound, "No object of that name was found"},
        {kErrNoWorkPart, "There is no work part"},
        {kErrKernel, "The geometry could not be built"},
        {kErrFileRefused, "The part file is damaged or not a part file"},
        {kErrFileWrite, "The file could not be written"},
        {kErrNameInUse, "The name is already in use"},
        {kErrNoMark, "The undo mark does not exist"},
        {kErrNotLoaded, "The part is not loaded"},
        {kErrExpression, "The expression is invalid"},
        {kErrCancelled, "The dialog was cancelled"},
        {kErrNoDialog, "No dialog is open"},
        {kErrNotEvaluated, "Shape evaluation is off"},
        {kErrPdmNotConnected, "The session is not connected to a Teamcenter server"},
        {kErrPdmBadName, "Invalid encoded part file name"},
        {kErrPdmNotFound, "The database object does not exist"},
        {kErrPdmExists, "The database object already exists"},
        {kErrPdmRefused, "The Teamcenter server refused the request"},
        {kErrPdmServer, "The Teamcenter server failed"},
        {kErrFileNotFound, "File not found"},
        // Codes the plug-in names; their meaning is NX's.
        {512006, "The attribute is locked"},
        {512044, "The attribute title is not valid"},
        {650030, "The object is already a member of the reference set"},
        {670028, "The hole could not be created"},
        {674983, "The feature is already a member of the group"},
    };
    for (const Text& t : kTexts)
        if (t.code == code) {
            if (known) *known = true;
            return t.text;
        }
    // known may be null; an unknown code still gets a usable text with its number.
    if (known) *known = false;
    return "Unknown error code " + std::to_string(code);
}

int EnterWatched(const char* name, const std::function<std::string()>& args, bool nxopen) {
    Host& h = H();
    CallRecord* record = nullptr;
    if (h.logging) {
        // args is called only when a record is written, so unlogged calls do not pay for
        // formatting.
        h.log.push_back({name, args()});
        record = &h.log.back();
    }
    for (size_t i = 0; i < h.injections.size(); ++i) {
        Injection& inj = h.injections[i];
        if (inj.call != name) continue;
        // Uses are counted per injection. One that strikes ends the loop, so later entries for the
        // same call do not count that use.
        ++inj.uses;
        if (inj.uses < inj.nth) continue;
        // Code, exception flag and message are copied out first, because the erase below
        // invalidates inj.
        const int code = inj.code;
        const bool exception = inj.exception || nxopen;
        const std::string message = inj.message.empty() ? FailMessage(code) : inj.message;
        // With nth = 2 and times = 1, the first use is skipped; the second gives 2 - 2 + 1 = 1, so
        // the injection fires and is removed. A negative times keeps it for good.
        if (inj.times > 0 && inj.uses - inj.nth + 1 >= inj.times) {
            h.injections.erase(h.injections.begin() + static_cast<std::ptrdiff_t>(i));
            UpdateWatching();
        }
        if (record) {
            record->injected = code;
            record->threw = exception;
        } else {
            // An injected failure is always logged, so that a test can see where it struck.
            h.log.push_back({name, args(), code, exception});
        }
        if (exception) throw NXOpen::NXException(code, message);
        return code;
    }
    return 0;
}

void* Allocate(size_t bytes) {
    // Zero-filled, and at least one byte so that an empty request also gets a pointer of its own
    // to record.
    void* p = std::calloc(1, bytes ? bytes : 1);
    if (!p) throw std::bad_alloc();
    H().allocations[p] = bytes;
    return p;
}

char* AllocateString(const std::string& text) {
    char* p = static_cast<char*>(Allocate(text.size() + 1));
    std::memcpy(p, text.c_str(), text.size() + 1);
    return p;
}

bool Free(const void* p, const char* call) {
    if (!p) return true;
    Host& h = H();
    auto it = h.allocations.find(p);
    // An unknown pointer is recorded but not passed to std::free, which would be undefined
    // behaviour.
    if (it == h.allocations.end()) {
        h.memoryFaults.push_back(std::string(call) +
                                 ": a pointer the session did not hand out, or freed twice");
        return false;
    }
    h.allocations.erase(it);
    std::free(const_cast<void*>(p));
    return true;
}

namespace {
std::vector<void (*)()>& Hooks() {
    static auto* hooks = new std::vector<void (*)()>;
    return *hooks;
}
// Never destroyed: participants register from static initialisers of other units.
std::vector<UndoParticipant>& Participants() {
    static auto* participants = new std::vector<UndoParticipant>;
    return *participants;
}
} // namespace

void AddUndoParticipant(UndoParticipant participant) {
    Participants().push_back(participant);
}

const std::vector<UndoParticipant>& UndoParticipants() {
    return Participants();
}

void AddResetHook(void (*hook)()) {
    Hooks().push_back(hook);
}

void RunCallbacks(int reason, model::Tag part) {
    // A copy, since a called function may change the list and invalidate iterators into it.
    const std::vector<Host::Callback> registered = H().callbacks;
    for (const Host::Callback& c : registered) {
        if (c.reason != reason || !c.fn) continue;
        // Only while still registered: an earlier function may have removed it.
        const auto& now = H().callbacks;
        if (std::none_of(now.begin(), now.end(), [&](const Host::Callback& n) { return n.id == c.id; }))
            continue;
        const model::Tag tag = part;
        // The function gets the address of a local tag, valid only during the call.
        c.fn(reason, &tag, c.user);
    }
}

void Reset() {
    Host& h = H();
    // Must come before the Host is replaced, as its map holds the only record of these blocks.
    // Pointers still held by callers become invalid.
    for (auto& [p, size] : h.allocations)
        std::free(const_cast<void*>(p));
    h = Host();
    // The counter is reached through a static function, not through h.model, so it is set back
    // separately.
    model::Model::Counter() = model::Model::kFirstTag;
    // Hooks run after the replacement and so see the new, empty Host.
    for (auto hook : Hooks())
        hook();
    // Last, so that the flag reflects the cleared Host and whatever the hooks changed in it.
    UpdateWatching();
}

} // namespace nxopen::core
