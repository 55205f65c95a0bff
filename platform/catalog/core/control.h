// The core module's control export for tests: a recording mode that lists the service operations
// as they are called, the number of texts alive, translations of the translation service, the log
// service's thresholds and records, the engine's options and journal, the pump of calls that
// the system marshaller carries to a thread, and the answers of the framework's scripts and
// dialogs. Reached through GetProcAddress(module, kCoreControlExport).
#pragma once

#include <cstddef>
#include <cstdint>

struct mzIUnknown;

inline constexpr char kCoreControlExport[] = "wq5CoreControl";

// Engine options (setEngineOptions).
constexpr uint32_t kCoreEngineNoRot2 = 1;
constexpr uint32_t kCoreEngineNoResourceRegistry = 2;
constexpr uint32_t kCoreEngineNoTranslationRegistry = 4;
constexpr uint32_t kCoreEngineStartFails = 8;
constexpr uint32_t kCoreEngineExportFails = 16;
constexpr uint32_t kCoreEngineNoServiceFramework = 32;
constexpr uint32_t kCoreEngineNoAppMessage = 64;
constexpr uint32_t kCoreEngineNoAppMessageExt = 128;

// Fields of a log record.
enum Wq5LogField : int { kLogLogger = 0, kLogFile = 1, kLogSignature = 2, kLogMessage = 3 };
enum Wq5LogNumber : int { kLogLevel = 0, kLogLine = 1 };

struct Wq5CoreControl {
    // Starts a fresh recording (earlier records are dropped), or stops recording.
    void (*startRecording)();
    void (*stopRecording)();
    size_t (*recordCount)();
    // The operation number of record i, and its arguments as text: texts are "#id" (null "#0"),
    // 8-bit and UTF-16 texts quoted (as UTF-8), units as 'c' or U+XXXX, numbers in decimal, result
    // addresses as "*"; a new text stored in an out cell follows as "->#id". Only the string
    // service records arguments.
    int (*recordOperation)(size_t index);
    const char* (*recordArguments)(size_t index);
    // The number of texts created and not yet released.
    size_t (*liveTexts)();
    // Adds a translation of source in a translation domain (UTF-8 texts).
    void (*addTranslation)(const char* domain, const char* source, const char* translation);
    // Forgets the recording, the translations, the log, the journal and the engine's state.
    void (*reset)();
    // The service of record i: "string", "variant", "array", "binary" or "stream".
    const char* (*recordService)(size_t index);
    // The threshold the log service gives a logger (null: every logger without one; at first
    // 100001, which admits nothing).
    void (*setLoggerLevel)(const char* logger, int32_t level);
    size_t (*logRecordCount)();
    const char* (*logRecordText)(size_t index, int field);
    int32_t (*logRecordNumber)(size_t index, int field);
    // How often the channel of a logger was closed.
    int (*logCloseCount)(const char* logger);
    void (*setEngineOptions)(uint32_t options);
    // The journal: "start <flags>", "stop", "module+", "module-", "classobject+ <iid> <flags>",
    // "class <name>", "rot+ <id> <flags>", "rot? ...", "rot2? ... <extra>", "resources+ ...",
    // "translation <domain>", "marshal <thread> <name> <flags>", "log <level> <message>", ...
    size_t (*journalCount)();
    const char* (*journalEntry)(size_t index);
    // Runs up to maxCalls calls that the marshaller queued for the thread (the caller's thread id
    // as the plug-in knows it), waiting up to waitMs for the first; the number run.
    int (*runQueuedCalls)(uint64_t threadId, int maxCalls, uint32_t waitMs);
    void (*setMarshalTimeout)(uint32_t milliseconds);
    // The change counter the engine's registrar hands to class factories.
    int32_t (*classChangeCount)();
    // The framework side (see platform/catalog/core/framework.h). Its objects journal their calls:
    // "engine op8", "app op3 <name>,<version>,...", "app op4 <flags> object|null", "app op7",
    // "app op8 null", "app op9 <hex>", "app quit", "shown message <text>", "shown box <buttons>
    // <text>", "shown exception <category>: <message> | ...", "create <class>", "call <object>
    // <member>(<arguments>)", "signal <signal> -> <method> <status>", "charset <from> <to>".
    // Every operation whose line begins with the prefix fails from now on; null clears.
    void (*failCalls)(const char* prefix);
    void (*recordCalls)(int on);
    // Calls the receivers connected to the signal; the number that succeeded, -1 for none.
    int32_t (*raiseSignal)(const char* signal);
    void (*setExternalConnections)(int32_t count);
    // A node name for which "vuredoru.metaobjectfactory" creates objects.
    void (*addMetaObjectClass)(const char* name);
    // The user-interface and exchange services (platform/catalog/core/framework_ui.h). What a
    // script of a kind answers for a code: "bool:true", "bool:false", "int:<n>", "text:<text>",
    // "empty" or "raise:<message>"; null removes the row; 0 for an answer of no such form. Kinds:
    // "expression", "callback", "menu", "load", "seamless", "geosearch" (script_host.h).
    int (*setScriptAnswer)(const char* kind, const char* code, const char* answer);
    // What the user answers in the modal dialogs of a kind ("openFileDialog", "ConfirmUI"); null
    // removes it (the dialog then answers the empty text).
    void (*setModalAnswer)(const char* dialog, const char* answer);
    // Whether the CAD assistant's dialog manager has the dialog ("ConfirmUI" at first).
    void (*setAssistDialog)(const char* name, int available);
    // The dictionary the last "ExecuteCallback" received, with a reference for the caller; null.
    mzIUnknown* (*lastCallbackArguments)();
    // Whether a helper class of the neutral model ("vuredoru.helpfu", "vuredoru.pathname",
    // "vuredoru.geoformatmgr"; platform/catalog/core/helper_objects.h) is offered; all are after a
    // reset. 0 for a name that is none of them.
    int (*setHelperClass)(const char* name, int registered);
    // The catalog application and the remote CAD connection (platform/catalog/core/catalog_apps.h).
    // Whether the application has the part "MainWindow", "Widget" or "ActiveDocument" (all after a
    // reset); 0 for another name.
    int (*setCatalogAppPart)(const char* part, int present);
    // The virtual clock of the engine's wait (off after a reset; turning it on starts it at 0).
    void (*useVirtualClock)(int on);
    uint64_t (*virtualClock)();
    // A server application listed by the connection created connection-th (1 first), optionally
    // wrapped by the exchange service.
    void (*addServerApplication)(const char* name, int32_t connection, int wrapped);
    // What the server application does at the virtual time: "insert", "insert nofile", "insert
    // fail", "cancel" or "leave"; 0 for another event.
    int (*scheduleServerEvent)(uint64_t atMs, const char* server, int32_t connection, const char* event);
};

using Wq5CoreControlF = const Wq5CoreControl* (*)();
