// The file layer on this machine: a folder under the temporary folder, a file with mixed case
// found through other spellings and a pattern, and an ini value written and read back.
#include "platform/win32/files.h"
#include "platform/win32/profile.h"
#include "platform/win32/temp.h"

#include <cstdio>
#include <string>

// Gives back the number of failed checks, which main adds to its own. The steps share one folder
// tree: what an earlier step creates, the later ones look up, and the last one removes.
int CheckFiles() {
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
        std::printf("  %-52s %s\n", what, ok ? "ok" : "FAILED");
        if (!ok) ++failures;
    };
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, temp);
    check(n > 0 && n < MAX_PATH, "temporary folder");
    char unique[MAX_PATH];
    // With 0 as its third argument the call picks a free number itself and creates an empty file
    // to claim the name. Without a name no path below can be built, so this is the one failure
    // that ends the function early.
    bool named = GetTempFileNameA(temp, "wq5", 0, unique) != 0;
    check(named, "unique temporary file name");
    if (!named) return failures;
    // Only the name was wanted, so the claimed file goes; the folder takes the same name with ".d"
    // added.
    DeleteFileA(unique);
    const std::string root = std::string(unique) + ".d";
    check(CreateDirectoryA(root.c_str(), nullptr) && CreateDirectoryA((root + "\\Maps").c_str(), nullptr) &&
              CreateDirectoryA((root + "\\maps\\Tex").c_str(), nullptr),
          "folders, the second reached in another case");

    const std::string file = root + "\\Maps\\Tex\\Wood.PNG";
    // CREATE_NEW fails if the file is already there, and share mode 0 keeps others out, so the
    // handle must be closed before the file is opened again for reading.
    HANDLE h =
        CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    bool wrote = h != INVALID_HANDLE_VALUE && WriteFile(h, "wood", 4, &written, nullptr) && written == 4;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    check(wrote, "file with a mixed-case name written");

    // Each part under the root is spelled otherwise than when it was created: Maps, Tex and
    // Wood.PNG are now MAPS, TEX and wood.png.
    h = CreateFileA((root + "\\MAPS\\TEX\\wood.png").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The buffer is larger than the four bytes written, so a count of exactly 4 also shows that
    // the file ends there.
    char bytes[8] = {};
    DWORD read = 0;
    bool found = h != INVALID_HANDLE_VALUE && ReadFile(h, bytes, sizeof bytes, &read, nullptr) && read == 4;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    check(found && std::string(bytes, 4) == "wood", "found and read through another spelling");

    WIN32_FIND_DATAA data{};
    // The pattern uses forward slashes and lower case, yet the name reported must be the stored
    // spelling, Wood.PNG.
    HANDLE find = FindFirstFileA((root + "/maps/tex/*.png").c_str(), &data);
    check(find != INVALID_HANDLE_VALUE && std::string(data.cFileName) == "Wood.PNG",
          "listed by the pattern *.png");
    if (find != INVALID_HANDLE_VALUE) FindClose(find);

    const std::string ini = root + "\\settings.ini";
    char value[32] = {};
    // Section and key are read back in another case. The default is empty, so a value that is not
    // found fails the comparison with "30".
    bool stored = WritePrivateProfileStringA("P3DParams", "Crease", "30", ini.c_str());
    GetPrivateProfileStringA("p3dparams", "CREASE", "", value, sizeof value, ini.c_str());
    check(stored && std::string(value) == "30", "ini value written and read back");

    // Files go first, then folders from the innermost outwards, because RemoveDirectoryA takes
    // only empty ones. The chain stops at the first failure and leaves the rest in place.
    bool cleaned = DeleteFileA(ini.c_str()) && DeleteFileA(file.c_str()) &&
                   RemoveDirectoryA((root + "\\maps\\tex").c_str()) &&
                   RemoveDirectoryA((root + "\\maps").c_str()) && RemoveDirectoryA(root.c_str());
    check(cleaned, "cleaned up");
    return failures;
}
