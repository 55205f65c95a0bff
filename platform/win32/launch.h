// Program launches: CreateProcessA, and the record of every launch that the shell's ShellExecute
// shares.
//
// Every launch is recorded (what was asked, not what ran). Under the tests nothing is ever run:
// the reset before each test turns launching off, so a test only reads the record. Outside tests a
// program is started from an argument vector (never through a shell string): CreateProcessA splits
// its command line by the Windows rules; a document or an address opens with the desktop's opener
// (xdg-open). A started process is reaped in the background; its process handle is never signalled.
#pragma once

#include "platform/win32/base.h"

#include <string>
#include <string_view>
#include <vector>

constexpr DWORD STARTF_USESHOWWINDOW = 0x1;

struct STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
using LPSTARTUPINFOA = STARTUPINFOA*;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// The program is the application name, else the first argument of the command line. The handles
// given back are the caller's to close.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation);

namespace platform::win32 {

struct Launch {
    std::string api;        // "CreateProcessA", "ShellExecuteA"
    std::string verb;       // ShellExecute's verb ("" for the default)
    std::string file;       // the application, or the file or address to open
    std::string parameters; // the command line, or ShellExecute's parameters
    std::string directory;  // the current directory asked for
    int show = 0;           // the show mode
};

const std::vector<Launch>& Launches();
// Whether launches run (true outside tests; turned off by the reset before each test).
bool LaunchesRun();

// Records a launch; when launches run, starts argv[0] with the rest as its arguments in the
// folder (host paths). False when the program could not be started.
bool RecordAndLaunch(const Launch& launch, const std::vector<std::string>& argv,
                     const std::string& hostDirectory);

// Splits a command line by the Windows rules: blanks separate arguments; a double quote toggles
// quoting; 2n backslashes before a quote give n backslashes, 2n+1 give n and a literal quote.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

} // namespace platform::win32
