#include "platform/shell32/shellapi.h"
#include "platform/win32/launch.h"
#include "platform/win32/paths.h"
#include "platform/win32/shell.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsProgram(const std::string& hostPath) {
    struct stat info {};
    return !hostPath.empty() && stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(hostPath.c_str(), X_OK) == 0;
}

HINSTANCE Answer(INT_PTR code) {
    return reinterpret_cast<HINSTANCE>(code);
}

} // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT showCmd) {
    namespace w = platform::win32;
    if (!file || !*file) return Answer(SE_ERR_FNF);
    w::Launch launch;
    launch.api = "ShellExecuteA";
    launch.verb = operation ? operation : "";
    launch.file = file;
    launch.parameters = parameters ? parameters : "";
    launch.directory = directory ? directory : "";
    launch.show = showCmd;

    // Addresses go to the opener as they are; files by their host path.
    const bool address = PathIsURLA(file) != FALSE;
    std::string hostDirectory;
    if (!launch.directory.empty()) hostDirectory = w::ToHostPath(launch.directory);
    std::string target = file;
    if (!address) {
        // A path that cannot be mapped (an unmapped drive or share) names no file.
        const bool relative = PathIsRelativeA(file) && !launch.directory.empty();
        target = w::ToHostPath(relative ? launch.directory + "\\" + launch.file : launch.file);
        if (target.empty()) return Answer(SE_ERR_FNF);
    }
    std::vector<std::string> argv;
    if (!address && IsProgram(target)) {
        argv.push_back(target);
        for (auto& arg : w::SplitCommandLine(launch.parameters))
            argv.push_back(std::move(arg));
    } else {
        argv = {"xdg-open", target};
    }
    // 42: any value above 32 means success.
    return Answer(w::RecordAndLaunch(launch, argv, hostDirectory) ? 42 : SE_ERR_NOASSOC);
}
