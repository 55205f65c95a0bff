#include "plugin/TviaCore/TviaCadSystem/TviaCadSystem.h"

#include "plugin/TviaCore/module_registry.h"
#include "plugin/TviaCore/mzcompath.h"
#include "plugin/TviaCore/trace.h"

namespace {

constexpr char kSourceFile[] = "TviaCadSystem\\TviaCadSystem";

void Trace(const char* signature, int32_t line, const mzComStringC& message) {
    traceWrite(g_traceDefault, kTraceLevelInfo, kSourceFile, signature, line, message);
}

bool Admitted() {
    return traceAdmits(g_traceDefault, kTraceLevelInfo);
}

mzComStringC Flag(bool value) {
    return mzComStringC(value ? "1" : "0");
}

} // namespace

namespace TviaCadSystem {

bool fileExists(const mzComStringC& path) {
    const mzComPathC p(path);
    const bool result = p.exists() && p.isFile();
    if (Admitted())
        Trace("bool __cdecl TviaCadSystem::fileExists(const class mzComStringC &)", 24,
              "FileExists:" + path + "=" + Flag(result));
    return result;
}

bool pathExists(const mzComStringC& path) {
    const mzComPathC p(path);
    const bool result = p.exists() && p.isDir();
    if (Admitted())
        Trace("bool __cdecl TviaCadSystem::pathExists(const class mzComStringC &)", 33,
              "PathExists:" + path + "=" + Flag(result));
    return result;
}

bool copyFile(const mzComStringC& source, const mzComStringC& target) {
    const bool result = mzComPathC(source).copyTo(target);
    if (Admitted())
        Trace("bool __cdecl TviaCadSystem::copyFile(const class mzComStringC &,const class mzComStringC &)",
              41, "CopyFile:" + source + "->" + target + "=" + Flag(result));
    return result;
}

bool deleteFile(const mzComStringC& path) {
    mzComPathC p(path);
    const bool result = p.remove();
    if (Admitted())
        Trace("bool __cdecl TviaCadSystem::deleteFile(const class mzComStringC &)", 50,
              "deleteFile:" + path + "=" + Flag(result));
    return result;
}

mzComStringC currentModulName() {
    const mzComStringC name = mzComStringC::fromWCharArray(ownModuleName().c_str());
    if (Admitted())
        Trace("class mzComStringC __cdecl TviaCadSystem::currentModulName(void)", 57,
              "CurrentModulName=" + name);
    return name;
}

mzComStringC currentModulPath() {
    const mzComStringC path = mzComStringC::fromWCharArray(ownModulePath().c_str());
    if (Admitted())
        Trace("class mzComStringC __cdecl TviaCadSystem::currentModulPath(void)", 64,
              "CurrentModulPath=" + path);
    return path;
}

mzComStringC resolveEnvironment(const mzComStringC& text) {
    constexpr char kSignature[] =
        "class mzComStringC __cdecl TviaCadSystem::resolveEnvironment(const class mzComStringC &)";
    if (Admitted()) Trace(kSignature, 70, "Resolve Input =" + text);
    const mzComStringC result = mzComResolve(text, kResolveAllSources);
    if (Admitted()) Trace(kSignature, 72, "Resolve Output=" + result);
    return result;
}

mzComStringC translateString(const mzComStringC& text) {
    // The domain under which the plug-in registers its own catalogue: the module name without its
    // extension. Computed once.
    static const std::u16string domain = [] {
        const std::u16string name = ownModuleName();
        return name.substr(0, name.rfind(u'.'));
    }();
    const mzComStringC result = text.translated(mzComStringC::fromWCharArray(domain.c_str()));
    if (Admitted())
        Trace("class mzComStringC __cdecl TviaCadSystem::translateString(const class mzComStringC &)", 84,
              "Translate '" + text + "'->'" + result + "'");
    return result;
}

} // namespace TviaCadSystem
