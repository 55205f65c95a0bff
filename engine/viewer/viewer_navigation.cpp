// The navigation state of the viewer. Mouse, wheel and key handling build on it; until then the
// handlers pass their messages on unchanged.
#include "engine/viewer/viewer_impl.h"

// Both numbers are stored without a range check and come back unchanged from GetNavigation;
// capture has no effect.
void qorn3DViewerImpl::SetNavigation(int32_t kind, int32_t mode, bool capture) {
    navigationKind_ = kind;
    navigationMode_ = mode;
    (void)capture;
}
void qorn3DViewerImpl::GetNavigation(int32_t* kind, int32_t* mode) {
    // Either output may be null when the caller wants only the other.
    if (kind) *kind = navigationKind_;
    if (mode) *mode = navigationMode_;
}

// Spin is kept in the current scene and not in the viewer, so it follows whichever scene current_
// points to. current_ is not tested and has to be set before this call and before GetSpin.
void qorn3DViewerImpl::SetSpin(float x, float y, bool allowed) {
    current_->spinX = x, current_->spinY = y;
    current_->spinAllowed = allowed;
}
void qorn3DViewerImpl::GetSpin(float* x, float* y, bool* allowed) {
    if (x) *x = current_->spinX;
    if (y) *y = current_->spinY;
    if (allowed) *allowed = current_->spinAllowed != 0;
}

bool qorn3DViewerImpl::HasUserNavigated() {
    return userNavigated_ != 0;
}
void qorn3DViewerImpl::ClearUserNavigated() {
    userNavigated_ = 0;
}
void qorn3DViewerImpl::SetExtendedNavigation(bool on) {
    extendedNavigation_ = on;
}
// The setting is stored inverted, and the result is the stored flag rather than the argument:
// passing true clears noSpinOnRelease_ and returns false.
bool qorn3DViewerImpl::SetSpinOnRelease(bool on) {
    noSpinOnRelease_ = !on;
    return noSpinOnRelease_ != 0;
}

BOOL qorn3DViewerImpl::OnMouseWheel(UINT, short, POINT) {
    return FALSE;
}
void qorn3DViewerImpl::TrackCursor(POINT) {}
void qorn3DViewerImpl::OnLButtonDown(UINT, POINT) {}
void qorn3DViewerImpl::OnMButtonDown(UINT, POINT) {}
void qorn3DViewerImpl::OnRButtonDown(UINT, POINT) {}
void qorn3DViewerImpl::OnLButtonUp(UINT, POINT) {}
void qorn3DViewerImpl::OnMButtonUp(UINT, POINT) {}
void qorn3DViewerImpl::OnRButtonUp(UINT, POINT) {}
void qorn3DViewerImpl::OnMouseMove(UINT, POINT) {}
void qorn3DViewerImpl::OnSysKeyDown(UINT, UINT, UINT) {}
void qorn3DViewerImpl::OnSysKeyUp(UINT, UINT, UINT) {}
void qorn3DViewerImpl::OnKeyDown(UINT, UINT, UINT) {}
void qorn3DViewerImpl::OnKeyUp(UINT, UINT, UINT) {}
