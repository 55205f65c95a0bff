// catalog-script [--core MODULE] SCRIPT [ARGS...]: runs a Lua script in a script session over the
// catalog installation that VELTRA names (or a temporary one with the core module MODULE), with the
// arguments as texts in `...`. print writes to standard output; the script's first result is
// printed as "result: <text>". Exit status 0, or 1 with the error on standard error.
#include "libs/TviaCore/loader/mzcomdsp.h"
#include "libs/TviaCore/mzcomengine.h"
#include "libs/TviaCore/mzcomstring.h"
#include "libs/TviaCore/mzcomvariant.h"
#include "libs/TviaCore/mzsync.h"
#include "platform/catalog/api/handle_cells.h"
#include "platform/catalog/script/lua_session.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace script = platform::catalog::script;

namespace {

int Fail(const std::string& message) {
    std::cerr << "catalog-script: " << message << "\n";
    return 1;
}

// A fresh installation with the module as its core, named by VELTRA; it holds a copy of the
// module, so it goes when the program ends (the loaded module stays usable once unlinked).
bool Install(const fs::path& module) {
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
    if (error) return false;
    setenv("VELTRA", pattern, 1);
    setenv("VELTRA_NOSTARTENV", "1", 1);
    return true;
}

std::string Utf8(const std::u16string& s) {
    return mzComStringC(s.c_str(), static_cast<int32_t>(s.size())).toUtf8();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "--core") {
        if (!Install(args[1])) return Fail("cannot install the core module " + args[1]);
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) return Fail("usage: catalog-script [--core MODULE] SCRIPT [ARGS...]");
    if (!std::getenv("VELTRA")) return Fail("VELTRA names no catalog installation");
    std::ifstream in(args[0], std::ios::binary);
    if (!in) return Fail("cannot read " + args[0]);
    std::stringstream text;
    text << in.rdbuf();

    if (mzComEngineStartup() != mzStatusOk || !getStringService())
        return Fail("the catalog engine did not start");
    script::Services services;
    services.strings = getStringService();
    services.variants = getVariantService();
    services.arrays = getVariantArrayService();
    services.createObject = [](std::u16string_view name, mzComPtrT<mzIUnknown>& out) {
        const mzIDispatchC object = mzIDispatchC::create(Utf8(std::u16string(name)).c_str());
        out = object.get();
        return out ? mzStatusOk : mzStatusFailed;
    };
    services.getObject = [](std::u16string_view name, mzComPtrT<mzIUnknown>& out) {
        const mzIDispatchC object = mzIDispatchC::getRunningObject(Utf8(std::u16string(name)).c_str(), 0);
        out = object.get();
        return out ? mzStatusOk : mzStatusFailed;
    };
    services.currentThread = [] { return static_cast<uint64_t>(mzCurrentThreadId()); };
    services.print = [](std::string_view line) { std::cout << line << "\n"; };

    int status = 0;
    {
        script::Session session(services);
        std::vector<mzComVariantC> values;
        for (size_t i = 1; i < args.size(); ++i)
            values.emplace_back(mzComStringC::fromUtf8(args[i].c_str()));
        std::vector<mzVariantHandle> handles;
        for (const auto& v : values)
            handles.push_back(v.handle());
        mzVariantHandle result = nullptr;
        mzComPtrT<mzIException> exception;
        const std::string chunk = fs::path(args[0]).filename().string();
        if (session.run(text.str(), chunk, handles, &result, exception) != mzStatusOk) {
            mzComStringC category;
            mzComStringC message;
            if (exception) {
                exception->getCategory(category);
                exception->getMessage(message);
            }
            status = Fail(category.toUtf8() + ": " + message.toUtf8());
        } else {
            mzComVariantC value;
            getVariantService()->assign(value.handle(), result);
            if (!value.isEmpty()) std::cout << "result: " << value.asString().toUtf8() << "\n";
        }
        if (result) getVariantService()->releaseValue(&result);
    }
    mzComEngineShutdown();
    return status;
}
