#include "framework/controls/toolbar/toolbar_collection.h"

#include "platform/mfc/frame.h"
#include "platform/mfc/winapp.h"

void CQFToolbarCollection::AddToolbar(int32_t id) {
    if (id == 0 || entries_.count(id)) return;
    entries_[id] = QFToolbarEntry{id, false, nullptr};
}

CQFToolBarEx* CQFToolbarCollection::GetOrCreateBar(QFToolbarEntry& entry) {
    if (entry.created) return entry.bar;
    entry.created = true;
    if (entry.id == 0 || !HasToolbarResource(static_cast<uint32_t>(entry.id))) return nullptr;
    auto* bar = new CQFToolBarEx(nullptr);
    const RECT borders{0, 0, 10, 10};
    if (!bar->CreateBar(frame_, WS_CHILD | WS_VISIBLE, 0x1004, borders, static_cast<UINT>(entry.id))) {
        delete bar;
        return nullptr;
    }
    if (!bar->LoadResource(static_cast<uint32_t>(entry.id))) {
        bar->DestroyWindow(); // deletes the bar
        return nullptr;
    }
    bar->SetCommandTarget(AfxGetMainWnd());
    bar->SetOrientation(1);
    bar->UpdateLayout();
    entry.bar = bar;
    return bar;
}

bool CQFToolbarCollection::CreateToolbar(int32_t id) {
    if (id == 0) return false;
    AddToolbar(id);
    return GetOrCreateBar(entries_[id]) != nullptr;
}

CQFToolBarEx* CQFToolbarCollection::GetBar(int32_t id, uint8_t) {
    QFToolbarEntry& entry = entries_[id];
    entry.id = id;
    return GetOrCreateBar(entry);
}

void CQFToolbarCollection::ShowBar(CQFToolBarEx* bar, int show) {
    if (bar) bar->ShowWindow(show);
}

void CQFToolbarCollection::SelectToolbar(int32_t id, int32_t, uint8_t variant) {
    if (id == currentId_ && variant == currentVariant_) return;
    const bool wasShown = HasBar(currentBar_);
    ShowBar(currentBar_, SW_HIDE);
    currentId_ = id;
    currentVariant_ = variant;
    if (id != 0) {
        AddToolbar(id);
        currentBar_ = GetBar(id, variant);
    } else {
        currentBar_ = nullptr;
    }
    if (!currentBar_ && defaultId_ != 0) {
        AddToolbar(defaultId_);
        currentBar_ = GetBar(defaultId_, 0);
    }
    ShowBar(currentBar_, SW_SHOWNORMAL);
    if ((wasShown || HasBar(currentBar_)) && frame_) frame_->RecalcLayout(TRUE);
}

void CQFToolbarCollection::SetDefaultToolbar(int32_t id) {
    if (id == defaultId_) return;
    defaultId_ = id;
    if (currentBar_ || id == 0) return;
    AddToolbar(id);
    currentBar_ = GetBar(id, 0);
    if (currentBar_) {
        ShowBar(currentBar_, SW_SHOWNORMAL);
        if (frame_) frame_->RecalcLayout(TRUE);
    }
}
