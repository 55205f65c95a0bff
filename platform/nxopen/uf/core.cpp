// The UF session core: initialisation, fail texts, memory, the system log, variables and
// customer defaults, modes.
#include "platform/nxopen/core/host.h"
#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_part.h"

#include <cstring>

using nxopen::core::H;

extern "C" {

// Implements the session-level calls over the host record returned by H(), which holds the
// initialisation count, the log, the variables, the defaults, the callback list and the mode
// values. A typical call announces itself through NX_ENTER, checks its output pointers, then reads
// or changes that record and returns 0 or an error code. Strings made by AllocateString and blocks
// from UF_allocate_memory come from the core allocator, and UF_free and UF_free_string_array hand
// them back to it.
int UF_initialize(void) {
    NX_ENTER("UF_initialize");
    auto& h = H();
    ++h.initializeCalls;
    ++h.initialized;
    return 0;
}

int UF_terminate(void) {
    NX_ENTER("UF_terminate");
    auto& h = H();
    ++h.terminateCalls;
    // The count stops at zero: after one initialise and two terminates, initialized is 0 while
    // terminateCalls is 2.
    if (h.initialized > 0) --h.initialized;
    return 0;
}

void UF_sys_exit(void) {
    // An injected failure leaves the session running.
    NX_ENTER_OR(, "UF_sys_exit");
    // Parts are closed while the session still counts as running; ended is set afterwards,
    // whatever the close returns.
    UF_PART_close_all();
    H().ended = true;
}

logical UF_is_initialized(void) {
    return H().initialized > 0;
}

int UF_get_fail_message(int fail_code, char message[133]) {
    if (!message) return nxopen::core::kErrBadArgument;
    bool known = false;
    const std::string text = nxopen::core::FailMessage(fail_code, &known);
    // strncpy writes no terminator when the text fills all 132 places, so the last of the 133
    // bytes is set by hand. A 200-character text keeps its first 132.
    std::strncpy(message, text.c_str(), 132);
    message[132] = 0;
    return known ? 0 : 1;
}

int UF_get_translated_fail_message(int fail_code, char** message) {
    if (!message) return nxopen::core::kErrBadArgument;
    bool known = false;
    std::string text = nxopen::core::FailMessage(fail_code, &known);
    if (text.size() > 132) text.resize(132);
    *message = nxopen::core::AllocateString(text);
    // An unknown code returns 1, but the caller still receives an allocated string and has to
    // release it.
    return known ? 0 : 1;
}

void* UF_allocate_memory(unsigned int nbytes, int* status) {
    if (status) *status = 0;
    if (nxopen::core::Watching()) {
        // The entry hook runs only while calls are watched. A non-zero code from it goes to
        // status, if given, and the caller gets null.
        const int code = nxopen::core::EnterWatched(
            "UF_allocate_memory", [&] { return nxopen::core::Args(nbytes); }, false);
        if (code) {
            if (status) *status = code;
            return nullptr;
        }
    }
    return nxopen::core::Allocate(nbytes);
}

void UF_free(void* data) {
    nxopen::core::Free(data, "UF_free");
}

void UF_free_string_array(int n_strings, char** string_array) {
    if (!string_array) return;
    // The strings go before the array that holds their pointers; the other order would read those
    // pointers from released memory.
    for (int i = 0; i < n_strings; ++i)
        nxopen::core::Free(string_array[i], "UF_free_string_array");
    nxopen::core::Free(string_array, "UF_free_string_array");
}

int UF_print_syslog(const char* message, logical flush) {
    NX_ENTER("UF_print_syslog", message, flush);
    if (message) H().syslog += message;
    return 0;
}

int UF_translate_variable(const char* variable, char** translation) {
    NX_ENTER("UF_translate_variable", variable);
    if (!translation) return nxopen::core::kErrBadArgument;
    // A variable that is not found gives a null translation and still returns 0. A found one gives
    // a pointer into the stored string, not a copy, so it must not go to UF_free and lasts only
    // while that entry is unchanged.
    auto& vars = H().variables;
    auto it = vars.find(variable ? variable : "");
    *translation = it == vars.end() ? nullptr : it->second.data();
    return 0;
}

int UF_get_customer_default(const char* name, int module, char** value) {
    NX_ENTER("UF_get_customer_default", name, module);
    if (!name || !value) return nxopen::core::kErrBadArgument;
    auto& defaults = H().customerDefaults;
    // Unlike UF_translate_variable, a hit is copied into a new string that the caller releases.
    auto it = defaults.find(name);
    *value = it == defaults.end() ? nullptr : nxopen::core::AllocateString(it->second);
    return 0;
}

int UF_add_callback_function(int reason, UF_callback_fn_t fn, void* user_data, void** function_id) {
    NX_ENTER("UF_add_callback_function", reason, user_data);
    if (!fn || !function_id) return nxopen::core::kErrBadArgument;
    auto& h = H();
    // The id is a counter value dressed as a pointer and must not be dereferenced. Registering the
    // same function twice gives two ids, so each registration can be removed separately.
    const intptr_t id = h.nextCallback++;
    h.callbacks.push_back({reason, fn, user_data, id});
    *function_id = reinterpret_cast<void*>(id);
    return 0;
}

int UF_remove_callback_function(void* function_id) {
    NX_ENTER("UF_remove_callback_function", reinterpret_cast<intptr_t>(function_id));
    auto& callbacks = H().callbacks;
    for (auto it = callbacks.begin(); it != callbacks.end(); ++it)
        if (it->id == reinterpret_cast<intptr_t>(function_id)) {
            // The return must follow at once, because erase invalidates the iterator that the loop
            // would advance.
            callbacks.erase(it);
            return 0;
        }
    return nxopen::core::kErrNotFound;
}

int UF_is_ugmanager_active(logical* is_active) {
    NX_ENTER("UF_is_ugmanager_active");
    if (!is_active) return nxopen::core::kErrBadArgument;
    *is_active = H().ugmanager;
    return 0;
}

int UF_ask_application_module(int* module_id) {
    NX_ENTER("UF_ask_application_module");
    if (!module_id) return nxopen::core::kErrBadArgument;
    *module_id = H().applicationModule;
    return 0;
}

int UF_ask_codeset(int* codeset) {
    NX_ENTER("UF_ask_codeset");
    if (!codeset) return nxopen::core::kErrBadArgument;
    *codeset = 1; // UTF-8
    return 0;
}

int UF_TEXT_set_text_mode(int mode) {
    NX_ENTER("UF_TEXT_set_text_mode", mode);
    H().textMode = mode;
    return 0;
}

int UF_TEXT_ask_text_mode(int* mode) {
    NX_ENTER("UF_TEXT_ask_text_mode");
    if (!mode) return nxopen::core::kErrBadArgument;
    *mode = H().textMode;
    return 0;
}

} // extern "C"
