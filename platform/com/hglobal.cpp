#include "platform/com/hglobal.h"

#include "platform/base/entry_guard.h"
#include "platform/com/hglobal_internal.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

constexpr DWORD kErrorNotLocked = 158; // ERROR_NOT_LOCKED

struct Block {
    BYTE* data = nullptr; // calloc'd; null for an empty movable block
    SIZE_T size = 0;      // usable size, a multiple of 8
    UINT flags = 0;
    UINT locks = 0;
    ~Block() { std::free(data); }
};

struct Table {
    std::mutex mutex;
    std::unordered_map<const void*, std::unique_ptr<Block>> byHandle;
    std::unordered_map<const void*, const void*> handleByData; // movable blocks only
};

Table& Blocks() {
    static Table table;
    return table;
}

// Blocks are exactly as large as asked: streams made on a block take GlobalSize as their length,
// and padding would show up there as trailing zero bytes.
bool RoundedSize(SIZE_T bytes, SIZE_T* out) {
    if (bytes > SIZE_MAX - 7) return false;
    *out = bytes;
    return true;
}

// New zeroed memory of `size` bytes holding the first `keep` bytes of old.
BYTE* Reallocate(BYTE* old, SIZE_T oldSize, SIZE_T size) {
    if (size == 0) {
        std::free(old);
        return nullptr;
    }
    auto* p = static_cast<BYTE*>(std::realloc(old, size));
    if (!p) return nullptr;
    if (size > oldSize) std::memset(p + oldSize, 0, size - oldSize);
    return p;
}

// A node of the data index made before anything changes (no block lives at null), with room for
// it in the index, so that filing a block under its new address cannot fail half-way.
using DataIndex = std::unordered_map<const void*, const void*>;
DataIndex::node_type SpareNode(DataIndex& index, const void* handle) {
    index.reserve(index.size() + 1);
    index.emplace(nullptr, handle);
    return index.extract(nullptr);
}

Block* Find(Table& t, HGLOBAL h) {
    auto it = t.byHandle.find(h);
    return it == t.byHandle.end() ? nullptr : it->second.get();
}

HGLOBAL NewBlock(UINT uFlags, SIZE_T dwBytes) {
    SIZE_T size;
    if (!RoundedSize(dwBytes, &size)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto block = std::make_unique<Block>();
    block->flags = uFlags & ~(GMEM_MODIFY | GMEM_ZEROINIT);
    block->size = size;
    const bool movable = (uFlags & GMEM_MOVEABLE) != 0;
    // A fixed block needs an address even when empty, since the address is its handle.
    const SIZE_T allocate = (!movable && size == 0) ? 8 : size;
    if (allocate) {
        block->data = static_cast<BYTE*>(std::calloc(1, allocate));
        if (!block->data) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    Table& t = Blocks();
    std::lock_guard lock(t.mutex);
    HGLOBAL handle = movable ? static_cast<HGLOBAL>(block.get()) : static_cast<HGLOBAL>(block->data);
    const auto filed = t.byHandle.try_emplace(handle).first;
    if (movable && block->data) {
        const platform::UndoOnThrow unfile([&] { t.byHandle.erase(filed); });
        t.handleByData[block->data] = handle;
    }
    filed->second = std::move(block);
    return handle;
}

HGLOBAL ResizeBlock(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
    Table& t = Blocks();
    std::lock_guard lock(t.mutex);
    Block* b = Find(t, hMem);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (uFlags & GMEM_MODIFY) {
        b->flags = (b->flags & GMEM_MOVEABLE) | (uFlags & GMEM_DISCARDABLE);
        return hMem;
    }
    SIZE_T size;
    if (!RoundedSize(dwBytes, &size)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const bool movable = (b->flags & GMEM_MOVEABLE) != 0;
    if (movable) {
        if (b->locks > 0 && size > b->size) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        if (b->locks > 0) { // shrink in place
            std::memset(b->data + size, 0, b->size - size);
            b->size = size;
            return hMem;
        }
        // The index entry moves with the memory; made first, so that nothing below can throw.
        DataIndex::node_type entry =
            b->data ? t.handleByData.extract(b->data) : SpareNode(t.handleByData, hMem);
        BYTE* p = Reallocate(b->data, b->size, size);
        if (size && !p) {
            if (b->data) t.handleByData.insert(std::move(entry));
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        b->data = p;
        b->size = size;
        if (p) {
            entry.key() = p;
            t.handleByData.insert(std::move(entry));
        }
        return hMem;
    }
    // Fixed: in place when it fits, else it moves (and so changes its handle) only when allowed.
    if (size <= b->size) {
        std::memset(b->data + size, 0, b->size - size);
        b->size = size;
        return hMem;
    }
    if (!(uFlags & GMEM_MOVEABLE)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The new block is held, and filed, before the old one goes: a throw leaves the old one as it was.
    auto moved = std::make_unique<Block>();
    auto* p = static_cast<BYTE*>(std::calloc(1, size));
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    moved->data = p;
    moved->size = size;
    moved->flags = b->flags;
    std::memcpy(p, b->data, b->size);
    t.byHandle.try_emplace(p).first->second = std::move(moved);
    t.byHandle.erase(hMem);
    return p;
}

// Running out of memory for the table answers null with ERROR_NOT_ENOUGH_MEMORY, as running out for
// the block does.
template <class Body> HGLOBAL BlockOrNull(Body&& body) {
    HGLOBAL block = nullptr;
    if (platform::GuardEntry(false, false, [&] {
            block = body();
            return true;
        }))
        return block;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

} // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
    return BlockOrNull([&] { return NewBlock(uFlags, dwBytes); });
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
    return BlockOrNull([&] { return ResizeBlock(hMem, dwBytes, uFlags); });
}

LPVOID GlobalLock(HGLOBAL hMem) {
    Table& t = Blocks();
    std::lock_guard lock(t.mutex);
    Block* b = Find(t, hMem);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!(b->flags & GMEM_MOVEABLE)) return b->data;
    if (!b->data) return nullptr; // an empty movable block has no memory to lock
    if ((b->locks & GMEM_LOCKCOUNT) != GMEM_LOCKCOUNT) ++b->locks;
    return b->data;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
    Table& t = Blocks();
    std::lock_guard lock(t.mutex);
    Block* b = Find(t, hMem);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!(b->flags & GMEM_MOVEABLE)) return TRUE;
    if (b->locks == 0) {
        SetLastError(kErrorNotLocked);
        return FALSE;
    }
    if (--b->locks == 0) {
        SetLastError(NO_ERROR);
        return FALSE;
    }
    return TRUE;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
    Table& t = Blocks();
    std::lock_guard lock(t.mutex);
    Block* b = Find(t, hMem);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return b->size;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
    if (!hMem) return nullptr;
    Table& t = Blocks();
    std::lock_guard lock(t.mutex);
    auto it = t.byHandle.find(hMem);
    if (it == t.byHandle.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return hMem;
    }
    if ((it->second->flags & GMEM_MOVEABLE) && it->second->data) t.handleByData.erase(it->second->data);
    t.byHandle.erase(it);
    return nullptr;
}

UINT GlobalFlags(HGLOBAL hMem) {
    Table& t = Blocks();
    std::lock_guard lock(t.mutex);
    Block* b = Find(t, hMem);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return GMEM_INVALID_HANDLE;
    }
    return (b->flags & GMEM_DISCARDABLE) | (b->locks & GMEM_LOCKCOUNT);
}

HGLOBAL GlobalHandle(LPCVOID pMem) {
    Table& t = Blocks();
    std::lock_guard lock(t.mutex);
    if (auto it = t.handleByData.find(pMem); it != t.handleByData.end()) return const_cast<void*>(it->second);
    if (Block* b = Find(t, const_cast<void*>(pMem)); b && !(b->flags & GMEM_MOVEABLE))
        return const_cast<void*>(pMem);
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

namespace platform::com::detail {

BYTE* GlobalBlockData(HGLOBAL h, SIZE_T* size) {
    Table& t = Blocks();
    std::lock_guard lock(t.mutex);
    Block* b = Find(t, h);
    *size = b ? b->size : 0;
    return b ? b->data : nullptr;
}

bool GlobalBlockResize(HGLOBAL h, SIZE_T bytes) {
    {
        Table& t = Blocks();
        std::lock_guard lock(t.mutex);
        Block* b = Find(t, h);
        if (!b || !(b->flags & GMEM_MOVEABLE)) {
            // A fixed block is resized only in place: its address is its handle.
            if (!b) return false;
            SIZE_T size;
            if (!RoundedSize(bytes, &size) || size > b->size) return false;
            std::memset(b->data + size, 0, b->size - size);
            b->size = size;
            return true;
        }
    }
    return GlobalReAlloc(h, bytes, GMEM_MOVEABLE) == h;
}

} // namespace platform::com::detail
