// The selector library's process-wide helpers shared by its sources.
#pragma once

struct MaterialRecord;

namespace matselector {
// Puts the globals' cleaner on the application's list once per process.
void RegisterCleanerOnce();
// Whether the cleaner ran (the globals are freed then).
bool GlobalsFreed();
} // namespace matselector

// Address modes 0 become wrap; a layer that is off gets the identity matrix.
void NormaliseSelectorRecord(MaterialRecord* record);
// A copy of the initial record, else the stored one, else the defaults; normalised.
MaterialRecord* NewSelectorWorkingRecord(const MaterialRecord* initial);
