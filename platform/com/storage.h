// Structured storages: IStorage, IEnumSTATSTG and ILockBytes in their slot order, lock bytes on
// global memory, and storages kept in memory or in lock bytes.
//
// A storage is a tree of named storages and streams held in memory. A storage on lock bytes reads
// the whole tree from them when it is opened and writes the whole tree back (in this system's own
// layout, not a compound file) on Commit of any of its storages and when the last object of the
// tree is released. Only direct mode is offered: STGM_TRANSACTED, STGM_PRIORITY and
// STGM_DELETEONRELEASE give STG_E_INVALIDFLAG, and Revert has nothing to undo.
//
// Modes: an element is opened with STGM_SHARE_EXCLUSIVE (else STG_E_INVALIDFLAG) and only once at
// a time (STG_E_ACCESSDENIED while it is open); writes and changes through an element opened for
// reading, or below one, give STG_E_ACCESSDENIED; creating over an existing element needs
// STGM_CREATE (else STG_E_FILEALREADYEXISTS). An open element (or one with open elements below)
// cannot be destroyed or renamed (STG_E_ACCESSDENIED). Names are 1 to 31 characters without
// '/', '\', ':' and '!' (STG_E_INVALIDNAME) and compare without case (ASCII). Elements are
// enumerated in the order they were created; times are not kept.
#pragma once

#include "platform/com/stream.h"

// {0000000B-0000-0000-C000-000000000046}
inline constexpr IID IID_IStorage{
    0x0000000B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0000000D-0000-0000-C000-000000000046}
inline constexpr IID IID_IEnumSTATSTG{
    0x0000000D, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0000000A-0000-0000-C000-000000000046}
inline constexpr IID IID_ILockBytes{
    0x0000000A, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

constexpr HRESULT STG_E_DOCFILECORRUPT = static_cast<HRESULT>(0x80030109);

enum STGMOVE : DWORD { STGMOVE_MOVE = 0, STGMOVE_COPY = 1, STGMOVE_SHALLOWCOPY = 2 };

using SNB = LPOLESTR*;

// Slot order: IUnknown (3), Next, Skip, Reset, Clone.
struct IEnumSTATSTG : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG celt) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IEnumSTATSTG** ppenum) = 0;

protected:
    ~IEnumSTATSTG() = default;
};
WQ5_COM_INTERFACE(IEnumSTATSTG, IUnknown, IID_IEnumSTATSTG);

// Slot order: IUnknown (3), CreateStream, OpenStream, CreateStorage, OpenStorage, CopyTo,
// MoveElementTo, Commit, Revert, EnumElements, DestroyElement, RenameElement, SetElementTimes,
// SetClass, SetStateBits, Stat.
struct IStorage : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateStream(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1,
                                                   DWORD reserved2, IStream** ppstm) = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenStream(const OLECHAR* pwcsName, void* reserved1, DWORD grfMode,
                                                 DWORD reserved2, IStream** ppstm) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateStorage(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1,
                                                    DWORD reserved2, IStorage** ppstg) = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority,
                                                  DWORD grfMode, SNB snbExclude, DWORD reserved,
                                                  IStorage** ppstg) = 0;
    virtual HRESULT STDMETHODCALLTYPE CopyTo(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude,
                                             IStorage* pstgDest) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveElementTo(const OLECHAR* pwcsName, IStorage* pstgDest,
                                                    const OLECHAR* pwcsNewName, DWORD grfFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Commit(DWORD grfCommitFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Revert() = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3,
                                                   IEnumSTATSTG** ppenum) = 0;
    virtual HRESULT STDMETHODCALLTYPE DestroyElement(const OLECHAR* pwcsName) = 0;
    virtual HRESULT STDMETHODCALLTYPE RenameElement(const OLECHAR* pwcsOldName,
                                                    const OLECHAR* pwcsNewName) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetElementTimes(const OLECHAR* pwcsName, const FILETIME* pctime,
                                                      const FILETIME* patime, const FILETIME* pmtime) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetClass(REFCLSID clsid) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetStateBits(DWORD grfStateBits, DWORD grfMask) = 0;
    virtual HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;

protected:
    ~IStorage() = default;
};
WQ5_COM_INTERFACE(IStorage, IUnknown, IID_IStorage);
using LPSTORAGE = IStorage*;

// Slot order: IUnknown (3), ReadAt, WriteAt, Flush, SetSize, LockRegion, UnlockRegion, Stat.
struct ILockBytes : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE ReadAt(ULARGE_INTEGER ulOffset, void* pv, ULONG cb, ULONG* pcbRead) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteAt(ULARGE_INTEGER ulOffset, const void* pv, ULONG cb,
                                              ULONG* pcbWritten) = 0;
    virtual HRESULT STDMETHODCALLTYPE Flush() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER cb) = 0;
    virtual HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb,
                                                 DWORD dwLockType) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb,
                                                   DWORD dwLockType) = 0;
    virtual HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;

protected:
    ~ILockBytes() = default;
};
WQ5_COM_INTERFACE(ILockBytes, IUnknown, IID_ILockBytes);
using LPLOCKBYTES = ILockBytes*;

// Lock bytes on a global block; a null hGlobal makes a new one. The size starts at GlobalSize of
// the block and follows SetSize and writes past the end; fDeleteOnRelease frees the block with the
// last reference. Region locks are not supported (STG_E_INVALIDFUNCTION).
HRESULT CreateILockBytesOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, ILockBytes** pplkbyt);
// E_INVALIDARG for lock bytes that are not one of CreateILockBytesOnHGlobal's.
HRESULT GetHGlobalFromILockBytes(ILockBytes* plkbyt, HGLOBAL* phglobal);

// A new, empty storage on the lock bytes (whatever they held is replaced when it is written).
// The mode must allow writing.
HRESULT StgCreateDocfileOnILockBytes(ILockBytes* plkbyt, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen);
// The storage the lock bytes hold: STG_E_FILEALREADYEXISTS when they do not start like one,
// STG_E_DOCFILECORRUPT when the tree in them is damaged (a count, size or name that does not fit).
HRESULT StgOpenStorageOnILockBytes(ILockBytes* plkbyt, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                                   DWORD reserved, IStorage** ppstgOpen);
// S_OK when the lock bytes start like a storage, S_FALSE otherwise.
HRESULT StgIsStorageILockBytes(ILockBytes* plkbyt);

namespace platform::com {
// A storage in memory only, opened for reading and writing.
HRESULT CreateMemoryStorage(IStorage** storage);
} // namespace platform::com
