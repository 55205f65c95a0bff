// The plant search dialog: criteria to Jet SQL, the search into the result list, the object
// look-up, sorting, names, yes/no pairs, reset and take-over.
#include "converter/dbui/plant_search_dialog.h"

#include "converter/dbui/plant_details_dialog.h"
#include "converter/dbui/plant_media.h"
#include "converter/dbui/plant_table.h"
#include "framework/app/qf_winapp.h"
#include "framework/controls/check_box.h"
#include "framework/controls/qf_button.h"
#include "framework/resources/resource_ids.h"
#include "persistence/db/record_set.h"
#include "platform/comctl32/commctrl.h"
#include "platform/dao/dao.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/std_controls.h"
#include "platform/mfc/winapp.h"
#include "platform/user32/menus.h"
#include "platform/win32/time.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr UINT kAnyValue = 4100;
constexpr UINT kMenuDetails = 4390, kMenuPictureFromFile = 4391, kMenuShowPickedPicture = 4392,
               kMenuGivePicture = 4393, kMenuDeleteSound = 4394, kMenuImportSound = 4395;
constexpr UINT kColumnHeaders[] = {4154, 4101, 4103, 4104, 4105};
// Repaints of the list while it fills: each of the first rows, then at most every 250 ms.
constexpr int kEagerRows = 10;
constexpr DWORD kRepaintInterval = 250;

const char* const kSizeTerms[] = {"[Wuchshöhe von (in cm)] >= ", "[Wuchshöhe bis (in cm)] <= ",
                                  "[Durchmesser von (in cm)] >= ", "[Durchmesser bis (in cm)] <= "};
const char* const kYesNoColumns[] = {"Schnittblume", "Giftig", "Duft", "Pflegeleicht"};
const char* const kMonthTerms[] = {
    "[Blütezeit von (Monat)] >= %lu",        "[Blütezeit bis (Monat)] <= %lu",
    "[Aussaat Freiland von (Monat)] >= %lu", "[Aussaat Freiland bis (Monat)] <= %lu",
    "[Erntezeit von (Monat)] >= %lu",        "[Erntezeit bis (Monat)] <= %lu"};
// The value lists in the order their terms are added: colour, soil, life form, group, light,
// water, nutrients, climate (indices into PlantSearchCriteria::lists); the first two are number
// lists, matched as the whole cell.
constexpr int kListOrder[] = {0, 3, 2, 1, 4, 5, 6, 7};
const char* const kListTerms[] = {"[Blütenfarbe] LIKE ",     "[Gruppe] = %lu",        "[Lebensform] = %lu",
                                  "[Bodenart] LIKE ",        "[Lichtanspruch] = %lu", "[Wasserbedarf] = %lu",
                                  "[Nährstoffbedarf] = %lu", "[Klimazone] = %lu"};

constexpr UINT kMonthIds[] = {IDC_PLANT_BLOOM_FROM, IDC_PLANT_BLOOM_TO,     IDC_PLANT_SOW_FROM,
                              IDC_PLANT_SOW_TO,     IDC_PLANT_HARVEST_FROM, IDC_PLANT_HARVEST_TO};
constexpr UINT kListIds[] = {IDC_PLANT_COLOUR, IDC_PLANT_GROUP, IDC_PLANT_LIFE_FORM, IDC_PLANT_SOIL,
                             IDC_PLANT_LIGHT,  IDC_PLANT_WATER, IDC_PLANT_NUTRIENTS, IDC_PLANT_CLIMATE};
constexpr UINT kSizeIds[] = {IDC_PLANT_HEIGHT_FROM, IDC_PLANT_HEIGHT_TO, IDC_PLANT_DIAMETER_FROM,
                             IDC_PLANT_DIAMETER_TO};

PlantValueList* ListOf(int index) {
    PlantValueList* lists[] = {&ColourList(), &GroupList(), &LifeFormList(), &SoilList(),
                               &LightList(),  &WaterList(), &NutrientList(), &ClimateZoneList()};
    return lists[index];
}

void AddTerm(CString& condition, const CString& term) {
    if (!condition.IsEmpty()) condition += " AND ";
    condition += term;
}

CString Formatted(const char* format, unsigned long value) {
    CString text;
    text.Format(format, value);
    return text;
}

// A size box's text as a numeric literal; false when it holds no number, which adds no term.
bool NumericLiteral(const CString& text, std::string& literal) {
    std::string_view s(text.GetString());
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    if (s.empty()) return false;
    std::string normal(s);
    for (char& c : normal)
        if (c == ',') c = '.'; // the decimal comma of German input
    double value = 0;
    const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (error != std::errc() || end != normal.data() + normal.size() || !std::isfinite(value)) return false;
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    literal.assign(buffer, written.ptr);
    return true;
}

bool DesktopFontIsLarge() {
    static const bool large = [] {
        HWND desktop = ::GetDesktopWindow();
        HDC dc = ::GetDC(desktop);
        TEXTMETRICA metrics{};
        const bool got = dc && ::GetTextMetricsA(dc, &metrics);
        if (dc) ::ReleaseDC(desktop, dc);
        return got && metrics.tmHeight > 16;
    }();
    return large;
}

} // namespace

CString QuotedJetText(const char* text) {
    std::string quoted = "\"";
    for (const char* p = text ? text : ""; *p; ++p) {
        quoted += *p;
        if (*p == '"') quoted += '"';
    }
    quoted += '"';
    return CString(quoted.c_str());
}

void BuildPlantCondition(const PlantSearchCriteria& c, CString& condition) {
    condition.Empty();
    // The name's wildcards stay wildcards; only its quotes are doubled, so it stays the pattern.
    if (!c.germanName.IsEmpty())
        AddTerm(condition, "[Art (deutsch)] LIKE " + QuotedJetText((c.germanName + "*").GetString()));
    else if (!c.latinName.IsEmpty())
        AddTerm(condition, "[Art (lateinisch)] LIKE " + QuotedJetText((c.latinName + "*").GetString()));
    for (int i = 0; i < 4; ++i) {
        std::string literal;
        if (NumericLiteral(c.sizes[i], literal)) AddTerm(condition, CString(kSizeTerms[i]) + literal.c_str());
    }
    if (c.frostMask != 0) {
        const uint32_t textIds[] = {IDS_PLANT_YES, IDS_PLANT_NO, IDS_PLANT_FROST_THIRD};
        CString group;
        for (int bit = 0; bit < 3; ++bit) {
            if (!(c.frostMask & (1u << bit))) continue;
            if (!group.IsEmpty()) group += " OR ";
            group += "([Frosthärte] = " + QuotedJetText(LoadPlantString(textIds[bit]).GetString()) + ")";
        }
        if (!group.IsEmpty()) AddTerm(condition, "(" + group + ")");
    }
    for (int i = 0; i < 4; ++i) {
        if (c.yesNo[i] != 1 && c.yesNo[i] != 2) continue;
        const CString text = LoadPlantString(c.yesNo[i] == 1 ? IDS_PLANT_YES : IDS_PLANT_NO);
        AddTerm(condition, CString("[") + kYesNoColumns[i] + "] = " + QuotedJetText(text.GetString()));
    }
    for (int i = 0; i < 6; ++i)
        if (c.months[i] != 0) AddTerm(condition, Formatted(kMonthTerms[i], c.months[i]));
    for (int index : kListOrder) {
        const uint32_t value = c.lists[index];
        if (value == 0) continue;
        if (index == 0 || index == 3)
            AddTerm(condition, CString(kListTerms[index]) + QuotedJetText(std::to_string(value).c_str()));
        else
            AddTerm(condition, Formatted(kListTerms[index], value));
    }
}

void AddPictureFilter(uint32_t pictureFilter, CString& condition) {
    const char* filter = nullptr;
    switch (pictureFilter) {
    case 1:
        filter = "NR IN (SELECT ID FROM Images)";
        break;
    case 2:
        // A picture number of 0 stands for no substitute picture as much as an empty one does.
        filter = "([rep 2DBild] IS NULL OR [rep 2DBild] = 0) AND NR NOT IN (SELECT ID FROM Images)";
        break;
    case 3:
        filter = " NR NOT IN (SELECT ID FROM Images)";
        break;
    default:
        return;
    }
    if (condition.IsEmpty())
        condition = filter;
    else
        condition += CString(" AND ") + filter;
}

CString PlantQueryTail(const CString& condition) {
    CString tail = " FROM Tabelle1";
    if (!condition.IsEmpty()) tail += " WHERE " + condition;
    tail += ";";
    return tail;
}

// --- The dialog

BEGIN_MESSAGE_MAP(CPflanzenDBDlg, CQFDialogImpl)
ON_BN_CLICKED(IDC_PLANT_SEARCH, OnSearch)
ON_BN_CLICKED(IDC_PLANT_RESET, OnReset)
ON_BN_CLICKED(IDC_PLANT_TAKE_OVER, OnTakeOver)
ON_BN_CLICKED(IDC_PLANT_DETAILS, OnDetails)
ON_NOTIFY(NM_DBLCLK, IDC_PLANT_RESULTS, OnResultDblClk)
ON_NOTIFY(NM_RCLICK, IDC_PLANT_RESULTS, OnResultContextMenu)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_PLANT_RESULTS, OnResultChanged)
ON_NOTIFY(LVN_COLUMNCLICK, IDC_PLANT_RESULTS, OnColumnClick)
ON_CONTROL_RANGE(CBN_EDITCHANGE, IDC_PLANT_GERMAN_NAME, IDC_PLANT_LATIN_NAME, OnNameEdited)
ON_CONTROL_RANGE(CBN_CLOSEUP, IDC_PLANT_GERMAN_NAME, IDC_PLANT_LATIN_NAME, OnNameChosen)
ON_CONTROL_RANGE(BN_CLICKED, IDC_PLANT_CUT_YES, IDC_PLANT_EASY_NO, OnYesNoBox)
END_MESSAGE_MAP()

CPflanzenDBDlg::CPflanzenDBDlg(CWnd* parent, CQDBDatabase* objectDatabase, IqornVector<CString>* resultList,
                               const char* takeOverCaption, CDaoDatabase* plantDatabase,
                               uint32_t titleStringId, uint32_t pictureFilter)
    : CQFDialogImpl(IDD_PLANT_SEARCH, parent), objectDatabase_(objectDatabase), resultList_(resultList),
      takeOverCaption_(takeOverCaption ? takeOverCaption : ""), plantDatabase_(plantDatabase),
      titleStringId_(titleStringId), pictureFilter_(pictureFilter) {
    if (objectDatabase_) objectDatabase_->AddRef();
    const UINT frostIds[] = {IDC_PLANT_FROST_YES, IDC_PLANT_FROST_NO, IDC_PLANT_FROST_THIRD};
    for (int bit = 0; bit < 3; ++bit)
        AddControl(new CQFCheckBox(&frostMask_, 4, 0, 1u << bit, nullptr, nullptr), frostIds[bit], nullptr,
                   0);
}

CPflanzenDBDlg::~CPflanzenDBDlg() {
    if (objectDatabase_) objectDatabase_->Release();
    if (ownsPlantDatabase_) delete plantDatabase_;
}

BOOL CPflanzenDBDlg::DestroyWindow() {
    if (objectDatabase_) {
        objectDatabase_->Release();
        objectDatabase_ = nullptr;
    }
    if (ownsPlantDatabase_) delete plantDatabase_;
    ownsPlantDatabase_ = false;
    plantDatabase_ = nullptr;
    return CQFDialogImpl::DestroyWindow();
}

CComboBox* CPflanzenDBDlg::Combo(UINT id) {
    const auto at = combos_.find(id);
    return at != combos_.end() && at->second->m_hWnd ? at->second.get() : nullptr;
}

BOOL CPflanzenDBDlg::OnInitDialog() {
    CQFDialogImpl::OnInitDialog();
    if (titleStringId_ != 0) {
        const CString title = LoadPlantString(titleStringId_);
        if (!title.IsEmpty()) SetWindowText(title);
    }
    for (UINT id = IDC_PLANT_CUT_YES; id <= IDC_PLANT_EASY_NO; ++id) {
        auto* button = new CQFButton;
        button->SubclassDlgItem(id, this);
    }
    std::vector<UINT> comboIds = {IDC_PLANT_GERMAN_NAME, IDC_PLANT_LATIN_NAME};
    comboIds.insert(comboIds.end(), std::begin(kMonthIds), std::end(kMonthIds));
    comboIds.insert(comboIds.end(), std::begin(kListIds), std::end(kListIds));
    for (UINT id : comboIds) {
        auto combo = std::make_unique<CComboBox>();
        if (combo->SubclassDlgItem(id, this)) combos_[id] = std::move(combo);
    }
    UpdateWindow();

    if (objectDatabase_ && !plantDatabase_) {
        plantDatabase_ = OpenEncyclopaediaDatabase(objectDatabase_->GetDaoDatabase(false));
        ownsPlantDatabase_ = plantDatabase_ != nullptr;
    } else if (!objectDatabase_ && !plantDatabase_) {
        plantDatabase_ = FindManagedEncyclopaedia(&objectDatabase_, mediaFolder_);
    }
    if (!plantDatabase_ || (pictureFilter_ != 0 && !HasImagesTable(plantDatabase_))) {
        EndDialog(IDCANCEL);
        return TRUE;
    }

    if (CWnd* takeOver = GetDlgItem(IDC_PLANT_TAKE_OVER)) {
        if (takeOverCaption_.IsEmpty())
            takeOver->ShowWindow(SW_HIDE);
        else
            takeOver->SetWindowText(takeOverCaption_);
        takeOver->EnableWindow(FALSE);
    }
    const CString any = LoadPlantString(kAnyValue);
    for (int i = 0; i < 8; ++i)
        if (CComboBox* combo = Combo(kListIds[i])) {
            combo->AddString(any);
            ListOf(i)->FillComboBox(combo);
            combo->SetCurSel(0);
        }
    for (UINT id : kMonthIds)
        FillMonthCombo(id);
    SetupResultList();
    UpdateWindow();
    FillNameCombos();
    return TRUE;
}

void CPflanzenDBDlg::FillMonthCombo(UINT id) {
    CComboBox* combo = Combo(id);
    if (!combo) return;
    combo->AddString(LoadPlantString(kAnyValue));
    for (uint32_t month = 1; month <= 12; ++month) {
        CString name;
        if (!GetMonthName(month, name)) continue;
        const int index = combo->AddString(name);
        if (index >= 0) combo->SetItemData(index, month);
    }
    combo->SetCurSel(0);
}

void CPflanzenDBDlg::SetupResultList() {
    list_.SubclassDlgItem(IDC_PLANT_RESULTS, this);
    list_.SetExtendedStyle(list_.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    CRect client;
    list_.GetClientRect(&client);
    const bool large = DesktopFontIsLarge();
    const int width = (client.Width() + (large ? 0 : 5) - ::GetSystemMetrics(SM_CXVSCROLL) - 37) / 4;
    int column = 0;
    for (int i = 0; i < 5; ++i) {
        const CString header = LoadPlantString(kColumnHeaders[i]);
        if (header.IsEmpty()) continue;
        if (i == 0)
            list_.InsertColumn(column, header, LVCFMT_CENTER, large ? 35 : 30);
        else
            list_.InsertColumn(column, header, LVCFMT_LEFT, width);
        int* slots[] = {nullptr, &latinColumn_, &germanColumn_, &latinFamilyColumn_, &germanFamilyColumn_};
        if (slots[i]) *slots[i] = column;
        ++column;
    }
    // The object icon over white, white being transparent.
    images_.Create(20, 14, ILC_COLOR32 | ILC_MASK, 1, 0);
    Gdiplus::Bitmap canvas(20, 14, Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&canvas);
        graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
        if (Gdiplus::Image* icon = LoadAppBitmap(IDB_PLANT_OBJECT)) {
            graphics.DrawImage(icon, (20 - static_cast<int>(icon->GetWidth())) / 2,
                               (14 - static_cast<int>(icon->GetHeight())) / 2);
            delete icon;
        }
    }
    HBITMAP handle = nullptr;
    if (canvas.GetHBITMAP(Gdiplus::Color(255, 255, 255, 255), &handle) == Gdiplus::Ok && handle) {
        CBitmap bitmap;
        bitmap.Attach(handle);
        images_.Add(&bitmap, RGB(255, 255, 255));
    }
    list_.SetImageList(&images_, LVSIL_SMALL);
}

void CPflanzenDBDlg::FillNameCombo(UINT id, const char* sql) {
    CComboBox* combo = Combo(id);
    CQDBRecordSet rows(plantDatabase_, sql, true);
    while (combo && !rows.IsEOFOrClosed()) {
        CString name;
        rows.GetFieldString(0, name);
        const int index = combo->AddString(name);
        if (index >= 0)
            combo->SetItemData(index,
                               static_cast<DWORD_PTR>(static_cast<uint32_t>(rows.GetFieldDouble(1, false))));
        rows.MoveNext();
    }
}

void CPflanzenDBDlg::FillNameCombos() {
    FillNameCombo(IDC_PLANT_LATIN_NAME,
                  "SELECT DISTINCT [Art (lateinisch)],NR FROM Tabelle1 WHERE [Art (lateinisch)] > "
                  "\"\" ORDER BY [Art (lateinisch)];");
    CComboBox* latin = Combo(IDC_PLANT_LATIN_NAME);
    if (!latin || latin->GetCount() <= 0) return;
    FillNameCombo(IDC_PLANT_GERMAN_NAME,
                  "SELECT DISTINCT [Art (deutsch)],NR FROM Tabelle1 WHERE [Art (deutsch)] > \"\" "
                  "ORDER BY [Art (deutsch)];");
}

void CPflanzenDBDlg::BuildSearchCondition(CString& condition) {
    UpdateControls(true, true); // the frost boxes into frostMask_
    PlantSearchCriteria c;
    if (CWnd* german = GetDlgItem(IDC_PLANT_GERMAN_NAME)) german->GetWindowText(c.germanName);
    if (CWnd* latin = GetDlgItem(IDC_PLANT_LATIN_NAME)) latin->GetWindowText(c.latinName);
    for (int i = 0; i < 4; ++i)
        if (CWnd* box = GetDlgItem(static_cast<int>(kSizeIds[i]))) box->GetWindowText(c.sizes[i]);
    c.frostMask = frostMask_;
    for (int i = 0; i < 4; ++i) {
        const int yes = static_cast<int>(IDC_PLANT_CUT_YES) + 2 * i;
        if (IsDlgButtonChecked(yes) == BST_CHECKED)
            c.yesNo[i] = 1;
        else if (IsDlgButtonChecked(yes + 1) == BST_CHECKED)
            c.yesNo[i] = 2;
    }
    auto chosen = [&](UINT id) -> uint32_t {
        CComboBox* combo = Combo(id);
        const int index = combo ? combo->GetCurSel() : -1;
        return index > 0 ? static_cast<uint32_t>(combo->GetItemData(index)) : 0;
    };
    for (int i = 0; i < 6; ++i)
        c.months[i] = chosen(kMonthIds[i]);
    for (int i = 0; i < 8; ++i)
        c.lists[i] = chosen(kListIds[i]);
    BuildPlantCondition(c, condition);
}

void CPflanzenDBDlg::ClearResults(bool results) {
    if (list_.m_hWnd) list_.DeleteAllItems();
    if (results) results_.clear();
}

void CPflanzenDBDlg::ShowMatchCount(int count) {
    if (CWnd* matches = GetDlgItem(IDC_PLANT_MATCHES)) {
        CString text;
        text.Format("%d", count);
        matches->SetWindowText(text);
    }
}

void CPflanzenDBDlg::RunSearch(CString condition) {
    if (!plantDatabase_) return;
    AddPictureFilter(pictureFilter_, condition);
    const CString tail = PlantQueryTail(condition);
    int count = 0;
    {
        CQDBRecordSet counted(plantDatabase_, "SELECT COUNT(*)" + tail, true);
        if (counted.HasCurrentRecord()) count = static_cast<int>(counted.GetFieldLong(0));
    }
    CQDBRecordSet rows(
        plantDatabase_,
        "SELECT NR, [Art (lateinisch)], [Art (deutsch)], [Familie (lateinisch)], [Familie (deutsch)]" + tail,
        true);
    if (!rows.HasCurrentRecord()) {
        // No match: the old rows would stand for criteria they do not meet.
        ClearResults(true);
        ShowMatchCount(0);
        if (CWnd* details = GetDlgItem(IDC_PLANT_DETAILS)) details->EnableWindow(FALSE);
        return;
    }
    ClearResults(true);
    results_.reserve(static_cast<size_t>(count));
    HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    std::map<uint32_t, int> rowOf;
    qornVector<uint32_t> numbers;
    DWORD lastPaint = ::GetTickCount();
    for (int i = 0; i < count && !rows.IsEOFOrClosed(); ++i) {
        const auto number = static_cast<uint32_t>(rows.GetFieldDouble(0, false));
        const int item =
            list_.InsertItem(LVIF_PARAM | LVIF_IMAGE, i, nullptr, 0, 0, I_IMAGENONE, static_cast<LPARAM>(i));
        rowOf[number] = item;
        numbers.PushBack(number);
        CQDBDatabase::DBEncyID result;
        result.encycRef = number;
        results_.push_back(result);
        const int columns[] = {latinColumn_, germanColumn_, latinFamilyColumn_, germanFamilyColumn_};
        for (int field = 1; field <= 4; ++field) {
            if (columns[field - 1] <= 0) continue;
            CString text;
            rows.GetFieldString(field, text);
            list_.SetItemText(item, columns[field - 1], text);
        }
        if (i < kEagerRows || ::GetTickCount() - lastPaint > kRepaintInterval) {
            list_.UpdateWindow();
            lastPaint = ::GetTickCount();
        }
        rows.MoveNext();
    }
    if (objectDatabase_) {
        if (CQDBDatabase* linked = objectDatabase_->GetEncyclopaediaSource(plantDatabase_)) {
            qornVector<CQDBDatabase::DBEncyID> found;
            linked->FindObjectsByEncyclopaediaRefs(numbers, found);
            for (size_t k = 0; k < found.Size(); ++k) {
                const auto at = rowOf.find(found.At(k).encycRef);
                if (at == rowOf.end()) continue;
                const auto index = static_cast<size_t>(list_.GetItemData(at->second));
                if (index < results_.size()) results_[index].id = found.At(k).id;
                LVITEMA image{};
                image.mask = LVIF_IMAGE;
                image.iItem = at->second;
                image.iImage = 0;
                list_.SetItem(&image);
            }
        }
    }
    const int shown = list_.GetItemCount();
    if (shown == 1) {
        list_.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    } else if (shown > 1) {
        sortColumn_ = 2;
        list_.SortItems(CompareResultRows, reinterpret_cast<DWORD_PTR>(this));
        sortColumn_ = 0;
    }
    ShowMatchCount(shown);
    ::SetCursor(previous);
}

int CALLBACK CPflanzenDBDlg::CompareResultRows(LPARAM first, LPARAM second, LPARAM selfParam) {
    auto* self = reinterpret_cast<CPflanzenDBDlg*>(selfParam);
    if (self->sortColumn_ == 0) {
        const auto a = static_cast<size_t>(first), b = static_cast<size_t>(second);
        if (a >= self->results_.size() || b >= self->results_.size()) return 0;
        const bool objectA = self->results_[a].id.id != 0, objectB = self->results_[b].id.id != 0;
        return objectA == objectB ? 0 : objectA ? -1 : 1;
    }
    LVFINDINFOA find{};
    find.flags = LVFI_PARAM;
    find.lParam = first;
    const int itemA = self->list_.FindItem(&find);
    find.lParam = second;
    const int itemB = self->list_.FindItem(&find);
    if (itemA < 0 || itemB < 0) return 0;
    return self->list_.GetItemText(itemA, self->sortColumn_)
        .CompareNoCase(self->list_.GetItemText(itemB, self->sortColumn_));
}

int CPflanzenDBDlg::SelectionMark() const {
    return list_.m_hWnd ? list_.GetNextItem(-1, LVNI_SELECTED) : -1;
}

void CPflanzenDBDlg::OnSearch() {
    CString condition;
    BuildSearchCondition(condition);
    RunSearch(condition);
}

void CPflanzenDBDlg::OnReset() {
    ClearResults(false);
    if (CWnd* details = GetDlgItem(IDC_PLANT_DETAILS)) details->EnableWindow(FALSE);
    for (UINT id : {IDC_PLANT_GERMAN_NAME, IDC_PLANT_LATIN_NAME})
        if (CWnd* name = GetDlgItem(static_cast<int>(id))) name->SetWindowText("");
    for (UINT id : kListIds)
        if (CComboBox* combo = Combo(id)) combo->SetCurSel(0);
    for (UINT id : kMonthIds)
        if (CComboBox* combo = Combo(id)) combo->SetCurSel(0);
    for (UINT id = IDC_PLANT_CUT_YES; id <= IDC_PLANT_EASY_NO; ++id)
        CheckDlgButton(static_cast<int>(id), BST_UNCHECKED);
    for (UINT id : kSizeIds)
        if (CWnd* box = GetDlgItem(static_cast<int>(id))) box->SetWindowText("");
}

void CPflanzenDBDlg::OnResultChanged(NMHDR* header, LRESULT* result) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    if (result) *result = 0;
    if (!change || !(change->uChanged & LVIF_STATE)) return;
    if (change->iItem >= 0)
        if (CWnd* details = GetDlgItem(IDC_PLANT_DETAILS)) details->EnableWindow(TRUE);
    if (!takeOverCaption_.IsEmpty() && change->iItem >= 0) {
        const auto index = static_cast<size_t>(list_.GetItemData(change->iItem));
        if (index < results_.size() && results_[index].encycRef != 0)
            if (CWnd* takeOver = GetDlgItem(IDC_PLANT_TAKE_OVER)) takeOver->EnableWindow(TRUE);
    }
}

void CPflanzenDBDlg::OnColumnClick(NMHDR* header, LRESULT* result) {
    const auto* click = reinterpret_cast<const NMLISTVIEW*>(header);
    if (result) *result = 0;
    if (!click) return;
    sortColumn_ = click->iSubItem;
    list_.SortItems(CompareResultRows, reinterpret_cast<DWORD_PTR>(this));
    sortColumn_ = 0;
}

void CPflanzenDBDlg::OnResultDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OnDetails();
}

void CPflanzenDBDlg::OnResultContextMenu(NMHDR* header, LRESULT* result) {
    if (result) *result = 0;
    const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
    if (!click || click->iItem < 0 || !plantDatabase_ || !plantDatabase_->CanUpdate()) return;
    const auto index = static_cast<size_t>(list_.GetItemData(click->iItem));
    if (index >= results_.size()) return;
    const uint32_t plant = results_[index].encycRef;
    HMENU menu = ::CreatePopupMenu();
    if (!menu) return;
    auto add = [&](UINT id) { ::AppendMenuA(menu, MF_STRING, id, LoadPlantString(id).GetString()); };
    add(kMenuDetails);
    if (HasImagesTable(plantDatabase_))
        for (UINT id : {kMenuPictureFromFile, kMenuShowPickedPicture, kMenuGivePicture})
            add(id);
    if (HasAudioTable(plantDatabase_))
        for (UINT id : {kMenuDeleteSound, kMenuImportSound})
            add(id);
    POINT at = click->ptAction;
    ::ClientToScreen(list_.m_hWnd, &at);
    const UINT command = static_cast<UINT>(
        ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0, m_hWnd, nullptr));
    ::DestroyMenu(menu);
    // The menu's commands by operation of the media entry.
    const UINT operations[] = {kMenuDeleteSound, kMenuImportSound, kMenuPictureFromFile,
                               kMenuShowPickedPicture, kMenuGivePicture};
    if (command == kMenuDetails) {
        OnDetails();
        return;
    }
    for (int operation = 0; operation < 5; ++operation)
        if (command == operations[operation])
            RunPlantMediaOperation(this, operation, objectDatabase_, plantDatabase_, plant);
}

void CPflanzenDBDlg::OnDetails() {
    const int mark = SelectionMark();
    if (mark < 0) return;
    const auto index = static_cast<size_t>(list_.GetItemData(mark));
    if (index < results_.size()) ShowDetails(results_[index]);
}

void CPflanzenDBDlg::ShowDetails(const CQDBDatabase::DBEncyID& row) {
    CPflanzenDetailsDlg details(plantDatabase_, row, row.encycRef, this, resultList_, takeOverCaption_,
                                mediaFolder_, true);
    details.DoModal();
}

void CPflanzenDBDlg::OnTakeOver() {
    const int mark = SelectionMark();
    if (!resultList_ || mark < 0) return;
    const auto index = static_cast<size_t>(list_.GetItemData(mark));
    if (index >= results_.size()) return;
    const CQDBDatabase::DBEncyID& row = results_[index];
    CString reference, number;
    reference.Format("*0;%u;%u;%s;", row.id.dbId, row.id.id, "{00000000-0000-0000-0000-000000000000}");
    number.Format("%u", row.encycRef);
    resultList_->PushBack(reference);
    resultList_->PushBack(number);
    CQFDialogImpl::OnCancel();
}

void CPflanzenDBDlg::OnNameEdited(UINT id) {
    const UINT other = id == IDC_PLANT_GERMAN_NAME ? IDC_PLANT_LATIN_NAME : IDC_PLANT_GERMAN_NAME;
    if (CWnd* name = GetDlgItem(static_cast<int>(other))) name->SetWindowText("");
    ClearResults(true);
}

void CPflanzenDBDlg::OnNameChosen(UINT id) {
    const UINT other = id == IDC_PLANT_GERMAN_NAME ? IDC_PLANT_LATIN_NAME : IDC_PLANT_GERMAN_NAME;
    if (CWnd* name = GetDlgItem(static_cast<int>(other))) name->SetWindowText("");
    CComboBox* combo = Combo(id);
    const int index = combo ? combo->GetCurSel() : -1;
    if (index < 0) return;
    CString condition;
    condition.Format("NR=%u", static_cast<uint32_t>(combo->GetItemData(index)));
    RunSearch(condition);
}

void CPflanzenDBDlg::OnYesNoBox(UINT id) {
    // At most one box of a pair: checking one clears its partner, unchecking leaves both clear.
    CheckDlgButton(static_cast<int>(id ^ 1u), BST_UNCHECKED);
}
