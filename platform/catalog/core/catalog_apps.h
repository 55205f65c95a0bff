// The catalog's applications as the plug-in reaches them by class name: the catalog application
// "Dexmara.application" (its main window with "RaiseWindow", the window's widget with "lower", the
// active document whose "Export" writes a file, "OpenProjectFileByMident"), the remote CAD
// connection "vuredoru.remotecadconn" with the server applications a test attaches to it, and the
// COM adapter "comadapter.dspwrapper" that carries a COM IDispatch as a framework object.
//
// Server applications act on the engine's virtual clock: while it is on, the engine's wait moves
// it on by the time asked instead of sleeping and runs, in time order, the events that fall due
// (an insertion, a cancellation, a server application leaving), calling the handlers that the
// connection's owner named. So a test scripts a whole exchange and nothing sleeps.
//
// Every call is journalled ("call remotecadconn1 Register(4)", "call server.A activateApplication()",
// "event server.A insert -> remotecadconn1 0"). Answers come from a test's script rows first: kind
// "dexmara" (code "OpenProjectFileByMident", "Export", "RaiseWindow"), kind "serverapp" (code
// "activateApplication", "OpenProjectFileByMident", "ExportFile"), else 1.
#pragma once

#include "platform/catalog/api/mz_unknown.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace platform::catalog::core {

// Script kinds of the applications' rows.
inline constexpr char kScriptDexmara[] = "dexmara";
inline constexpr char kScriptServerApp[] = "serverapp";

// The class name of one of these classes, or null.
const char* CatalogAppClassName(const mzIIDS& classId);
// All the names CatalogAppClassName knows.
std::span<const char* const> CatalogAppClassNames();
// A new object of the class (one CatalogAppClassName gave).
mzIUnknown* CreateCatalogAppObject(std::string_view className);

// Whether the catalog application has the part: "MainWindow", "Widget", "ActiveDocument" (all
// have at first); false for another name.
bool SetCatalogAppPart(const char* part, bool present);

// The virtual clock: on, the engine's wait advances it; its time in milliseconds since it was
// turned on. Turning it off drops the events not yet run.
void UseVirtualClock(bool on);
bool VirtualClockOn();
uint64_t VirtualClock();
// Moves the clock on and runs the events that fall due, outside every lock.
void AdvanceVirtualClock(uint32_t milliseconds);

// A server application of the name, listed by the connection created connection-th (1 first after
// a reset) while that connection is registered. The exchange service wraps a wrapped one.
void AddServerApplication(const char* name, int32_t connection, bool wrapped);
// At the virtual time, the server application does something towards the connection created
// connection-th: "insert" (hands in a part whose "Export" answers 1 and writes the file), "insert
// nofile" (answers 1, writes nothing), "insert fail" (answers 0), "cancel", or "leave" (it is no
// longer listed). False for another event.
bool ScheduleServerEvent(uint64_t atMs, const char* server, int32_t connection, const char* event);
// The exchange service's wrapper of a server application object, or null for none.
mzIUnknown* ServerApplicationWrapper(mzIUnknown* object);

void ResetCatalogApps();

} // namespace platform::catalog::core
