// The per-device table of texture-stage recipes that passed validation, indexed by recipe code.
// The device layer keeps one per device, zero-filled; the material set-up fills it.
#pragma once

#include "platform/win32/base.h"

struct StageValidationEntry {
    BYTE tested;
    BYTE valid;
    BYTE blendTested;
    BYTE blendValid;
    DWORD passCount;
};
static_assert(sizeof(StageValidationEntry) == 8);

constexpr size_t kStageValidationCodes = 128;

struct StageValidationTable {
    StageValidationEntry entries[kStageValidationCodes];
};
