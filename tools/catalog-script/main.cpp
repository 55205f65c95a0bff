// catalog-script [--core MODULE [--metatree MODULE]] [--host [--thread]] SCRIPT [ARGS...]: runs a Lua
// script in a script session over the catalog installation that VELTRA names (or a temporary one
// with the core module and the meta-tree module given, or else the one that `make demo` prepares in
// the build folder, "catalog" two folders above the program), with the arguments as texts in `...`. print
// writes to standard output; the script's first result is printed as "result: <text>". Exit status 0, or 1
// with the error on standard error.
// --host runs it in a CAD host session with the NX plug-in started over the setup folder that
// VELTRA_SETUP names, so that GetObject("iface.rivu") gives the plug-in's scripting root. With
// --thread the script runs on a second thread and "iface.rivu" is the plug-in's thread adapter,
// as the catalog framework reaches the CAD instance from its own threads.
#include "platform/catalog/script/lua_session.h"
#include "platform/usage/usage.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "tools/catalog-script/host_session.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace script = platform::catalog::script;

namespace {

constexpr wq5usage::Usage
    kUsage("catalog-script",
           "usage: catalog-script [--core MODULE [--metatree MODULE]] [--host [--thread]] SCRIPT [ARGS...]\n"
           "Runs a Lua script in a script session over the catalog installation that VELTRA names (or a\n"
           "temporary one with the core module and the meta-tree module given, or else the one that\n"
           "make demo prepares in the build folder, build/<preset>/catalog), with ARGS as texts in\n"
           "`...`; print writes to standard output and the script's first result is printed as\n"
           "\"result: <text>\". --host runs it in a CAD host session with the NX plug-in started over\n"
           "the setup folder that VELTRA_SETUP names; --thread runs it on a second thread.\n");

int Fail(const std::string& message) {
    std::cerr << "catalog-script: " << message << "\n";
    return 1;
}

// A fresh installation with the module as its core, named by VELTRA; it holds a copy of the
// module, so it goes when the program ends (the loaded module stays usable once unlinked). The
// meta-tree module, when given, is installed beside it: catalog model files are its trees.
bool Install(const fs::path& module, const std::string& metatree) {
    static char pattern[] = "/tmp/catalog-script-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(pattern, ignored);
    });
    const fs::path bin = fs::path(pattern) / "bin" / "x86" / "64";
    std::error_code error;
    fs::create_directories(bin, error);
    fs::copy_file(module, bin / "TviaCore.dll", error);
    if (!error && !metatree.empty()) fs::copy_file(metatree, bin / "TviaMetaApi.dll", error);
    if (error) return false;
    setenv("VELTRA", pattern, 1);
    setenv("VELTRA_NOSTARTENV", "1", 1);
    // The plug-in writes its menu files into the user's folder.
    if (!std::getenv("VELTRA_USER")) setenv("VELTRA_USER", pattern, 1);
    return true;
}

// The installation the demo prepares in the build folder (tools/demo.sh), two folders above the
// program, with its setup and user folders; VELTRA and the other variables, when set, win.
void UseBuildInstallation() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return;
    const fs::path root = program.parent_path().parent_path().parent_path() / "catalog";
    if (!fs::is_regular_file(root / "bin" / "x86" / "64" / "TviaCore.dll", error)) return;
    setenv("VELTRA", root.c_str(), 0);
    setenv("VELTRA_NOSTARTENV", "1", 0);
    setenv("VELTRA_SETUP", (root / "setup").c_str(), 0);
    setenv("VELTRA_USER", (root / "user").c_str(), 0);
}

// Runs the script on the calling thread; the exit status.
int Run(const script::Services& services, const std::string& text, const std::string& chunk,
        const std::vector<std::string>& arguments) {
    std::optional<std::string> result;
    const std::string error = catalogscript::RunScript(services, text, chunk, arguments, result);
    std::cout.flush();
    if (!error.empty()) return Fail(error);
    if (result) std::cout << "result: " << *result << "\n";
    std::cout.flush();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool host = false, thread = false;
    std::string core, metatree;
    // The options come before the script; what follows it is the script's.
    while (!args.empty() && wq5usage::IsOptionLike(args[0])) {
        if (wq5usage::IsHelp(args[0])) return kUsage.Help();
        if (args[0] == "--core" || args[0] == "--metatree") {
            if (args.size() < 2) return kUsage.NeedsValue(args[0]);
            (args[0] == "--core" ? core : metatree) = args[1];
            args.erase(args.begin(), args.begin() + 2);
        } else if (args[0] == "--host") {
            host = true;
            args.erase(args.begin());
        } else if (args[0] == "--thread") {
            thread = true;
            args.erase(args.begin());
        } else {
            return kUsage.Unknown(args[0]);
        }
    }
    if (args.empty()) return kUsage.Wrong("a script is needed");
    if (!metatree.empty() && core.empty()) return kUsage.Wrong("--metatree needs --core");
    if (thread && !host) return kUsage.Wrong("--thread needs --host");
    if (!core.empty() && !Install(core, metatree)) return Fail("cannot install the core module " + core);
    if (core.empty() && !std::getenv("VELTRA")) UseBuildInstallation();
    if (!std::getenv("VELTRA"))
        return Fail(
            "VELTRA names no catalog installation, and the build folder holds none (make demo prepares it)");
    std::ifstream in(args[0], std::ios::binary);
    if (!in) return Fail("cannot read " + args[0]);
    std::stringstream text;
    text << in.rdbuf();

    // The host session starts the engine as the plug-in's connection does; a plain session starts
    // it itself.
    std::unique_ptr<catalogscript::HostSession> session;
    if (host) {
        session = std::make_unique<catalogscript::HostSession>();
        if (!session->started()) return Fail(session->error());
        if (thread && !session->canServeOtherThreads())
            return Fail("the installation's core module cannot carry calls between threads");
    } else if (mzComEngineStartup() != mzStatusOk) {
        return Fail("the catalog engine did not start");
    }
    if (!getStringService()) return Fail("the catalog engine did not start");
    int status = 0;
    {
        const script::Services services =
            catalogscript::ScriptServices([](std::string_view line) { std::cout << line << "\n"; },
                                          thread ? session->adapter() : mzComPtrT<mzIDispatch>());
        const std::string chunk = fs::path(args[0]).filename().string();
        const std::vector<std::string> arguments(args.begin() + 1, args.end());
        if (thread)
            session->runOnSecondThread([&] { status = Run(services, text.str(), chunk, arguments); });
        else
            status = Run(services, text.str(), chunk, arguments);
    }
    if (session)
        session.reset();
    else
        mzComEngineShutdown();
    return status;
}
