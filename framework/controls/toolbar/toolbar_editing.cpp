// Changing a bar at run time: filling it from element lists, add-on buttons, and inserting and
// removing elements (the configuration's drag and drop).
#include "framework/controls/toolbar/qf_toolbar.h"
#include "framework/controls/toolbar/toolbar_internal.h"
#include "framework/controls/toolbar/toolbar_manager.h"

#include <algorithm>

using namespace qftoolbar;

bool CQFToolbar::LoadFromLists(uint32_t resourceId, uint32_t toolbarFlags,
                               const std::vector<QFToolbarItemRecord>& items,
                               const std::vector<QFToolbarControlRecord>& controls,
                               const std::vector<QFToolbarImageRecord>& images,
                               const std::vector<QFToolbarBackgroundRecord>& backgrounds, uint32_t face1,
                               COLORREF colour1, uint32_t weight1, uint32_t face2, COLORREF colour2,
                               uint32_t weight2) {
    resourceId_ = resourceId;
    toolbarFlags_ = toolbarFlags;
    ClearElements();
    backArrow_ = forwardArrow_ = RECT{};
    scrollX_ = scrollY_ = 0;
    normalFont_.reset();
    SetTextBrushes(colour1, colour2);
    const bool ignoreModes = (toolbarFlags_ & QFTB_IGNORE_MODES) != 0;
    {
        long maxX = 0, maxY = 0;
        for (const auto& i : items) {
            maxX = std::max<long>(maxX, i.x);
            maxY = std::max<long>(maxY, i.y);
        }
        DeriveOrientation(maxX, maxY, controls);
    }
    const bool vertical = orientation_ == 1;
    std::vector<LayoutSource> sources;
    std::vector<int> order;
    for (size_t i = 0; i < items.size(); ++i) {
        sources.push_back({items[i].x, items[i].y, 0, 0, items[i].groupBits});
        order.push_back(static_cast<int>(i));
    }
    std::vector<LayoutEntry> entries = GroupEntries(sources, order, vertical, kToolbarItem);
    if (orientation_ != 0) SortEntries(entries);
    // Where each record lands, for the radio-group starts below.
    std::vector<int> landed(items.size(), -1);
    for (const LayoutEntry& e : entries) {
        std::vector<int> records{e.index};
        records.insert(records.end(), e.members.begin(), e.members.end());
        for (size_t k = 0; k < records.size(); ++k) {
            const QFToolbarItemRecord& rec = items[static_cast<size_t>(records[k])];
            QFToolbarItem item;
            item.command = rec.command;
            item.resourceId = static_cast<int32_t>(resourceId);
            item.rightClickCommand = rec.rightClickCommand;
            for (size_t s = 0; s < 8; ++s)
                item.entries[s] = rec.states[s];
            item.stateImageSet = static_cast<int32_t>(rec.stateImageSet);
            item.placedImageSet = static_cast<int32_t>(rec.placedImageSet);
            if (rec.featureKey != 0) item.featureKey = rec.featureKey;
            if (rec.groupBits != 0) item.groupBits = rec.groupBits;
            item.x = rec.x;
            item.y = rec.y;
            item.textRect = rec.text;
            item.pressedDx = rec.pressedDx;
            item.pressedDy = rec.pressedDy;
            item.hitRect = rec.hit;
            item.flags = rec.flags & ~QFTBI_GROUP;
            item.modeMask = ignoreModes ? 0xFFFFFFFF : rec.modeMask;
            item.userValue = records[k];
            item.groupPosition = e.groupCount > 0 ? static_cast<int>(k) : -1;
            landed[static_cast<size_t>(records[k])] = static_cast<int>(items_.size());
            items_.push_back(std::move(item));
        }
    }
    // A radio group runs from a record with 0x2 and 0x4 to the next record with 0x4; its start
    // flag goes to whichever of its items now comes first.
    for (size_t i = 0; i < items.size(); ++i) {
        if ((items[i].flags & (QFTBI_RADIO | QFTBI_GROUP)) != (QFTBI_RADIO | QFTBI_GROUP)) continue;
        int first = landed[i];
        for (size_t j = i + 1; j < items.size() && !(items[j].flags & QFTBI_GROUP); ++j)
            first = std::min(first, landed[j]);
        if (first >= 0) items_[static_cast<size_t>(first)].flags |= QFTBI_GROUP;
    }
    LoadSharedRecords(controls, images, backgrounds);
    width_ = height_ = backgroundWidth_ = backgroundHeight_ = 0;
    FinishLoad(backgroundIndex_ >= 0, face1, weight1, face2, weight2);
    return true;
}

bool CQFToolbar::AddAddOnButton(int, uint32_t command, Gdiplus::Image* image, Gdiplus::Image* downImage,
                                Gdiplus::Image* disabledImage, const char* text) {
    int at = 0;
    for (int i = 0; i < GetItemCount(); ++i)
        if (items_[static_cast<size_t>(i)].IsFarAnchored()) {
            at = i;
            break;
        }
    QFToolbarItem item;
    item.command = command;
    item.text = text ? text : "";
    item.width = image ? static_cast<int>(image->GetWidth()) : 0;
    item.height = image ? static_cast<int>(image->GetHeight()) : 0;
    item.hitRect = {0, 0, item.width, item.height};
    if (image) item.states[4].Own(image->Clone());
    if (downImage || image) item.states[0].Own((downImage ? downImage : image)->Clone());
    if (disabledImage) item.states[7].Own(disabledImage->Clone());
    item.imagesLoaded = true;
    item.flags = QFTBI_FAR_INNER;
    item.modeMask = 0xFFFFFFFF;
    item.resourceId = static_cast<int32_t>(resourceId_);
    // Beside the item it goes before; on a bar without items, at the start.
    if (at < GetItemCount()) {
        const QFToolbarItem& next = items_[static_cast<size_t>(at)];
        item.x = next.x - item.width - 2;
        item.y = next.y;
    } else {
        item.x = 1;
        item.y = 1;
    }
    if (designed_) designedItems_.insert(designedItems_.begin() + at, POINT{item.x, item.y});
    items_.insert(items_.begin() + at, std::move(item));
    if (m_hWnd) HandleSize(0, 0);
    Redraw();
    return true;
}

bool CQFToolbar::InsertElementFrom(int index, int type, int x, int y, CQFToolbar* source, int sourceIndex,
                                   POINT* landed) {
    if (type < kToolbarItem || type > kToolbarImage || !source) return false;
    const int count = type == kToolbarItem      ? GetItemCount()
                      : type == kToolbarControl ? GetControlCount()
                                                : GetImageCount();
    if (index < 0 || index > count) return false;
    POINT at = IsWrapBar() ? POINT{width_, 1} : POINT{std::max(x, 1), std::max(y, 1)};
    const auto pos = static_cast<size_t>(index);
    if (type == kToolbarItem) {
        if (sourceIndex < 0 || sourceIndex >= source->GetItemCount()) return false;
        QFToolbarItem copy = source->items_[static_cast<size_t>(sourceIndex)].Clone();
        if (IQFToolBarManager* manager = GetToolBarManager())
            copy.featureKey = manager->GetFeatureKey(copy.command);
        copy.flags &= ~(QFTBI_FAR_INNER | QFTBI_FAR_OUTER);
        copy.userValue = -1;
        copy.x = at.x;
        copy.y = at.y;
        if (toolbarFlags_ & QFTB_IGNORE_MODES) copy.modeMask = 0xFFFFFFFF;
        if (!copy.displayText.empty() && !normalFont_ && source->normalFont_) {
            normalFont_ = source->normalFont_;
            secondFont_ = source->secondFont_;
        }
        if (designed_) designedItems_.insert(designedItems_.begin() + index, at);
        items_.insert(items_.begin() + index, std::move(copy));
    } else if (type == kToolbarControl) {
        if (sourceIndex < 0 || sourceIndex >= source->GetControlCount()) return false;
        // Copied before the insertion moves the records behind index (the source may be this bar).
        QFToolbarCtrl copy;
        {
            const QFToolbarCtrl& from = source->controls_[static_cast<size_t>(sourceIndex)];
            copy.id = from.id;
            copy.modeMask = (toolbarFlags_ & QFTB_IGNORE_MODES) ? 0xFFFFFFFF : from.modeMask;
            copy.rect = from.rect;
            copy.minWidth = from.minWidth;
            copy.minHeight = from.minHeight;
            copy.curWidth = from.curWidth;
            copy.curHeight = from.curHeight;
            copy.reqWidth = from.reqWidth;
            copy.reqHeight = from.reqHeight;
            copy.shown = from.shown;
            copy.resizable = from.resizable;
            if (from.overlay) copy.overlay.reset(from.overlay->Clone());
        }
        Offset(copy.rect, at.x - copy.rect.left, at.y - copy.rect.top);
        copy.userValue = -1;
        if (designed_) designedControls_.insert(designedControls_.begin() + index, copy.rect);
        controls_.insert(controls_.begin() + index, std::move(copy));
    } else {
        if (sourceIndex < 0 || sourceIndex >= source->GetImageCount()) return false;
        const QFToolbarImage& from = source->images_[static_cast<size_t>(sourceIndex)];
        QFToolbarImage copy;
        if (from.image) copy.image.reset(from.image->Clone());
        copy.width = from.width;
        copy.height = from.height;
        copy.modeMask = (toolbarFlags_ & QFTB_IGNORE_MODES) ? 0xFFFFFFFF : from.modeMask;
        copy.imageFlags = from.imageFlags;
        copy.imageId = from.imageId;
        copy.x = static_cast<float>(at.x);
        copy.y = static_cast<float>(at.y);
        copy.userValue = -1;
        if (designed_)
            designedImages_.insert(designedImages_.begin() + index,
                                   RECT{at.x, at.y, at.x + static_cast<LONG>(copy.width),
                                        at.y + static_cast<LONG>(copy.height)});
        images_.insert(images_.begin() + index, std::move(copy));
    }
    auto where = [&]() -> POINT {
        if (type == kToolbarItem) return {items_[pos].x, items_[pos].y};
        if (type == kToolbarControl) return {controls_[pos].rect.left, controls_[pos].rect.top};
        return {static_cast<LONG>(images_[pos].x), static_cast<LONG>(images_[pos].y)};
    };
    if (landed) *landed = where();
    if (toolbarFlags_ & QFTB_CUSTOMIZABLE) {
        Arrange(type != kToolbarImage);
        if (landed) *landed = where();
    } else {
        Redraw();
    }
    WrapRows();
    if (!HasStyle(QFTBS_WRAP)) {
        RECT r{};
        GetElementRect(index, type, &r);
        width_ = std::max<int>(width_, r.right);
        height_ = std::max<int>(height_, r.bottom);
        contentCache_.reset();
    }
    return true;
}

bool CQFToolbar::RemoveElement(int type, int index) {
    if (index < 0) return false;
    const auto i = static_cast<size_t>(index);
    if (type == kToolbarItem && i < items_.size()) {
        items_.erase(items_.begin() + index);
        if (i < designedItems_.size()) designedItems_.erase(designedItems_.begin() + index);
        if (pressedIndex_ == index) pressedIndex_ = -1;
        if (selectedIndex_ >= GetItemCount()) selectedIndex_ = -1;
    } else if (type == kToolbarControl && i < controls_.size()) {
        controls_.erase(controls_.begin() + index);
        if (i < designedControls_.size()) designedControls_.erase(designedControls_.begin() + index);
    } else if (type == kToolbarImage && i < images_.size()) {
        images_.erase(images_.begin() + index);
        if (i < designedImages_.size()) designedImages_.erase(designedImages_.begin() + index);
    } else {
        return false;
    }
    Redraw();
    return true;
}

int CQFToolbar::FindInsertIndex(int x, int y, int type) const {
    if (type < kToolbarItem || type > kToolbarImage) return -1;
    const int count = type == kToolbarItem      ? GetItemCount()
                      : type == kToolbarControl ? GetControlCount()
                                                : GetImageCount();
    if (IsWrapBar()) return count;
    const POINT p = UnwrapPoint({x, y});
    for (int i = 0; i < count; ++i) {
        RECT r{};
        const auto k = static_cast<size_t>(i);
        if (type == kToolbarItem)
            r = items_[k].Rect();
        else if (type == kToolbarControl)
            r = controls_[k].rect;
        else
            r = {static_cast<LONG>(images_[k].x), static_cast<LONG>(images_[k].y),
                 static_cast<LONG>(images_[k].x + images_[k].width),
                 static_cast<LONG>(images_[k].y + images_[k].height)};
        if (Contains(r, p)) return i;
        if (r.left > p.x) return type == kToolbarControl && i > 0 ? i - 1 : i;
    }
    return count;
}

int CQFToolbar::HitTestElement(int x, int y, bool scrolled, int* index) const {
    *index = -1;
    if (scrolled) {
        x += scrollX_;
        y += scrollY_;
    }
    const POINT raw{x, y};
    if (Contains(backArrow_, raw) || Contains(forwardArrow_, raw)) return 0;
    const int item = HitTestItem(x, y);
    if (item >= 0) {
        *index = item;
        return kToolbarItem;
    }
    const POINT p = UnwrapPoint(raw);
    for (size_t i = 0; i < images_.size(); ++i) {
        const QFToolbarImage& im = images_[i];
        if (p.x >= im.x && p.x < im.x + im.width && p.y >= im.y && p.y < im.y + im.height) {
            *index = static_cast<int>(i);
            return kToolbarImage;
        }
    }
    for (size_t i = 0; i < controls_.size(); ++i)
        if (Contains(controls_[i].rect, p)) {
            *index = static_cast<int>(i);
            return kToolbarControl;
        }
    return 0;
}
