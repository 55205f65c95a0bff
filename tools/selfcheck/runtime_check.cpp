// The runtime half of the platform layer on this machine: modules, threads, text, numbers, GUIDs.
#include "platform/win32/crt.h"
#include "platform/win32/guid.h"
#include "platform/win32/locale.h"
#include "platform/win32/modules.h"
#include "platform/win32/sync.h"
#include "platform/win32/text.h"
#include "platform/win32/threads.h"
#include "platform/win32/time.h"

#include <cstdio>
#include <string>

int CheckRuntime() {
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
        std::printf("  %-52s %s\n", what, ok ? "ok" : "FAILED");
        if (!ok) ++failures;
    };

    char program[MAX_PATH];
    // A null module stands for the running program; a length of 0 means failure.
    check(GetModuleFileNameA(nullptr, program, MAX_PATH) > 0, "program file name");
    std::printf("  program: %s\n", program);
    HMODULE kernel32 = GetModuleHandleA("Kernel32.dll");
    check(kernel32 && GetProcAddress(kernel32, "InitializeCriticalSectionAndSpinCount"),
          "kernel32 export found by name");

    // Auto-reset and not signalled at first, so the wait below can succeed only through the
    // thread's own SetEvent.
    HANDLE ready = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // The lambda captures nothing, which lets it convert to a plain thread function; the event
    // reaches it as the parameter. It returns 5 only if SetEvent worked, so the exit code reports
    // on the thread's side.
    HANDLE thread = CreateThread(
        nullptr, 0x100000, [](LPVOID event) -> DWORD { return SetEvent(static_cast<HANDLE>(event)) ? 5 : 0; },
        ready, 0, nullptr);
    DWORD code = 0;
    // The exit code is read after the wait for the thread itself, because a thread still running
    // reports STILL_ACTIVE. Each wait is limited to five seconds, so a hang becomes a failed
    // check.
    const bool ran = thread && WaitForSingleObject(ready, 5000) == WAIT_OBJECT_0 &&
                     WaitForSingleObject(thread, 5000) == WAIT_OBJECT_0 && GetExitCodeThread(thread, &code) &&
                     code == 5;
    check(ran, "thread signals an event and ends");
    if (thread) CloseHandle(thread);
    CloseHandle(ready);

    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows, and \x9F would swallow it.
    const std::u16string wide = platform::win32::Utf8ToUtf16("Gr\xC3\xBC\xC3\x9F"
                                                             "e \xF0\x9F\x98\x80");
    // Five letters, a space and a surrogate pair for the emoji make 5 + 1 + 2 = 8 UTF-16 units.
    check(wide.size() == 8 && platform::win32::Utf16ToUtf8(wide) == "Gr\xC3\xBC\xC3\x9F"
                                                                    "e \xF0\x9F\x98\x80",
          "UTF-8 and UTF-16 round trip");
    win_srand(1);
    // The declarators are evaluated from left to right, so r0 holds the first number after the
    // seed.
    const int r0 = win_rand(), r1 = win_rand(), r2 = win_rand();
    check(r0 == 41 && r1 == 18467 && r2 == 6334, "Windows rand sequence");

    GUID parsed{};
    const GUID sample{0x0123ABCD, 0x4567, 0x89EF, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}};
    // The sample's bytes all differ, so a swapped or dropped one shows up in the comparison.
    check(platform::win32::ParseGuid(platform::win32::GuidToString(sample), &parsed) && parsed == sample,
          "GUID text round trip");

    char language[16] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, language, sizeof language);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::printf("  user language %s, local time %04u-%02u-%02u %02u:%02u\n", language, now.wYear, now.wMonth,
                now.wDay, now.wHour, now.wMinute);
    return failures;
}
