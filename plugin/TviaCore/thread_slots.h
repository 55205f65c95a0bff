// Per-thread slots: one value per thread and slot, with a destructor per slot, all behind one
// Windows TLS index. A dead thread's values are destroyed when another thread makes its first slot
// access, when their slot is cleared or freed, or when the table is destroyed at exit.
#pragma once

#include <cstdint>

using mzThreadSlotDestructorF = void (*)(void* value);

// The new slot's index; a freed index is handed out again, the one freed last first.
int32_t threadSlotAlloc(mzThreadSlotDestructorF destructor);
// The calling thread's cell of the slot (null when it has no value). An index beyond those handed
// out raises std::out_of_range.
void*& threadSlotGet(int32_t index);
// Destroys the slot's value in every thread; the slot stays allocated.
void threadSlotClearAll(int32_t index);
// threadSlotClearAll, then gives the index back.
void threadSlotFree(int32_t index);
// Destroys the calling thread's values and forgets its cells.
void threadSlotReleaseCurrent();
// Frees every slot whose destructor `belongs`.
void threadSlotFreeWhere(bool (*belongs)(mzThreadSlotDestructorF destructor, const void* context),
                         const void* context);
