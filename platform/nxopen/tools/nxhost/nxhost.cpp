// nxhost: plays NX for a user-function library. It reads the menu files of its menu folder,
// loads the library and runs its ufsta, then works through the commands in the order given, and
// at the end calls the library's ufusr_cleanup and prints the listing window and system log. A
// session that UF_sys_exit ended runs no further command: nxhost closes it as above and exits with
// the status it had. User exits answer no error code: a library whose ufsta writes to the listing
// window and binds no menu action failed to start. nxhost copies that text to stderr, still runs
// the commands (NX goes on without it) and exits with 1.
//
//   nxhost [--pdm SOCKET] [--menus FOLDER] [--variable NAME=VALUE]... [--default NAME=VALUE]...
//          [--library LIB.so] [COMMAND]...
// With --gui (and by default when a display is set, a person is at the terminal and no command
// of the batch is given) the commands run first and then the host shows its windows until the
// person closes it (desktop.h).
// Commands: --new FILE | --open FILE | --save | --save-as FILE | --press BUTTON | --ufusr PARAM |
//           --context CONTEXT | --buttons | --dump | --module N
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/model/partfile.h"
#include "platform/nxopen/nxopen/menubar.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/tools/nxhost/desktop.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/ui/menubar.h"
#include "platform/usage/usage.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using UserExit = void (*)(char*, int*, int);
using Cleanup = void (*)();

struct Library {
    void* handle = nullptr;
    std::string path;
};

constexpr wq5usage::Usage
    kUsage("nxhost",
           "usage: nxhost [--gui] [--pdm SOCKET] [--menus FOLDER] [--variable NAME=VALUE]... [--default "
           "NAME=VALUE]...\n"
           "              [--library LIB.so] [--new FILE | --open FILE | --save | --save-as FILE |\n"
           "               --press BUTTON | --ufusr PARAM | --context CONTEXT | --buttons | --dump |\n"
           "               --module N]...\n"
           "Plays NX for user-function libraries: reads the menu files of the menu folder, loads each\n"
           "library and runs its ufsta, then works through the commands in the order given; at the end it\n"
           "calls ufusr_cleanup and prints the listing window and the system log.\n"
           "  --gui  after the commands, show the host's windows until they are closed (the default on a\n"
           "         display, from a terminal, without --press, --ufusr, --dump, --buttons, --context,\n"
           "         --save or --save-as)\n");

// The options that take a value, and those that take none.
bool TakesValue(const std::string& a) {
    for (const char* o : {"--pdm", "--menus", "--variable", "--default", "--module", "--library", "--new",
                          "--open", "--save-as", "--press", "--ufusr", "--context"})
        if (a == o) return true;
    return false;
}
bool IsFlag(const std::string& a) {
    return a == "--save" || a == "--buttons" || a == "--dump" || a == "--gui";
}

// The whole text as a decimal int.
bool ModuleNumber(const std::string& text, int* module) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || errno != 0 || n < INT_MIN || n > INT_MAX) return false;
    *module = static_cast<int>(n);
    return true;
}

bool Split(const std::string& s, std::string* name, std::string* value) {
    const size_t eq = s.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    *name = s.substr(0, eq);
    *value = s.substr(eq + 1);
    return true;
}

void UserExitCall(const Library& lib, const char* symbol, const std::string& param) {
    auto fn = reinterpret_cast<UserExit>(dlsym(lib.handle, symbol));
    if (!fn) {
        std::fprintf(stderr, "nxhost: %s has no %s\n", lib.path.c_str(), symbol);
        return;
    }
    std::vector<char> text(param.begin(), param.end());
    text.push_back(0);
    int rc = 0;
    fn(text.data(), &rc, static_cast<int>(param.size()));
}

} // namespace

int main(int argc, char** argv) {
    if (kUsage.Asked(argc, argv)) return kUsage.Help();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return kUsage.Wrong("nothing to do: give a library or a command");
    // The whole line is checked before the first command runs.
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name, v;
        if (IsFlag(args[i])) continue;
        if (!TakesValue(args[i])) return kUsage.Unknown(args[i]);
        if (i + 1 >= args.size()) return kUsage.NeedsValue(args[i]);
        if ((args[i] == "--variable" || args[i] == "--default") && !Split(args[i + 1], &name, &v))
            return kUsage.Wrong(args[i] + " wants NAME=VALUE, not " + args[i + 1]);
        if (int module = 0; args[i] == "--module" && !ModuleNumber(args[i + 1], &module))
            return kUsage.Wrong("--module " + args[i + 1] + ": not a module number");
        ++i;
    }
    std::vector<Library> libraries;
    int status = 0;
    // Batch commands that print or change files: a run with any of them is a script's.
    bool gui = false, batch = false;
    for (const std::string& a : args) {
        gui = gui || a == "--gui";
        batch = batch || a == "--press" || a == "--ufusr" || a == "--dump" || a == "--buttons" ||
                a == "--context" || a == "--save" || a == "--save-as" || a == "--help" || a == "-h";
    }
    const char* display = std::getenv("DISPLAY");
    if (!gui && !batch && display && *display && isatty(0) && isatty(1)) gui = true;
    for (size_t i = 0; i < args.size(); ++i) {
        if (nxopen::test::SessionEnded()) {
            std::fprintf(stderr, "nxhost: NX was ended (UF_sys_exit); the commands from %s on were not run\n",
                         args[i].c_str());
            break;
        }
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        const std::string value = hasValue ? args[i + 1] : "";
        std::string name, v;
        if (a == "--gui") {
            continue;
        } else if (a == "--pdm" && hasValue) {
            // Under Teamcenter: the session's UF_UGMGR calls go to the server on the socket.
            std::string error;
            if (!nxopen::test::ConnectPdm(value, &error)) {
                std::fprintf(stderr, "nxhost: --pdm %s: %s\n", value.c_str(), error.c_str());
                return 1;
            }
            ++i;
        } else if (a == "--menus" && hasValue) {
            // A folder not there yet is no error (a plug-in may write its menu files there), but the
            // user is told that no menus came from it.
            std::error_code error;
            if (!std::filesystem::is_directory(value, error))
                std::fprintf(stderr, "nxhost: --menus %s: no such folder, no menus loaded from it\n",
                             value.c_str());
            nxopen::ui::LoadMenuFolder(value);
            for (const std::string& e : nxopen::ui::Bar().errors)
                std::fprintf(stderr, "nxhost: %s\n", e.c_str());
            ++i;
        } else if (a == "--variable" && hasValue && Split(value, &name, &v)) {
            nxopen::test::SetVariable(name, v);
            ++i;
        } else if (a == "--default" && hasValue && Split(value, &name, &v)) {
            nxopen::test::SetCustomerDefault(name, v);
            ++i;
        } else if (a == "--module" && hasValue) {
            int module = 0;
            ModuleNumber(value, &module);
            nxopen::test::SetApplicationModule(module);
            ++i;
        } else if (a == "--library" && hasValue) {
            Library lib;
            lib.path = value;
            lib.handle = dlopen(value.c_str(), RTLD_NOW | RTLD_GLOBAL);
            if (!lib.handle) {
                std::fprintf(stderr, "nxhost: %s\n", dlerror());
                return 1;
            }
            libraries.push_back(lib);
            // A start-up that fails says why in the listing window and stops before it binds its
            // menu actions (one that succeeds may say something too, and binds them).
            const size_t listed = nxopen::test::Listing().size();
            const size_t actions = nxopen::ui::Bar().actions.size();
            UserExitCall(lib, "ufsta", "");
            const std::string said =
                nxopen::test::Listing().substr(std::min(listed, nxopen::test::Listing().size()));
            if (!said.empty() && nxopen::ui::Bar().actions.size() == actions) {
                std::fprintf(stderr, "nxhost: %s: its start-up failed:\n%s%s", value.c_str(), said.c_str(),
                             said.back() == '\n' ? "" : "\n");
                status = 1;
            }
            ++i;
        } else if (a == "--new" && hasValue) {
            tag_t part;
            if (int rc = UF_PART_new(value.c_str(), UF_PART_METRIC, &part)) {
                std::fprintf(stderr, "nxhost: --new %s: %s\n", value.c_str(),
                             nxopen::core::FailMessage(rc).c_str());
                status = 1;
            }
            ++i;
        } else if (a == "--open" && hasValue) {
            tag_t part;
            UF_PART_load_status_t load;
            if (int rc = UF_PART_open(value.c_str(), &part, &load)) {
                std::fprintf(stderr, "nxhost: --open %s: %s\n", value.c_str(),
                             nxopen::core::FailMessage(rc).c_str());
                status = 1;
            }
            for (int k = 0; k < load.n_parts; ++k)
                std::fprintf(stderr, "nxhost: %s: %s\n", load.file_names[k],
                             nxopen::core::FailMessage(load.statuses[k]).c_str());
            UF_PART_free_load_status(&load);
            ++i;
        } else if (a == "--save") {
            if (int rc = UF_PART_save()) {
                std::fprintf(stderr, "nxhost: --save: %s\n", nxopen::core::FailMessage(rc).c_str());
                status = 1;
            }
        } else if (a == "--save-as" && hasValue) {
            if (int rc = UF_PART_save_as(value.c_str())) {
                std::fprintf(stderr, "nxhost: --save-as %s: %s\n", value.c_str(),
                             nxopen::core::FailMessage(rc).c_str());
                status = 1;
            }
            ++i;
        } else if (a == "--press" && hasValue) {
            const int rc = nxopen::ui::Press(value);
            if (rc < 0) {
                std::fprintf(stderr, "nxhost: --press %s: no such button, or it has no action\n",
                             value.c_str());
                status = 1;
            } else {
                std::printf("pressed %s: %d\n", value.c_str(), rc);
                // The entry told NX it failed; what it showed is in the listing window.
                if (rc == NXOpen::MenuBar::MenuBarManager::CallbackStatusError) {
                    std::fprintf(stderr, "nxhost: --press %s: the entry failed\n", value.c_str());
                    status = 1;
                }
            }
            ++i;
        } else if (a == "--ufusr" && hasValue) {
            for (const Library& lib : libraries)
                UserExitCall(lib, "ufusr", value);
            ++i;
        } else if (a == "--context" && hasValue) {
            const NXOpen::MenuBar::ContextMenu menu = nxopen::ui::BuildContextMenu(value, {"Properties"});
            for (const std::string& e : menu.entries_)
                std::printf("context: %s\n", e.empty() ? "----" : e.c_str());
            ++i;
        } else if (a == "--buttons") {
            for (const nxopen::ui::Button& b : nxopen::ui::Bar().buttons)
                std::printf("button %s \"%s\"%s\n", b.script.name.c_str(), b.script.label.c_str(),
                            b.script.actions.empty() ? "" : (" -> " + b.script.actions.front()).c_str());
        } else if (a == "--dump") {
            std::fputs(nxopen::test::Dump(nxopen::model::M().display).c_str(), stdout);
        }
    }
    if (gui && !nxopen::test::SessionEnded() && nxhost::RunDesktop() != 0) status = 1;
    for (auto it = libraries.rbegin(); it != libraries.rend(); ++it)
        if (auto cleanup = reinterpret_cast<Cleanup>(dlsym(it->handle, "ufusr_cleanup"))) cleanup();
    if (!nxopen::test::Listing().empty())
        std::printf("--- listing window ---\n%s", nxopen::test::Listing().c_str());
    if (!nxopen::test::Syslog().empty())
        std::printf("\n--- system log ---\n%s\n", nxopen::test::Syslog().c_str());
    // The libraries stay loaded to the end: NX unloads user functions at termination.
    nxopen::test::Reset();
    return status;
}
