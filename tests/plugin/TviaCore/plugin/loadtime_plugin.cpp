// A plug-in whose static initialisers do what the NX plug-in's do: copy the installation variables
// from NX first, then link the resource and translator objects of two translation domains, a proxy
// class registration and the framework connection's objects, so that a test sees them at the
// engine start.
#include "plugin/TviaCore/loader/proxy_factory.h"
#include "plugin/TviaCore/loader/static_registrations.h"
#include "plugin/TviaCore/module_registry.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/startup_loader.h"
#include "plugin/TviaCore/trace.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Before every other static initialiser of the plug-in.
struct ImportInstallation {
    ImportInstallation() { importInstallationVariables(); }
} g_import __attribute__((init_priority(101)));

// --- Translation catalogues in the layout of Qt's resource compiler.
const char* const kLanguages[] = {"cz", "de", "en", "es", "fr", "it", "ja",
                                  "ko", "pl", "pt", "ru", "tr", "zh", "zh_CHT"};

void Put16(std::vector<unsigned char>& out, uint16_t v) {
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}
void Put32(std::vector<unsigned char>& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v >> 16));
    Put16(out, static_cast<uint16_t>(v));
}
uint32_t QtHash(const std::string& name) {
    uint32_t h = 0;
    for (unsigned char c : name) {
        h = (h << 4) + c;
        h ^= (h & 0xf0000000u) >> 23;
        h &= 0x0fffffffu;
    }
    return h;
}

// The folder "translations" with one catalogue per language.
struct Catalogues {
    std::vector<unsigned char> tree, names, payload;
    mzComResourceRecordS record{};

    explicit Catalogues(const std::string& domain) {
        auto addName = [&](const std::string& name) {
            const auto at = static_cast<uint32_t>(names.size());
            Put16(names, static_cast<uint16_t>(name.size()));
            Put32(names, QtHash(name));
            for (unsigned char c : name)
                Put16(names, c);
            return at;
        };
        std::vector<std::pair<uint32_t, std::string>> files;
        for (const char* language : kLanguages) {
            const std::string file = domain + "_" + language + ".qm";
            files.emplace_back(QtHash(file), file);
        }
        std::sort(files.begin(), files.end());
        // Root, then the folder, then its files (children ordered by name hash).
        Put32(tree, 0), Put16(tree, 2), Put32(tree, 1), Put32(tree, 2);
        Put32(tree, addName("translations")), Put16(tree, 2),
            Put32(tree, static_cast<uint32_t>(files.size())), Put32(tree, 2);
        static const unsigned char kQmMagic[16] = {0x3C, 0xB8, 0x64, 0x18, 0xCA, 0xEF, 0x9C, 0x95,
                                                   0xCD, 0x21, 0x1C, 0xBF, 0x60, 0xA1, 0xBD, 0xDD};
        for (const auto& [hash, file] : files) {
            Put32(tree, addName(file)), Put16(tree, 0), Put16(tree, 0), Put16(tree, 1);
            Put32(tree, static_cast<uint32_t>(payload.size()));
            Put32(payload, sizeof kQmMagic);
            payload.insert(payload.end(), kQmMagic, kQmMagic + sizeof kQmMagic);
        }
        record = {tree.data(), names.data(), payload.data(), nullptr};
    }
};

std::string OwnDomain() {
    std::string name;
    for (char16_t c : ownModuleName())
        name += static_cast<char>(c);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// A proxy class of the plug-in.
class loadTimeProxyC : public proxyObjectC {
public:
    static const proxyTypeDescriptorC* staticTypeInfo() {
        static const proxyTypeDescriptorC* const bases[] = {proxyObjectC::staticTypeInfo(), nullptr};
        static const proxyTypeDescriptorC d{
            "loadTimeProxyC", &proxyCastT<loadTimeProxyC>, bases, nullptr, nullptr, 0, nullptr};
        return &d;
    }
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
};

// Reports at start what the proxy registry holds by then.
struct StartReport : mzComServerStateEventC {
    StartReport() : mzComServerStateEventC(kServerStatePriorityDefault) {}
    mzStatus serverInit() override {
        if (traceAdmits(g_traceDefault, kTraceLevelInfo))
            traceWrite(
                g_traceDefault, kTraceLevelInfo, "loadtime", "serverInit", 1,
                mzComStringC("registered loadTimeProxyC=") +
                    mzComStringC::number(proxyFactoryC::instance()->hasType("loadTimeProxyC") ? 1 : 0, 10));
        return mzStatusOk;
    }
};

void RegisterLibraryDomain() {
    static Catalogues catalogues("VorOruStatic_md");
    static mzComAutoResource resource(&catalogues.record);
    static mzComAutoTranslator translator("VorOruStatic_md");
}

void RegisterOwnDomain() {
    static const std::string domain = OwnDomain();
    static Catalogues catalogues(domain);
    static mzComAutoResource resource(&catalogues.record);
    static mzComAutoTranslator translator(domain.c_str());
}

TviaCadComm::TviaCadCommCleanupC g_cleanup;
TviaCadComm::mzComApiPtrT<mzIDispatchC> g_application;
struct Initialise {
    Initialise() { RegisterLibraryDomain(); }
} g_library;
proxyAutoRegisterT<loadTimeProxyC> g_registerProxy;
StartReport g_report;
struct InitialiseOwn {
    InitialiseOwn() { RegisterOwnDomain(); }
} g_own;

} // namespace

PLUGIN_EXPORT mzStatus PluginStart() {
    return mzComEngineStartup();
}
PLUGIN_EXPORT mzStatus PluginStop() {
    return mzComEngineShutdown();
}
PLUGIN_EXPORT void PluginBinFolder(std::u16string* out) {
    *out = TviaStartupLoader::instance()->binFolder();
}
PLUGIN_EXPORT void PluginDomain(std::string* out) {
    *out = OwnDomain();
}
// Late objects of a running server get their serverInit at once.
PLUGIN_EXPORT void PluginLateTranslator() {
    static mzComAutoTranslator late("late_domain");
}
