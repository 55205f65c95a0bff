// The core module's control export for tests: a recording mode that lists the string service's
// operations as they are called, the number of texts alive, and translations of the translation
// service. Reached through GetProcAddress(module, kCoreControlExport).
#pragma once

#include <cstddef>

inline constexpr char kCoreControlExport[] = "wq5CoreControl";

struct Wq5CoreControl {
    // Starts a fresh recording (earlier records are dropped), or stops recording.
    void (*startRecording)();
    void (*stopRecording)();
    size_t (*recordCount)();
    // The operation number of record i, and its arguments as text: texts are "#id" (null "#0"),
    // 8-bit and UTF-16 texts quoted (as UTF-8), units as 'c' or U+XXXX, numbers in decimal, result
    // addresses as "*"; a new text stored in an out cell follows as "->#id".
    int (*recordOperation)(size_t index);
    const char* (*recordArguments)(size_t index);
    // The number of texts created and not yet released.
    size_t (*liveTexts)();
    // Adds a translation of source in a translation domain (UTF-8 texts).
    void (*addTranslation)(const char* domain, const char* source, const char* translation);
    // Forgets the recording and the translations.
    void (*reset)();
};

using Wq5CoreControlF = const Wq5CoreControl* (*)();
