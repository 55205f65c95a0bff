#include "platform/win32/modules.h"

#include "platform/testing/seams.h"
#include "platform/win32/crt.h"
#include "platform/win32/locale.h"
#include "platform/win32/sync.h"
#include "platform/win32/text.h"
#include "platform/win32/threads.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform::win32;
namespace fs = std::filesystem;

int LinkedEntry() {
    return 7;
}
int LinkedOther() {
    return 8;
}
int ProgramBehaviour() {
    return 9;
}

// FARPROC is cast through void (*)(), the one function type that converts to every other
// without a warning.
template <class Function> Function* As(FARPROC proc) {
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(proc));
}
template <class Function> void* Address(Function* function) {
    return reinterpret_cast<void*>(function);
}

std::string ModuleFile(HMODULE module) {
    char buffer[PATH_MAX];
    const DWORD n = GetModuleFileNameA(module, buffer, sizeof buffer);
    return std::string(buffer, n);
}

TEST(Win32Modules, LinkedInModulesAnswerByNameAndOrdinal) {
    // Registrations last for the process: a fresh name per run keeps the test repeatable.
    static int run = 0;
    const std::string name = "qornTestLib" + std::to_string(run++);
    auto upper = name, lower = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    RegisterLinkedModule(name, {Export("Entry", &LinkedEntry, 2), Export("Other", &LinkedOther)});
    HMODULE module = LoadLibraryA((upper + ".DLL").c_str());
    ASSERT_NE(module, nullptr);
    for (const std::string& spelling : {name, lower + ".dll", name + ".Dll"}) {
        EXPECT_EQ(LoadLibraryA(spelling.c_str()), module) << spelling;
        EXPECT_EQ(GetModuleHandleA(spelling.c_str()), module) << spelling;
    }
    EXPECT_EQ(LoadLibraryW(Utf8ToUtf16(name).c_str()), module);
    EXPECT_EQ(GetModuleHandleW(Utf8ToUtf16(lower + ".dll").c_str()), module);

    EXPECT_EQ(As<int()>(GetProcAddress(module, "Entry"))(), 7);
    EXPECT_EQ(As<int()>(GetProcAddress(module, MAKEINTRESOURCEA(2)))(), 7);
    EXPECT_EQ(As<int()>(GetProcAddress(module, "Other"))(), 8);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module, "entry"), nullptr) << "export names keep their case";
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(3)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);

    // Registering again extends the module.
    RegisterLinkedModule(lower + ".dll", {Export("Third", &LinkedOther, 3)});
    EXPECT_EQ(Address(GetProcAddress(module, MAKEINTRESOURCEA(3))), Address(&LinkedOther));

    EXPECT_EQ(ModuleFile(module), fs::path(ModuleFile(nullptr)).parent_path().string() + "/" + name + ".dll");
    EXPECT_TRUE(FreeLibrary(module));

    // A path does not reach the linked-in registry.
    EXPECT_EQ(LoadLibraryA(("/nowhere/" + name + ".dll").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(Win32Modules, Kernel32AndTheAbsentSeam) {
    HMODULE kernel32 = GetModuleHandleA("Kernel32.dll");
    ASSERT_NE(kernel32, nullptr);
    EXPECT_EQ(Address(GetProcAddress(kernel32, "InitializeCriticalSectionAndSpinCount")),
              Address(&InitializeCriticalSectionAndSpinCount));
    EXPECT_EQ(Address(GetProcAddress(kernel32, "GetUserDefaultUILanguage")),
              Address(&GetUserDefaultUILanguage));

    // The absent mode: the module is neither found nor loaded, until the seams reset.
    SetModuleAbsent("kernel32");
    EXPECT_EQ(GetModuleHandleA("Kernel32.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(LoadLibraryA("KERNEL32"), nullptr);
    SetModuleAbsent("IEFrame.dll");
    EXPECT_EQ(GetModuleHandleA("IEFrame.dll"), nullptr);
    SetModuleAbsent("kernel32.DLL", false);
    EXPECT_NE(GetModuleHandleA("Kernel32.dll"), nullptr);
    SetModuleAbsent("kernel32");
    platform::testing::ResetAll();
    EXPECT_NE(GetModuleHandleA("Kernel32.dll"), nullptr);
}

TEST(Win32Modules, ProgramModuleAndItsExports) {
    HMODULE program = GetModuleHandleA(nullptr);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(GetModuleHandleW(nullptr), program);

    char expected[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", expected, sizeof expected - 1);
    ASSERT_GT(n, 0);
    expected[n] = 0;
    EXPECT_EQ(ModuleFile(nullptr), expected);
    EXPECT_EQ(ModuleFile(program), expected);

    // Truncation: size - 1 characters and the terminator, the size as result.
    char small[5];
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, 5), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(small), std::string(expected, 4));
    char16_t wide[PATH_MAX];
    EXPECT_EQ(GetModuleFileNameW(nullptr, wide, PATH_MAX), static_cast<DWORD>(n));
    EXPECT_EQ(std::u16string(wide), Utf8ToUtf16(expected));
    EXPECT_EQ(GetModuleFileNameW(nullptr, wide, 3), 3u);
    EXPECT_EQ(std::u16string(wide), Utf8ToUtf16(std::string(expected, 2)));
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, 0), 0u);

    RegisterProgramExports({Export("QFHasBehaviour", &ProgramBehaviour)});
    EXPECT_EQ(As<int()>(GetProcAddress(program, "QFHasBehaviour"))(), 9);
    EXPECT_EQ(As<int()>(GetProcAddress(nullptr, "QFHasBehaviour"))(), 9);
    EXPECT_EQ(GetProcAddress(program, "malloc"), nullptr) << "the C library's symbols are not the program's";
    EXPECT_EQ(GetProcAddress(program, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_TRUE(FreeLibrary(program));
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(0x1234), small, 5), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

class PluginTest : public ::testing::Test {
protected:
    const std::string plugin_ = WQ5_TEST_PLUGIN;
};

TEST(Win32Modules, AHostProgramCanReportTheFileOfAnotherExecutable) {
    const std::string real = ModuleFile(nullptr);
    platform::testing::SetProgramFileName("C:/Program Files/NX/UGII/UGRAF.EXE");
    EXPECT_EQ(ModuleFile(nullptr), "C:/Program Files/NX/UGII/UGRAF.EXE");
    EXPECT_EQ(ModuleFile(GetModuleHandleA(nullptr)), "C:/Program Files/NX/UGII/UGRAF.EXE");
    char16_t wide[64];
    EXPECT_EQ(GetModuleFileNameW(nullptr, wide, 64), 34u);
    EXPECT_EQ(std::u16string(wide), u"C:/Program Files/NX/UGII/UGRAF.EXE");
    platform::testing::ResetAll();
    EXPECT_EQ(ModuleFile(nullptr), real) << "a reset gives the real program back";
    platform::testing::SetProgramFileName("x.exe");
    platform::testing::SetProgramFileName("");
    EXPECT_EQ(ModuleFile(nullptr), real);
}

TEST_F(PluginTest, LoadsBuiltSharedObjectByPathWithExportsAndOrdinals) {
    const uint32_t attempts = ModuleFileLoadAttempts();
    HMODULE module = LoadLibraryExA(plugin_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(module, nullptr) << DebugOutput();
    EXPECT_EQ(ModuleFileLoadAttempts(), attempts + 1);

    EXPECT_EQ(As<int()>(GetProcAddress(module, "PluginAnswer"))(), 42);
    EXPECT_EQ(As<int(int)>(GetProcAddress(module, "PluginTwice"))(21), 42);
    EXPECT_EQ(As<int()>(GetProcAddress(module, MAKEINTRESOURCEA(2)))(), 42);
    EXPECT_EQ(As<int(int)>(GetProcAddress(module, MAKEINTRESOURCEA(3)))(5), 10);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(4)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(module, "malloc"), nullptr) << "a dependency's symbol is no export";

    EXPECT_EQ(ModuleFile(module), fs::canonical(plugin_).string());
    EXPECT_EQ(GetModuleHandleA(plugin_.c_str()), module);
    EXPECT_EQ(GetModuleHandleA("test_win32_plugin"), module) << "a bare name finds lib<name>.so";

    // A second load shares the module and counts a reference; the last FreeLibrary unloads it.
    EXPECT_EQ(LoadLibraryA("test_win32_plugin.dll"), module) << "found beside the program";
    EXPECT_EQ(ModuleFileLoadAttempts(), attempts + 1);
    EXPECT_EQ(As<int()>(GetProcAddress(module, "PluginLoads"))(), 1);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandleA(plugin_.c_str()), module);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandleA(plugin_.c_str()), nullptr) << "unloaded";
    EXPECT_FALSE(FreeLibrary(module));
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

    // GetModuleHandleEx counts a reference unless told not to.
    module = LoadLibraryW(Utf8ToUtf16(plugin_).c_str());
    ASSERT_NE(module, nullptr);
    HMODULE again = nullptr;
    ASSERT_TRUE(GetModuleHandleExW(0, u"test_win32_plugin.dll", &again));
    EXPECT_EQ(again, module);
    FreeLibrary(module);
    EXPECT_EQ(GetModuleHandleA("test_win32_plugin"), module) << "still held by GetModuleHandleEx";
    FreeLibrary(module);
    EXPECT_EQ(GetModuleHandleA("test_win32_plugin"), nullptr);
}

TEST_F(PluginTest, WindowsFileNamesMapToSharedObjects) {
    wq5test::TempDir dir;
    fs::copy_file(plugin_, dir.path() / "Plugin.dll");
    fs::copy_file(plugin_, dir.path() / "libOther.so");
    std::string windowsDir = dir.path().string();
    for (char& c : windowsDir)
        if (c == '/') c = '\\';

    // A file literally named .dll that is a shared object, given with backslashes.
    HMODULE plugin = LoadLibraryA((windowsDir + "\\Plugin.dll").c_str());
    ASSERT_NE(plugin, nullptr) << DebugOutput();
    EXPECT_EQ(LoadLibraryA((windowsDir + "\\Plugin").c_str()), plugin) << "no extension means .dll";
    EXPECT_EQ(ModuleFile(plugin), fs::canonical(dir.path() / "Plugin.dll").string());
    // "Other.dll" is found as libOther.so in the same folder.
    HMODULE other = LoadLibraryA((windowsDir + "\\Other.dll").c_str());
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, plugin);
    EXPECT_EQ(As<int()>(GetProcAddress(other, "PluginAnswer"))(), 42);

    FreeLibrary(plugin);
    FreeLibrary(plugin);
    FreeLibrary(other);

    // A file that is there but is no shared object; a file that is not there.
    dir.write("Broken.dll", "MZ not an ELF file");
    ClearDebugOutput();
    EXPECT_EQ(LoadLibraryA((dir.path() / "Broken.dll").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
    EXPECT_NE(DebugOutput().find("Broken.dll"), std::string::npos);
    EXPECT_EQ(LoadLibraryA((dir.path() / "Missing.dll").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(LoadLibraryA(""), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Loading as data never runs code: a shared object is refused.
    EXPECT_EQ(LoadLibraryExA(plugin_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
    EXPECT_EQ(LoadLibraryExA(plugin_.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

std::string* g_mappedRoot = nullptr;
std::string MapDriveC(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    if (out.size() >= 2 && (out[0] == 'C' || out[0] == 'c') && out[1] == ':')
        out = *g_mappedRoot + out.substr(2);
    return out;
}

TEST_F(PluginTest, ThePathMapperDecidesWhereAWindowsPathLeads) {
    wq5test::TempDir dir;
    fs::create_directories(dir.path() / "bin");
    fs::copy_file(plugin_, dir.path() / "bin" / "TviaCore.dll");
    std::string root = dir.path().string();
    g_mappedRoot = &root;
    SetModulePathMapper(MapDriveC);
    HMODULE core = LoadLibraryExW(u"c:\\bin\\TviaCore.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    SetModulePathMapper(nullptr);
    ASSERT_NE(core, nullptr) << DebugOutput();
    EXPECT_EQ(As<int()>(GetProcAddress(core, "PluginAnswer"))(), 42);
    EXPECT_EQ(LoadLibraryW(u"c:\\bin\\TviaCore.dll"), nullptr) << "the default mapper knows no drives";
    FreeLibrary(core);
}

TEST_F(PluginTest, ModuleOfAnAddress) {
    HMODULE module = LoadLibraryA(plugin_.c_str());
    ASSERT_NE(module, nullptr);
    auto* answer = static_cast<const char*>(Address(GetProcAddress(module, "PluginAnswer")));

    HMODULE found = nullptr;
    ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                       GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   answer, &found));
    EXPECT_EQ(found, module);
    EXPECT_EQ(ModuleFile(found), fs::canonical(plugin_).string());

    ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                       GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   reinterpret_cast<LPCSTR>(&LinkedEntry), &found));
    EXPECT_EQ(found, GetModuleHandleA(nullptr)) << "this test's own code is the program's";

    auto heap = std::make_unique<int>(5);
    found = module;
    EXPECT_FALSE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                    reinterpret_cast<LPCSTR>(heap.get()), &found));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

    // The process-status view: the program first, then the loaded objects with their images.
    DWORD needed = 0;
    ASSERT_TRUE(EnumProcessModules(GetCurrentProcess(), nullptr, 0, &needed));
    std::vector<HMODULE> modules(needed / sizeof(HMODULE));
    ASSERT_TRUE(EnumProcessModules(GetCurrentProcess(), modules.data(), needed, &needed));
    ASSERT_FALSE(modules.empty());
    EXPECT_EQ(modules.front(), GetModuleHandleA(nullptr));
    EXPECT_NE(std::find(modules.begin(), modules.end(), module), modules.end());
    MODULEINFO info{};
    ASSERT_TRUE(GetModuleInformation(GetCurrentProcess(), module, &info, sizeof info));
    EXPECT_EQ(info.lpBaseOfDll, reinterpret_cast<void*>(module));
    EXPECT_GE(answer, static_cast<const char*>(info.lpBaseOfDll));
    EXPECT_LT(answer, static_cast<const char*>(info.lpBaseOfDll) + info.SizeOfImage);
    ASSERT_TRUE(GetModuleInformation(GetCurrentProcess(), nullptr, &info, sizeof info));
    EXPECT_NE(info.EntryPoint, nullptr) << "the program has an entry point";
    EXPECT_FALSE(GetModuleInformation(GetCurrentProcess(), module, &info, 4));

    FreeLibrary(module);
    EXPECT_FALSE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, answer, &found)) << "unloaded";
    EXPECT_FALSE(GetModuleHandleExA(0, "x", nullptr));
}

} // namespace
