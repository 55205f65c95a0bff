// OLE drag and drop: drop targets and sources in their slot order, the registration of a window's
// drop target (kept in the window property "OleDropTargetInterface", one reference held while it
// is registered), DoDragDrop, and data objects that offer a list of files as CF_HDROP.
//
// DoDragDrop polls the pointer and keys: the real cursor and keys, or, while a test has scripted
// a drag (platform/testing/seams.h), the scripted steps, one per poll.
#pragma once

#include "platform/com/oleembed.h"
#include "platform/user32/user32.h"

#include <string>
#include <vector>

// {00000122-0000-0000-C000-000000000046}
inline constexpr IID IID_IDropTarget{
    0x00000122, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000121-0000-0000-C000-000000000046}
inline constexpr IID IID_IDropSource{
    0x00000121, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;
constexpr DWORD DROPEFFECT_LINK = 4;
constexpr DWORD DROPEFFECT_SCROLL = 0x80000000;

constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;
constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100);
constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101);
constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102);

constexpr DWORD MK_ALT = 0x20; // the key-state bit of Alt, which mouse messages do not carry

// Slot order: IUnknown (3), DragEnter, DragOver, DragLeave, Drop. Points are in screen coordinates.
struct IDropTarget : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                                DWORD* pdwEffect) = 0;
    virtual HRESULT STDMETHODCALLTYPE DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
    virtual HRESULT STDMETHODCALLTYPE DragLeave() = 0;
    virtual HRESULT STDMETHODCALLTYPE Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                           DWORD* pdwEffect) = 0;

protected:
    ~IDropTarget() = default;
};
WQ5_COM_INTERFACE(IDropTarget, IUnknown, IID_IDropTarget);

// Slot order: IUnknown (3), QueryContinueDrag, GiveFeedback.
struct IDropSource : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) = 0;
    virtual HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD dwEffect) = 0;

protected:
    ~IDropSource() = default;
};
WQ5_COM_INTERFACE(IDropSource, IUnknown, IID_IDropSource);

// DRAGDROP_E_INVALIDHWND for a window that does not exist, DRAGDROP_E_ALREADYREGISTERED when the
// window has a target already, E_INVALIDARG for a null target.
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget);
// DRAGDROP_E_NOTREGISTERED when the window has no target; the target's reference is released.
HRESULT RevokeDragDrop(HWND hwnd);
// Runs a drag until the source drops or cancels: DRAGDROP_S_DROP with the target's effect (among
// dwOKEffects), or DRAGDROP_S_CANCEL with DROPEFFECT_NONE (also when the drop falls where no
// target accepts it).
HRESULT DoDragDrop(IDataObject* pDataObj, IDropSource* pDropSource, DWORD dwOKEffects, DWORD* pdwEffect);

namespace platform::com {

// A data object offering the files (UTF-8 names) as CF_HDROP on global memory (DVASPECT_CONTENT,
// TYMED_HGLOBAL): each GetData hands out a copy of the block that the receiver releases with
// ReleaseStgMedium. Other formats give DV_E_FORMATETC.
HRESULT CreateFileDropDataObject(const std::vector<std::string>& files, IDataObject** out);

} // namespace platform::com
