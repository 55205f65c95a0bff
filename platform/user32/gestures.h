// Touch gestures: the gesture messages, the configuration a window asks for and the information
// record of one gesture. Programs written for systems without gestures look the three functions up
// in "user32" at run time; the module exports them, and a test may make it absent.
#pragma once

#include "platform/user32/user32.h"

constexpr UINT WM_GESTURE = 0x0119;
constexpr UINT WM_GESTURENOTIFY = 0x011A;

constexpr DWORD GID_BEGIN = 1, GID_END = 2, GID_ZOOM = 3, GID_PAN = 4, GID_ROTATE = 5, GID_TWOFINGERTAP = 6,
                GID_PRESSANDTAP = 7;
constexpr DWORD GF_BEGIN = 0x1, GF_INERTIA = 0x2, GF_END = 0x4;

constexpr DWORD GC_ALLGESTURES = 0x1, GC_ZOOM = 0x1, GC_ROTATE = 0x1, GC_TWOFINGERTAP = 0x1,
                GC_PRESSANDTAP = 0x1;
constexpr DWORD GC_PAN = 0x1, GC_PAN_WITH_SINGLE_FINGER_VERTICALLY = 0x2,
                GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY = 0x4, GC_PAN_WITH_GUTTER = 0x8,
                GC_PAN_WITH_INERTIA = 0x10;

WQ5_DECLARE_HANDLE(HGESTUREINFO);

struct GESTUREINFO {
    UINT cbSize;
    DWORD dwFlags;
    DWORD dwID;
    HWND hwndTarget;
    POINTS ptsLocation; // screen coordinates
    DWORD dwInstanceID;
    DWORD dwSequenceID;
    ULONGLONG ullArguments;
    UINT cbExtraArgs;
};
using PGESTUREINFO = GESTUREINFO*;

struct GESTURECONFIG {
    DWORD dwID;
    DWORD dwWant;
    DWORD dwBlock;
};
using PGESTURECONFIG = GESTURECONFIG*;

struct GESTURENOTIFYSTRUCT {
    UINT cbSize;
    DWORD dwFlags;
    HWND hwndTarget;
    POINTS ptsLocation;
    DWORD dwInstanceID;
};

// The record of a gesture message; a handle closed or never handed out, or a record whose cbSize
// is not sizeof(GESTUREINFO), fails with ERROR_INVALID_HANDLE or ERROR_INVALID_PARAMETER.
BOOL GetGestureInfo(HGESTUREINFO handle, PGESTUREINFO info);
BOOL CloseGestureInfoHandle(HGESTUREINFO handle);
// The window's configuration (cbSize must be sizeof(GESTURECONFIG), at least one entry).
BOOL SetGestureConfig(HWND window, DWORD reserved, UINT count, PGESTURECONFIG config, UINT cbSize);

using SetGestureConfigFn = BOOL (*)(HWND, DWORD, UINT, PGESTURECONFIG, UINT);
using GetGestureInfoFn = BOOL (*)(HGESTUREINFO, PGESTUREINFO);
using CloseGestureInfoHandleFn = BOOL (*)(HGESTUREINFO);

namespace platform::user32 {

// --- Test controls, reset before every test.
// Sends WM_GESTURE to the window (wParam the gesture id, lParam a new handle that carries the
// record); the window is the record's target. The answer of the window procedure.
LRESULT SendGesture(HWND window, const GESTUREINFO& info);
// Handles handed out by SendGesture and not closed yet.
size_t OpenGestureHandles();
// The configuration the window set last (empty when none).
std::vector<GESTURECONFIG> GestureConfig(HWND window);

} // namespace platform::user32
