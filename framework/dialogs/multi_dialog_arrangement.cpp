// The multi-dialog container's side of the arrangement block: the pages of every host written as
// bands, and a block applied to the windows. The block is read whole before anything changes, so a
// refused block leaves every host as it was.
#include "framework/dialogs/arrangement_block.h"
#include "framework/dialogs/multi_dialog_container.h"
#include "framework/dialogs/selector_bar.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr size_t kMaxFloaters = 100;

QFArrangeRef RefOf(const QFPageRecord& page) {
    return QFArrangeRef{page.id, page.height, static_cast<int32_t>(page.modeMask)};
}

// Where a collected dialog came from, for the dialogs the block does not name.
enum class Origin { kDocked, kSelectorBar, kFloater };

struct Collected {
    QFPageRecord page; // one dialog: tab groups are taken apart
    Origin origin;
    bool placed = false;
};

void Collect(std::vector<QFPageRecord>& pages, Origin origin, std::vector<Collected>* pool) {
    for (QFPageRecord& page : pages) {
        if (page.tabs.empty()) {
            pool->push_back(Collected{std::move(page), origin});
            continue;
        }
        for (QFPageRecord& tab : page.tabs)
            pool->push_back(Collected{std::move(tab), origin});
        page.tabs.clear();
        CQFDlgExpandButton::DestroyCaption(page.header); // the group's own caption bar
    }
    pages.clear();
}

// The first collected dialog of the id that is not placed yet.
QFPageRecord* Take(std::vector<Collected>& pool, int id) {
    for (Collected& c : pool)
        if (!c.placed && c.page.id == id) {
            c.placed = true;
            return &c.page;
        }
    return nullptr;
}

void TakeRef(QFPageRecord& page, const QFArrangeRef& ref) {
    page.height = page.expandedHeight = page.minHeight = ref.height;
    page.modeMask = static_cast<uint32_t>(ref.last);
    page.hidden = 0;
    page.expanded = 1;
    page.flags &= ~(qfpage::kSoleWithoutCaption | qfpage::kPlaceholder);
}

// The pages of a record from the collected dialogs. A dialog named in the block that is not there
// any more leaves no page behind; a tab group left with one dialog becomes a plain page.
std::vector<QFPageRecord> PagesOf(const QFArrangeContainer& record, std::vector<Collected>& pool, int width) {
    std::vector<QFPageRecord> pages;
    for (const QFArrangeBand& band : record.bands) {
        QFPageRecord built;
        for (const QFArrangeRef& ref : band.refs) {
            QFPageRecord* found = Take(pool, ref.id);
            if (!found) continue;
            QFPageRecord tab = std::move(*found);
            TakeRef(tab, ref);
            built.tabs.push_back(std::move(tab));
        }
        if (built.tabs.empty()) continue;
        if (built.tabs.size() == 1) {
            QFPageRecord only = std::move(built.tabs.front());
            built = std::move(only);
            if (band.refs.size() > 1) built.modeMask = static_cast<uint32_t>(band.groupValue);
        } else {
            const QFPageRecord& first = built.tabs.front();
            built.id = first.id;
            built.height = built.expandedHeight = built.minHeight = first.height;
            built.modeMask = static_cast<uint32_t>(band.groupValue);
            for (const QFPageRecord& tab : built.tabs)
                built.width = std::max(built.width, tab.width);
        }
        built.expanded = band.expanded ? 1 : 0;
        if (width > 0) built.width = width;
        pages.push_back(std::move(built));
    }
    return pages;
}

// Hands the pages to a container; tab groups get their tab strips and show their first tab.
void GivePages(CQFDialogContainer& container, bool headerStyle, std::vector<QFPageRecord>& pages) {
    container.m_bAccordion = headerStyle;
    if (pages.empty()) return;
    container.SetPages(pages);
    pages.clear();
    for (int i = 0; i < container.GetPageCount(); ++i)
        if (!container.GetPage(i)->tabs.empty()) container.RebuildTabGroup(i, true, -1, true);
}

} // namespace

std::vector<QFArrangeBand> ArrangeBandsOf(const std::vector<QFPageRecord>& pages) {
    std::vector<QFArrangeBand> bands;
    bands.reserve(pages.size());
    for (const QFPageRecord& page : pages) {
        QFArrangeBand band;
        band.expanded = page.expanded != 0;
        band.groupValue = static_cast<int32_t>(page.modeMask);
        if (page.tabs.empty()) {
            band.refs.push_back(RefOf(page));
        } else {
            for (const QFPageRecord& tab : page.tabs)
                band.refs.push_back(RefOf(tab));
        }
        bands.push_back(std::move(band));
    }
    return bands;
}

bool CQFMultiDlgContainer::SaveArrangement(uint8_t** block, size_t* size) {
    if (!block || !size) return false;
    QFArrangement arrangement;
    arrangement.layouts = externalLayouts_;

    QFArrangeContainer docked;
    if (CQFDialogContainer* container = Docked()) {
        docked.headerStyle = container->IsAccordion();
        docked.bands = ArrangeBandsOf(container->m_pages);
    }
    docked.place[0] = bar_.RememberedWidth();
    arrangement.containers.push_back(std::move(docked));

    if (selectorBar_) {
        const int groups = selectorBar_->GetGroupCount();
        arrangement.selectorCount = static_cast<uint32_t>(std::max(groups, 0));
        for (int g = 0; g < groups; ++g) {
            QFArrangeContainer record;
            std::vector<QFPageRecord> pages;
            CString caption;
            selectorBar_->GetGroup(g, &pages, &caption);
            record.title = static_cast<const char*>(caption);
            record.bands = ArrangeBandsOf(pages);
            arrangement.containers.push_back(std::move(record));
        }
    }

    for (CQFDlgContFloatFrame* floater : floaters_) {
        QFArrangeContainer record;
        record.title = static_cast<const char*>(floater->UserTitle());
        record.headerStyle = floater->Container().IsAccordion();
        record.shown = floater->IsShownFlag();
        CRect rect(0, 0, 0, 0);
        if (floater->m_hWnd) floater->GetWindowRect(&rect);
        record.place[0] = rect.left;
        record.place[1] = rect.top;
        record.place[2] = rect.right;
        record.place[3] = rect.bottom;
        record.bands = ArrangeBandsOf(floater->Container().m_pages);
        arrangement.containers.push_back(std::move(record));
    }

    const std::vector<uint8_t> bytes = WriteArrangementBlock(arrangement);
    *block = new uint8_t[bytes.size()];
    std::memcpy(*block, bytes.data(), bytes.size());
    *size = bytes.size();
    return true;
}

bool CQFMultiDlgContainer::RestoreArrangement(const uint8_t* block, size_t size, bool dissolve) {
    QFArrangement arrangement;
    if (!ReadArrangementBlock(block, size, &arrangement)) return false;
    CQFDialogContainer* docked = Docked();
    if (!docked || !frame_) return false;

    externalLayouts_ = arrangement.layouts;

    const size_t first = arrangement.FirstFloater();
    const size_t floaterRecords = arrangement.containers.size() - first;
    // The main frame reaches floaters by the commands 2800 to 2899: a block of more floaters than
    // that is no arrangement this program wrote, and would only cost windows.
    if (floaterRecords > kMaxFloaters) return false;
    auto recordOf = [&](size_t floater) -> const QFArrangeContainer& {
        return arrangement.containers[first + floater];
    };
    while (floaters_.size() < floaterRecords) {
        const int32_t* place = recordOf(floaters_.size()).place;
        auto* floater = new CQFDlgContFloatFrame();
        if (!floater->Create(frame_, this, CRect(place[0], place[1], place[2], place[3]), false)) {
            delete floater;
            break;
        }
        floater->Container().SetDropTargetMode(2);
        floater->Container().SetFloatHandler(this);
        floaters_.push_back(floater);
    }

    // Every page leaves its host; the dialogs are collected in host order.
    docked->EnableLayout(false);
    std::vector<Collected> pool;
    std::vector<QFPageRecord> pages;
    docked->TakePages(&pages);
    Collect(pages, Origin::kDocked, &pool);
    if (selectorBar_) {
        std::vector<std::vector<QFPageRecord>> groups;
        selectorBar_->TakeAllGroups(&groups);
        for (std::vector<QFPageRecord>& group : groups)
            Collect(group, Origin::kSelectorBar, &pool);
    }
    const size_t fromFloaters = pool.size();
    std::vector<size_t> floaterEnds;
    for (CQFDlgContFloatFrame* floater : floaters_) {
        floater->Container().TakePages(&pages);
        Collect(pages, Origin::kFloater, &pool);
        floaterEnds.push_back(pool.size());
    }
    if (dissolve) {
        const size_t kept = std::min(floaterRecords, floaterEnds.size());
        const size_t dissolvedFrom = kept == 0 ? fromFloaters : floaterEnds[kept - 1];
        for (size_t i = 0; i < pool.size(); ++i) {
            QFPageRecord& page = pool[i].page;
            if (i >= dissolvedFrom) {
                if (page.wnd && page.wnd->m_hWnd) page.wnd->SetParent(frame_);
                if (page.header && page.header->m_hWnd) page.header->SetParent(frame_);
            }
            page.flags &= ~qfpage::kSoleWithoutCaption;
            page.modeMask = 0xFFFFFFFFu;
        }
        while (floaters_.size() > kept)
            DeleteFloaterLater(floaters_.back());
    }

    // The named dialogs go where the block puts them.
    CRect barClient(0, 0, 0, 0);
    if (bar_.m_hWnd) bar_.GetClientRect(&barClient);
    const QFArrangeContainer& dockedRecord = arrangement.containers[0];
    std::vector<QFPageRecord> dockedPages = PagesOf(dockedRecord, pool, barClient.Width());
    for (size_t s = 0; s < arrangement.selectorCount; ++s) {
        const QFArrangeContainer& record = arrangement.containers[1 + s];
        std::vector<QFPageRecord> groupPages = PagesOf(record, pool, 0);
        if (selectorBar_ && !groupPages.empty())
            selectorBar_->AddGroupFromPages(record.title.empty() ? nullptr : record.title.c_str(), groupPages,
                                            0, 0);
    }
    std::vector<std::vector<QFPageRecord>> floaterPages;
    for (size_t f = 0; f < floaters_.size() && f < floaterRecords; ++f)
        floaterPages.push_back(PagesOf(recordOf(f), pool, 0));

    // The others go back to the kind of host they came from: appended to the docked container,
    // added to the selector bar, or placed with the floaters of their group.
    std::vector<Collected*> toFloaters;
    for (Collected& c : pool) {
        if (c.placed) continue;
        QFPageRecord& page = c.page;
        page.hidden = 0;
        if (c.origin == Origin::kDocked || (c.origin == Origin::kSelectorBar && !selectorBar_)) {
            dockedPages.push_back(std::move(page));
            continue;
        }
        if (!page.wnd && !page.factory) {
            CQFDlgExpandButton::DestroyCaption(page.header); // a placeholder whose dialog lives elsewhere
            continue;
        }
        if (c.origin == Origin::kSelectorBar) {
            CQFDlgExpandButton::DestroyCaption(page.header);
            if (page.factory)
                selectorBar_->AddDialogFromFactory(page.factory, page.id, nullptr, page.flags, page.titleId);
            else
                selectorBar_->AddDialog(page.id, page.wnd, page.flags, page.titleId);
            continue;
        }
        toFloaters.push_back(&c);
    }

    GivePages(*docked, dockedRecord.headerStyle, dockedPages);
    for (size_t f = 0; f < floaterPages.size(); ++f) {
        const QFArrangeContainer& record = recordOf(f);
        CQFDlgContFloatFrame* floater = floaters_[f];
        GivePages(floater->Container(), record.headerStyle, floaterPages[f]);
        if (!record.title.empty()) floater->SetTitle(record.title.c_str());
    }
    for (Collected* c : toFloaters) {
        QFPageRecord& page = c->page;
        CQFDlgExpandButton::DestroyCaption(page.header);
        PlaceInFloater(page.id, page.wnd, page.flags, page.titleId, page.factory);
    }
    docked->EnableLayout(true);

    for (size_t f = 0; f < floaters_.size() && f < floaterRecords; ++f) {
        const QFArrangeContainer& record = recordOf(f);
        CQFDlgContFloatFrame* floater = floaters_[f];
        const int32_t* place = record.place;
        floater->SetWindowPos(nullptr, place[0], place[1], place[2] - place[0], place[3] - place[1],
                              SWP_NOZORDER | SWP_NOACTIVATE);
        floater->UpdateLayout(false);
        floater->ShowFloater(record.shown && floater->Container().GetPageCount() > 0);
    }

    // The docked width, but never more than half the main window's client area.
    if (docked->GetPageCount() > 0) {
        int width = dockedRecord.place[0];
        CRect client(0, 0, 0, 0);
        frame_->GetClientRect(&client);
        if (client.Width() < 2 * width) width = client.Width() / 2;
        bar_.SetRememberedWidth(width);
        bar_.UpdateVisibility(true);
    }
    RebuildMenus();
    return true;
}
