// The selector library's process-wide helpers shared by its sources.
#pragma once

#include <cstddef>

struct MaterialRecord;

namespace matselector {
// Puts the globals' cleaner on the application's list once per process.
void RegisterCleanerOnce();
// Whether the cleaner ran (the globals are freed then).
bool GlobalsFreed();
} // namespace matselector

// Address modes 0 become wrap; a layer that is off gets the identity matrix.
void NormaliseSelectorRecord(MaterialRecord* record);
// A stored "Data" value as a new record (FreeMaterialRecord), normalised; null when it does not
// decode.
MaterialRecord* DecodeStoredSelectorRecord(const unsigned char* bytes, size_t size);
// A copy of the initial record, else the stored one, else the defaults; normalised.
MaterialRecord* NewSelectorWorkingRecord(const MaterialRecord* initial);
