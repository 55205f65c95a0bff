// The engine's start and stop, the rules of its flat entries, and small shared helpers.
//
// Every flat entry of the engine checks, in this order: the engine is started (else E_FAIL), the
// required pointers are given (else E_INVALIDARG); then it clears its out-parameters before any
// work, so that a failing call leaves them empty. Objects handed out carry one reference for the
// caller.
#pragma once

#include "platform/win32/sync.h"

class AllGlobals_;

// The start-up block, copied by value at start.
struct EngineStartParams {
    int32_t multiSampleType;    // wanted multisample type; lowered until every adapter takes it
    BYTE createTinyBackBuffers; // devices start with 1 x 1 back buffers and take their size later
    BYTE preserveFpu;           // devices are created with D3DCREATE_FPU_PRESERVE
    BYTE addFullScreenDevices;  // a full-screen device per adapter as well
    BYTE reserved[57];
};
static_assert(sizeof(EngineStartParams) == 64);

// Fills the block with zero; 0.
HRESULT InitEngineParams(EngineStartParams* params);
// InitEngineCore with no foreign instance.
HRESULT InitEngine(const EngineStartParams* params);
// Starts the engine (params may be null: all zero) or counts one more start. A foreign instance of
// another module that runs the same engine code is adopted instead: its identity tag must match
// (else E_FAIL and nothing changes). 0 when the devices of the instance in use are complete, else
// the device layer's status (-1 without Direct3D, -2 when the devices are not complete); E_FAIL
// when the instance cannot be made.
HRESULT InitEngineCore(const EngineStartParams* params, AllGlobals_* foreign);
// Undoes one start; the last one destroys the instance. E_FAIL when there is none.
HRESULT ExitEngine();

// The engine lock around rendering and picking (recursive for its owner).
void LeaveEngineLock();

// A critical section with a spin count of 4000 where the system offers it.
void InitCriticalSectionWithSpin(CRITICAL_SECTION* section);

// An 80-byte block (a matrix and its alignment) advanced to the next 16-byte boundary, by 1 to 16
// bytes, the advance kept in the byte before; null when it cannot be allocated.
void* AllocAlignedMatrix();
// The same for count matrices (count x 64 + 16 bytes).
void* AllocAlignedMatrices(UINT count);
// Frees a block of the two above; null does nothing.
void FreeAligned(void* pointer);

// (started) The back-buffer size device creation succeeded with on the chosen adapter.
HRESULT GetMaxBackBufferSize(UINT* width, UINT* height);
// Suspends every device: each is reset with no back buffer and sized again before its next frame.
// E_FAIL when no engine instance exists (whether it is started is not asked).
HRESULT ResetAllDevices();
