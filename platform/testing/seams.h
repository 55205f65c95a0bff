// Test seams: every value of the platform that a test must control (clock, system time, GUIDs,
// user locale, and the seams later layers register). Each defaults to the real value and is reset
// before every test by the shared test main.
#pragma once

#include "platform/base/windows_types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::testing {

// --- Clock: milliseconds, as GetTickCount and timeGetTime report them (wraps at 2^32).
uint32_t Ticks();
void SetTicks(uint32_t ms);     // freezes the clock at ms
void AdvanceTicks(uint32_t ms); // moves a frozen clock on (freezes a real one first)
void UseRealClock();
bool TicksFrozen();
// Called after every change of the clock (set, advance, back to real), so that waits that end at a
// time of this clock (timers of a blocked message loop) look again.
void AddClockListener(void (*listener)());

// --- System time: 100 ns intervals since 1601-01-01 UTC.
uint64_t SystemTime();
void SetSystemTime(uint64_t filetime); // freezes it
void UseRealSystemTime();

// --- GUID source (CoCreateGuid).
GUID NextGuid();
// Deterministic GUIDs: {seed+0, ...}, {seed+1, ...}; Data1 counts up, the rest is fixed.
void SetGuidSequence(uint32_t first);
void SetGuidSource(std::function<GUID()> source);
void UseRealGuids();

// --- User locale.
struct Locale {
    LCID lcid;           // 0x0409 en-US, 0x0407 de-DE, ...
    std::string iso639;  // "en"
    std::string iso3166; // "US"
};
Locale UserLocale();
void SetUserLocale(const Locale& locale);
void UseRealLocale();
// Maps "de_DE.UTF-8", "de-DE", "de" to a locale record; unknown names give en-US.
Locale LocaleFromName(const std::string& name);

// --- OLE drag and drop: the pointer and key states DoDragDrop polls, in screen coordinates and
// MK_* bits. While steps are queued, each poll of DoDragDrop takes the next one instead of the
// real cursor and keys; a drag that runs out of steps is cancelled (so a test can never hang).
struct DragStep {
    int x = 0, y = 0;
    uint32_t keys = 0; // MK_LBUTTON, MK_RBUTTON, MK_SHIFT, MK_CONTROL, MK_MBUTTON, MK_ALT
    bool escape = false;
};
void ScriptDrag(std::vector<DragStep> steps);
bool DragScripted();
// The next step; false when none is left (or none was scripted).
bool NextDragStep(DragStep* step);

// --- Reset hooks for seams that live in other platform folders.
// A folder registers once (from a static initialiser or on first use); ResetAll calls every hook.
void RegisterReset(void (*hook)());
// For code that can be unloaded: a module takes its hooks back before it goes.
void UnregisterReset(void (*hook)());
void ResetAll();

} // namespace platform::testing
