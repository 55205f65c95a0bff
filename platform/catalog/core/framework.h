// The framework side that the plug-in's connection reaches: the engine application object (engine
// operation 8) with its message interfaces, the framework object on which signals are connected,
// and the services and script objects that clients create by class name ("iface.contextservice",
// "iface.configservice", "scripting.dictionary", "vuredoru.metaobjectfactory" and the character-set
// converter factory mzICharsetFactory). Every object journals its calls with their arguments
// ("app op3 ...", "call config1 GetGlobalOption(...)"), and a test can make any of them fail.
#pragma once

#include "platform/catalog/api/dispatch.h"
#include "platform/catalog/api/mz_unknown.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::catalog::core {

enum class FrameworkCreation { unknown, made, refused };

struct ScriptValue;

// Calls a member of a client's object by name with the arguments in order (flags: kInvokeMethod,
// kInvokeGet, kInvokePut); its status, and the answer when the call succeeded (empty otherwise).
mzStatus CallClientObject(mzIUnknown* object, std::u16string_view method, uint32_t flags,
                          const std::vector<ScriptValue>& arguments, ScriptValue* answer);

// Journals the line (while calls are recorded); true when a failure set by FailCalls begins the
// line, so that the operation fails.
bool Recorded(const std::string& line);
// The engine application object; it lives as long as the module.
mzIUnknown* ApplicationObject();
// Shows a text as the framework's message box: through the application's messages (a CAD
// plug-in shows it in its CAD system), journalled as such.
void ShowMessageBoxText(std::u16string_view text);
// An object of a framework class, or unknown when the class is none of the framework's.
FrameworkCreation CreateFrameworkObject(const mzIIDS& classId, mzComPtrT<mzIUnknown>& out);
// The name under which the application registered (engine application operation 3); empty before.
std::u16string RegisteredApplicationName();
// The object the application registered with it (engine application operation 4); empty before.
mzComPtrT<mzIDispatch> RegisteredApplicationObject();
// The installation's setup folder (VELTRA_SETUP); nullopt when it is not set.
std::optional<std::filesystem::path> SetupFolder();
// The setup folder's file "<name><extension>" for a name that comes from a caller, who names what
// it is ("configuration", "module", ...); nullopt with the reason when the name is no plain file
// name or the installation has no setup folder.
std::optional<std::filesystem::path> SetupFileOf(std::u16string_view name, std::string_view extension,
                                                 std::u16string_view what, std::u16string& error);
// The objects that clients handed to the framework are let go (the engine stopped).
void StopFramework();
// Also forgets the failures, the meta classes and the counts a test set.
void ResetFramework();

// Every operation whose journal line begins with the prefix fails from now on; null clears.
void FailCalls(const char* prefix);
// Without recording, calls are not journalled (benchmarks make millions).
void RecordCalls(bool on);
// Raises a lifecycle signal as the framework does: the receiving method of every object connected to
// it is called by name without arguments. The number of calls that succeeded, -1 when none is
// connected.
int32_t RaiseSignal(const char* signal);
// The framework object's property "externalConnectionCount".
void SetExternalConnections(int32_t count);
// A node name that "vuredoru.metaobjectfactory" creates objects for.
void AddMetaObjectClass(const char* name);

} // namespace platform::catalog::core
