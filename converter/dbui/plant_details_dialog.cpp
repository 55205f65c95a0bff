// The plant details dialog: the plant's row shown as texts, bars, symbols and swatches, its
// picture, sound and 3D object on tabs, and the take-over.
#include "converter/dbui/plant_details_dialog.h"

#include "converter/dbui/plant_object_view.h"
#include "converter/dbui/plant_table.h"
#include "engine/scene/util/file_helpers.h"
#include "framework/app/qf_winapp.h"
#include "framework/expr/evaluator.h"
#include "framework/expr/qb_value.h"
#include "framework/resources/checked_format.h"
#include "framework/resources/resource_ids.h"
#include "persistence/db/record_set.h"
#include "platform/comctl32/commctrl.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/win32/drives.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/winmm/waveout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Runs parallel to kNamePositions: the edit field at index i shows the column at index i, so both
// arrays must keep the same length and order.
constexpr UINT kNames[] = {4235, 4236, 4237, 4238};
constexpr int kNamePositions[] = {plantcol::kGermanName, plantcol::kLatinName, plantcol::kGermanFamily,
                                  plantcol::kLatinFamily};
constexpr UINT kSizePictogram = 4247, kHeightLabel = 4245, kDiameterLabel = 4246;
constexpr UINT kFrostSymbol = 4250, kFrostText = 4254, kGroupPictogram = 4256, kGroupText = 4257;
constexpr UINT kLifeFormText = 4258, kSwatches = 4259, kSwatchLabel = 4260;
constexpr UINT kTabs = 4261, kPicture = 4234, kObjectHost = 4262, kProperties = 4263, kSound = 4233;
// The controls that become bars. ShowMonthRange and ShowLevel address their bar by one of these
// ids, and OnInitDialog attaches exactly this set.
constexpr UINT kRangeDisplays[] = {4193, 4195, 4197, 4199, 4200, 4202};
// The symbols of the yes/no features and of the frost hardiness, in the order of symbols_.
constexpr UINT kSymbols[] = {4248, 4249, 4251, kFrostSymbol};
constexpr uint32_t kSoundPicture = 4157;
constexpr uint32_t kSeparator = 4110, kNoValue = 4111, kColourStrip = 4389, kFrostPicture = 4174,
                   kThirdFrostPicture = 4387;
// Ids of strings that hold folder names, not paths; Below joins them to the media folder or the
// disc root.
constexpr uint32_t kSoundFolder = 4106, kPictureFolder = 4107, kDiscPictureFolder = 4108,
                   kDiscSoundFolder = 4109;

// One feature that is either "yes" or not: the column it is read from, the two controls that show
// it, its symbol and the two alternative label texts.
struct YesNoFeature {
    int position;
    UINT symbol, label;
    uint32_t picture, yesText, otherText;
};
// The order must match the first three entries of kSymbols, because ShowYesNoFeatures uses an
// entry's index here as the index into symbols_.
constexpr YesNoFeature kYesNo[] = {{plantcol::kYesNoA, 4248, 4252, 4133, 4124, 4125},
                                   {plantcol::kYesNoC, 4249, 4253, 4171, 4120, 4121},
                                   {plantcol::kYesNoB, 4251, 4255, 4147, 4122, 4123}};

// A stored number as a whole number; anything negative, too large or no number is 0.
uint32_t Whole(double value) {
    // The range is checked before the cast, since converting a double that does not fit is
    // undefined in C++. The fraction is cut off, so 3.9 gives 3, while -1 and 4294967296 give 0.
    if (!std::isfinite(value) || value < 0 || value >= 4294967296.0) return 0;
    return static_cast<uint32_t>(value);
}

// A stored month for the bars: 1 to 12, anything else none.
uint32_t BarMonth(double value) {
    // The fraction goes first: 12.7 counts as month 12, while 13 becomes 0 and so draws as no
    // month.
    const uint32_t month = Whole(value);
    return month <= 12 ? month : 0;
}

CString MonthName(uint32_t month) {
    CString name;
    GetMonthName(month, name);
    return name;
}

// A folder of the program's own strings below a root, without doubling the root's separator.
CString Below(const CString& root, uint32_t folderString) {
    // A drive root such as "D:\" already ends in a separator and is used as it is; "." becomes
    // ".\" before the folder name is added. An empty root gets no separator, so the result stays a
    // relative path.
    CString path = root;
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '\\' && path[path.GetLength() - 1] != '/')
        path += "\\";
    return path + LoadPlantString(folderString);
}

// One string for all dialogs of the process, created on first use. FindDiscRoot is its only writer
// here.
CString& CachedDiscRoot() {
    static CString root;
    return root;
}

// The first disc drive that holds the picture folder, in the form the system gives it.
void FindDiscRoot() {
    CString& root = CachedDiscRoot();
    // A root found once is kept and not looked for again. While none has been found, each new
    // dialog repeats the search, so a disc inserted later is still noticed by the next dialog.
    if (!root.IsEmpty()) return;
    char drives[2048] = {};
    const DWORD length = ::GetLogicalDriveStringsA(sizeof drives, drives);
    // Zero means the call failed; a length at or above the buffer size means the list did not fit
    // and the buffer cannot be relied on.
    if (length == 0 || length >= sizeof drives) return;
    // The system returns the roots one after another, each with its own terminator and an empty
    // string at the end, so each step skips one root and its zero byte.
    for (const char* drive = drives; *drive; drive += std::strlen(drive) + 1) {
        if (::GetDriveTypeA(drive) != DRIVE_CDROM) continue;
        // Being a disc drive is not enough: the drive must hold the picture folder, which passes
        // over empty drives and unrelated discs.
        if (DirectoryExists(Below(drive, kDiscPictureFolder))) {
            root = drive;
            return;
        }
    }
}

} // namespace

// The plant's row; a plant number without a row reads as empty texts and zeros.
class CPflanzenDetailsDlg::Row {
public:
    // Without a database the record set is never opened and has_ decides everything after that:
    // both readers check it before they touch a field, so callers need no test of their own.
    Row(CDaoDatabase* database, uint32_t number) : rows_(database) {
        CString sql;
        sql.Format("SELECT * FROM Tabelle1 WHERE NR=%u;", number);
        if (database) rows_.Open(sql, true);
        has_ = rows_.HasCurrentRecord();
    }
    CString Text(int position) {
        CString text;
        if (has_) rows_.GetFieldString(position, text);
        return text;
    }
    // Infinity and NaN also come back as 0, so callers can compare and calculate without checking
    // for them.
    double Number(int position) {
        if (!has_) return 0;
        const double value = rows_.GetFieldDouble(position, false);
        return std::isfinite(value) ? value : 0;
    }

private:
    CQDBRecordSet rows_;
    bool has_ = false;
};

// The two bare numbers are the sound button and the tab control, the same ids as kSound and kTabs;
// a change to one must be made in both places. MM_WOM_DONE is the system's message that a wave
// buffer has finished playing.
BEGIN_MESSAGE_MAP(CPflanzenDetailsDlg, CQFDialogImpl)
ON_BN_CLICKED(4233, OnPlaySound)
ON_BN_CLICKED(IDC_PLANT_TAKE_OVER, OnTakeOver)
ON_NOTIFY(TCN_SELCHANGE, 4261, OnTabChanged)
ON_MESSAGE(MM_WOM_DONE, OnSoundDone)
END_MESSAGE_MAP()

CPflanzenDetailsDlg::CPflanzenDetailsDlg(CDaoDatabase* plantDatabase, const CQDBDatabase::DBEncyID& object,
                                         uint32_t plantNumber, CWnd* parent, IqornVector<CString>* resultList,
                                         const char* takeOverCaption, const char* mediaFolder,
                                         bool closeParentOnTakeOver)
    : CQFDialogImpl(IDD_PLANT_DETAILS, parent), plantDatabase_(plantDatabase), object_(object),
      plantNumber_(plantNumber), resultList_(resultList),
      takeOverCaption_(takeOverCaption ? takeOverCaption : ""), mediaFolder_(mediaFolder ? mediaFolder : ""),
      closeParentOnTakeOver_(closeParentOnTakeOver), borrowedPictureNote_(LoadPlantString(4150)) {
    // Must have run before LoadMedia, which searches the disc only when a root is known.
    FindDiscRoot();
}

// Playback is stopped before the members go away. The viewer is held by a plain pointer, so it is
// given back here explicitly; it is null unless the object tab was opened.
CPflanzenDetailsDlg::~CPflanzenDetailsDlg() {
    player_.Stop();
    DestroyPlantObjectViewer(viewer_);
}

CQFImageButton* CPflanzenDetailsDlg::ImageButton(UINT id) {
    switch (id) {
    case kSizePictogram:
        return &sizePictogram_;
    case kGroupPictogram:
        return &groupPictogram_;
    case kSound:
        return &sound_;
    case kSwatches:
        return &swatches_;
    case kPicture:
        return &picture_;
    default:
        // The position in kSymbols is the position in symbols_, so index 3 is the frost symbol and
        // the lower ones are the yes/no features.
        for (size_t i = 0; i < std::size(kSymbols); ++i)
            if (kSymbols[i] == id) return &symbols_[i];
        return nullptr;
    }
}

const CString& CPflanzenDetailsDlg::DiscRoot() {
    return CachedDiscRoot();
}

// The order matters: controls are attached first, then the row fills them, then the property cells
// are collected, then the media are searched. Only after that is it known which tabs exist, and
// the property list is filled last.
BOOL CPflanzenDetailsDlg::OnInitDialog() {
    CQFDialogImpl::OnInitDialog();
    // The map creates each bar in place and never moves it afterwards, which a subclassed window
    // object needs because its window refers back to its address.
    for (UINT id : kRangeDisplays)
        ranges_[id].SubclassDlgItem(id, this);
    // The picture buttons are members: they must not delete themselves with their windows. All
    // of them fill their face with the button colour.
    CQFImageButton* const buttons[] = {&sizePictogram_, &groupPictogram_, &sound_,
                                       &symbols_[0],    &symbols_[1],     &symbols_[2],
                                       &symbols_[3],    &swatches_,       &picture_};
    for (CQFImageButton* button : buttons) {
        button->SetAutoDelete(false);
        button->SetFlatLook(false);
    }
    sizePictogram_.SubclassDlgItem(kSizePictogram, this);
    groupPictogram_.SubclassDlgItem(kGroupPictogram, this);
    for (size_t i = 0; i < std::size(kSymbols); ++i)
        symbols_[i].SubclassDlgItem(kSymbols[i], this);
    swatches_.SubclassDlgItem(kSwatches, this);
    picture_.SubclassDlgItem(kPicture, this);
    // The sound button starts hidden; LoadMedia shows it once a sound has been found.
    if (sound_.SubclassDlgItem(kSound, this)) {
        sound_.LoadImages(kSoundPicture);
        sound_.ShowWindow(SW_HIDE);
    }
    if (CWnd* takeOver = GetDlgItem(IDC_PLANT_TAKE_OVER)) {
        // The take-over needs all three: a list to put the result in, a caption for the button and
        // an object to hand over. With one missing, the button is hidden.
        if (resultList_ && !takeOverCaption_.IsEmpty() && object_.id.id != 0)
            takeOver->SetWindowText(takeOverCaption_);
        else
            takeOver->ShowWindow(SW_HIDE);
    }
    // Paints the empty dialog now, before the queries and file searches below keep the message
    // loop waiting.
    UpdateWindow();
    HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));

    // One query serves all the texts, bars and symbols below; the row stays open until the end of
    // this function.
    Row row(plantDatabase_, plantNumber_);
    ShowNames(row);
    ShowMonthRange(row, 4193, 4239, 4127, plantcol::kRangeAFrom, plantcol::kRangeATo);
    ShowMonthRange(row, 4195, 4240, 4159, plantcol::kRangeDFrom, plantcol::kRangeDTo);
    ShowMonthRange(row, 4197, 4241, 4137, plantcol::kRangeBFrom, plantcol::kRangeBTo);
    ShowLevel(row, 4199, 4242, 4161, WaterList(), plantcol::kNeedA);
    ShowLevel(row, 4200, 4243, 4166, LightList(), plantcol::kLight);
    ShowLevel(row, 4202, 4244, 4165, WaterList(), plantcol::kNeedB);
    ShowSizes(row);
    ShowYesNoFeatures(row);
    ShowGroup(row);
    ShowLifeForm(row);
    ShowColours(row);
    ShowFrostHardiness(row);
    UpdateWindow();

    // These controls must be attached before the layout further down, which asks the tab control
    // for its rectangle.
    tabs_.SubclassDlgItem(kTabs, this);
    objectHost_.SubclassDlgItem(kObjectHost, this);
    properties_.SubclassDlgItem(kProperties, this);
    // The property cells, read while the row is open.
    propertyRows_ = 0;
    // Appends without a bounds check. The steps below add at most 1 harvest, 1 yes/no, 1 climate
    // zone, 2 list and 6 free text cells, 11 in all, which is exactly the size of propertyCells_.
    // One more property needs a larger array.
    const auto addCell = [&](uint32_t label, const CString& value) {
        propertyCells_[propertyRows_][0] = LoadPlantString(label);
        propertyCells_[propertyRows_][1] = value;
        ++propertyRows_;
    };
    const double harvestFrom = row.Number(plantcol::kRangeCFrom), harvestTo = row.Number(plantcol::kRangeCTo);
    // Both ends must be set. From 9 to 10 gives two month names with the separator between them;
    // from 9 to 9 gives the name once.
    if (harvestFrom > 0 && harvestTo > 0) {
        CString value = MonthName(Whole(harvestFrom));
        if (Whole(harvestFrom) != Whole(harvestTo))
            value += LoadPlantString(kSeparator) + MonthName(Whole(harvestTo));
        addCell(4131, value);
    }
    // The label alone makes the statement, so the value column stays empty; any text other than
    // the program's "yes" adds no line.
    if (row.Text(plantcol::kYesNoD) == LoadPlantString(IDS_PLANT_YES)) addCell(4132, CString());
    const double zone = row.Number(plantcol::kClimateZone);
    // Only zones above 0 and below 12 are looked up, with the fraction cut off: 7.5 reads entry 7.
    if (zone > 0 && zone < 12) {
        const char* text = ClimateZoneList().Text(static_cast<int32_t>(zone));
        addCell(4134, text ? text : "");
    }
    // These two columns hold lists of numbers, which FormatNumberList turns into text with the
    // entries of the matching value list.
    for (const auto& [position, label, list] :
         {std::tuple{plantcol::kClassification, 4136u, &ClassificationList()},
          std::tuple{plantcol::kSoil, 4138u, &SoilList()}}) {
        const CString cell = row.Text(position);
        if (cell.IsEmpty()) continue;
        CString value;
        FormatNumberList(cell, *list, value);
        addCell(label, value);
    }
    // Pairs of column position and label string. The positions count the columns of SELECT *, so
    // they depend on the column order of the table.
    constexpr std::pair<int, uint32_t> kFreeTexts[] = {{7, 4140},  {15, 4142}, {18, 4143},
                                                       {25, 4145}, {33, 4146}, {34, 4148}};
    for (const auto& [position, label] : kFreeTexts) {
        const CString cell = row.Text(position);
        if (!cell.IsEmpty()) addCell(label, cell);
    }
    // The plant whose picture is shown instead of this one's own; 0 means no such reference.
    const uint32_t pictureId = Whole(row.Number(plantcol::kPictureOf));

    // Gives the picture its place inside the tabs before LoadMedia fills it. The tab control's
    // rectangle comes in screen coordinates and must be converted, as MoveWindow expects those of
    // the dialog; AdjustRect then takes off the tab row and borders.
    if (CWnd* picture = GetDlgItem(kPicture)) {
        CRect display;
        tabs_.GetWindowRect(&display);
        ScreenToClient(&display);
        tabs_.AdjustRect(FALSE, &display);
        picture->MoveWindow(&display);
        picture->ShowWindow(SW_SHOW);
    }
    // LoadMedia runs first because its answer decides whether there is a picture tab, and with it
    // the index of every tab that follows.
    SetupTabs(LoadMedia(pictureId));
    FillPropertyList();
    ::SetCursor(previous);
    return TRUE;
}

// The label keeps the text it has and gets the value behind it, so a second call for the same
// label would add a second value. OnInitDialog therefore fills each label once.
void CPflanzenDetailsDlg::AppendText(UINT label, const CString& text) {
    CWnd* item = GetDlgItem(static_cast<int>(label));
    if (!item) return;
    CString own;
    item->GetWindowText(own);
    item->SetWindowText(own + text);
}

void CPflanzenDetailsDlg::ShowNames(Row& row) {
    for (int i = 0; i < 4; ++i) {
        names_[i] = row.Text(kNamePositions[i]);
        if (CWnd* edit = GetDlgItem(static_cast<int>(kNames[i]))) edit->SetWindowText(names_[i]);
    }
}

void CPflanzenDetailsDlg::ShowMonthRange(Row& row, UINT display, UINT label, uint32_t picture,
                                         int fromPosition, int toPosition) {
    const double from = row.Number(fromPosition), to = row.Number(toPosition);
    CString text;
    // Only two zeros count as no value. Equal months show one name, so 5 to 5 reads as a single
    // month instead of a range.
    if (from == 0 && to == 0)
        text = LoadPlantString(kNoValue);
    else if (Whole(from) == Whole(to))
        text = MonthName(Whole(from));
    else
        text = MonthName(Whole(from)) + LoadPlantString(kSeparator) + MonthName(Whole(to));
    AppendText(label, text);
    // The id must be one of kRangeDisplays: for any other, the map would quietly create a new bar
    // that belongs to no window.
    CBmpRangeDisplay& bar = ranges_[display];
    bar.SetPicture(picture);
    int left = 0, right = 0;
    // The bar gets months limited to 1 to 12, with 0 for none, while the text above is made from
    // the stored numbers themselves.
    MonthRangePercent(BarMonth(from), BarMonth(to), &left, &right);
    bar.SetRange(left, right);
}

void CPflanzenDetailsDlg::ShowLevel(Row& row, UINT display, UINT label, uint32_t picture,
                                    PlantValueList& list, int position) {
    const uint32_t level = Whole(row.Number(position));
    // The upper bound keeps an absurd stored number away from the list and from the signed cast;
    // the list itself decides which of the remaining levels have a text.
    const char* text = level != 0 && level <= 100 ? list.Text(static_cast<int32_t>(level)) : nullptr;
    // A level outside its list shows as no value.
    AppendText(label, text ? CString(text) : LoadPlantString(kNoValue));
    CBmpRangeDisplay& bar = ranges_[display];
    bar.SetPicture(picture);
    int left = 0, right = 0;
    LevelPercent(level, &left, &right);
    bar.SetRange(left, right);
}

void CPflanzenDetailsDlg::ShowSizes(Row& row) {
    const double h1 = row.Number(plantcol::kHeightFrom), h2 = row.Number(plantcol::kHeightTo);
    const double d1 = row.Number(plantcol::kDiameterFrom), d2 = row.Number(plantcol::kDiameterTo);
    // The pictogram depends on the upper height alone; the lower height and the diameters do not
    // affect it.
    sizePictogram_.LoadImages(SizePictogram(h2));
    sizePictogram_.SizeToImage(false);
    // The unit factor comes from an expression kept in the string resources, so the stored sizes
    // can be shown in another unit. With a factor of 100, the values 0.5 and 1.5 appear as 50 and
    // 150. The label's own text is passed in as the first argument.
    const auto show = [&](UINT label, uint32_t expression, uint32_t format, double a, double b) {
        QBValue factor;
        double f = 0;
        // If the expression cannot be evaluated or is not a number, the label keeps its own text
        // and shows no sizes.
        if (!EvaluateExpression(LoadPlantString(expression), nullptr, nullptr, nullptr, nullptr, &factor) ||
            !QBValueToDouble(factor, &f))
            return;
        CWnd* item = GetDlgItem(static_cast<int>(label));
        if (!item) return;
        CString own;
        item->GetWindowText(own);
        const std::string text = framework::resources::FormatChecked(
            LoadPlantString(format).GetString(), "%s %g - %g",
            {framework::resources::Arg(std::string_view(own.GetString())), framework::resources::Arg(a * f),
             framework::resources::Arg(b * f)});
        item->SetWindowText(text.c_str());
    };
    show(kHeightLabel, 4113, 4112, h1, h2);
    show(kDiameterLabel, 4115, 4114, d1, d2);
}

void CPflanzenDetailsDlg::ShowYesNoFeatures(Row& row) {
    const CString yes = LoadPlantString(IDS_PLANT_YES);
    for (const YesNoFeature& feature : kYesNo) {
        // An exact comparison with the program's own word for yes; an empty cell or any other text
        // counts as not yes.
        const bool isYes = row.Text(feature.position) == yes;
        // The index is the distance of the entry from the start of kYesNo, so the loop has to take
        // entries by reference; with a copy the subtraction would be meaningless.
        CQFDimImageButton& symbol = symbols_[&feature - kYesNo];
        symbol.LoadImages(feature.picture);
        // Dimming works on the images loaded just before, so it must follow LoadImages.
        if (!isYes) symbol.DimStateImages();
        symbol.SizeToImage(false);
        if (CWnd* label = GetDlgItem(static_cast<int>(feature.label)))
            label->SetWindowText(LoadPlantString(isYes ? feature.yesText : feature.otherText));
    }
}

void CPflanzenDetailsDlg::ShowGroup(Row& row) {
    const uint32_t group = Whole(row.Number(plantcol::kGroup));
    // Eight groups have pictograms, and their ids follow 4174 directly: group 1 loads 4175 and
    // group 8 loads 4182. Any other number leaves both controls untouched.
    if (group < 1 || group > 8) return;
    groupPictogram_.LoadImages(4174 + group);
    groupPictogram_.SizeToImage(false);
    const char* text = GroupList().Text(static_cast<int32_t>(group));
    if (CWnd* label = GetDlgItem(kGroupText)) label->SetWindowText(text ? text : "");
}

void CPflanzenDetailsDlg::ShowLifeForm(Row& row) {
    const uint32_t form = Whole(row.Number(plantcol::kLifeForm));
    // Only forms 1 to 9 are shown; with any other number the label keeps the text it has.
    if (form < 1 || form > 9) return;
    const char* text = LifeFormList().Text(static_cast<int32_t>(form));
    if (CWnd* label = GetDlgItem(kLifeFormText)) label->SetWindowText(text ? text : "");
}

void CPflanzenDetailsDlg::ShowColours(Row& row) {
    // Only the first 255 characters of the cell are read.
    const CString cell = row.Text(plantcol::kColours).Left(255);
    const std::vector<int> numbers = ReadNumberList(cell, 0, 14, 19);
    // The colour strip is loaded only when there are numbers to show.
    std::unique_ptr<Gdiplus::Image> strip(numbers.empty() ? nullptr : LoadAppBitmap(kColourStrip));
    const std::unique_ptr<Gdiplus::Bitmap> composed(ComposeColourSwatches(strip.get(), numbers));
    // No numbers, or a composition that failed, end the same way: swatches and their label both
    // disappear.
    if (!composed) {
        swatches_.ShowWindow(SW_HIDE);
        if (CWnd* label = GetDlgItem(kSwatchLabel)) label->ShowWindow(SW_HIDE);
        return;
    }
    swatches_.SetImage(composed.get());
    swatches_.SizeToImage(false);
}

void CPflanzenDetailsDlg::ShowFrostHardiness(Row& row) {
    const CString cell = row.Text(plantcol::kFrost);
    CQFDimImageButton& symbol = symbols_[3];
    CWnd* text = GetDlgItem(kFrostText);
    // Shared by the three known answers: sets the text, loads the symbol, dims it for "no" and
    // only then fits the control to the image.
    const auto show = [&](uint32_t string, uint32_t picture, bool dim) {
        if (text) text->SetWindowText(LoadPlantString(string));
        symbol.LoadImages(picture);
        if (dim) symbol.DimStateImages();
        symbol.SizeToImage(false);
    };
    if (cell == LoadPlantString(IDS_PLANT_YES)) {
        show(4118, kFrostPicture, false);
    } else if (cell == LoadPlantString(IDS_PLANT_NO)) {
        show(4119, kFrostPicture, true);
    } else if (cell == LoadPlantString(IDS_PLANT_FROST_THIRD)) {
        show(4384, kThirdFrostPicture, false);
    } else {
        // An empty cell and the program's own word for unknown are normal and hide the symbol
        // quietly. Any other text is reported to the user, at most once per dialog, and then
        // hidden in the same way.
        if (!cell.IsEmpty() && cell != LoadPlantString(IDS_PLANT_FROST_UNKNOWN) && !frostWarned_) {
            frostWarned_ = true;
            CString message;
            message.Format("Illegaler String in 'Winterhart' Spalte: %s", cell.GetString());
            ::MessageBoxA(m_hWnd, message, nullptr, MB_OK);
        }
        if (text) text->ShowWindow(SW_HIDE);
        symbol.ShowWindow(SW_HIDE);
    }
}

bool CPflanzenDetailsDlg::LoadMedia(uint32_t pictureId) {
    // The picture may belong to another plant, the sound never does. For plant 12 with a reference
    // to 7, the picture is looked up under 7 and the sound under 12.
    const uint32_t id = pictureId != 0 ? pictureId : plantNumber_;
    bool found = false;
    const auto offerSound = [&] {
        if (sound_.m_hWnd) {
            sound_.ShowWindow(SW_SHOW);
            sound_.EnableWindow(TRUE);
        }
    };
    // Only the number of sounds is asked for here; OnPlaySound reads the data itself when the
    // button is pressed.
    if (HasAudioTable(plantDatabase_)) {
        CString sql;
        sql.Format("SELECT COUNT(*) FROM Audio WHERE ID=%u;", plantNumber_);
        CQDBRecordSet count(plantDatabase_, sql, true);
        if (count.HasCurrentRecord() && count.GetFieldLong(0) > 0) {
            soundInDatabase_ = true;
            offerSound();
        }
    }
    if (HasImagesTable(plantDatabase_)) {
        CString sql;
        sql.Format("SELECT Image FROM Images WHERE ID=%u;", id);
        CQDBRecordSet image(plantDatabase_, sql, true);
        if (image.HasCurrentRecord())
            if (Gdiplus::Bitmap* bitmap = image.GetFieldImage(0)) {
                // GetFieldImage hands over the bitmap, and the dialog owns it from here on. The
                // button gets the same pointer for all five of its images, so databasePicture_
                // must not be replaced while the button still shows it.
                databasePicture_.reset(bitmap);
                picture_.SetImages(bitmap, bitmap, bitmap, bitmap, bitmap);
                found = true;
            }
    }
    // The media folder, then the disc; the names are the program's own, only the numbers vary.
    const auto lookIn = [&](const CString& root, uint32_t soundFolder, uint32_t pictureFolder) {
        if (!soundInDatabase_ && soundPath_.IsEmpty()) {
            CString path;
            // The number is padded to four digits: plant 12 looks for S0012.wav, and a number
            // above 9999 simply gets longer.
            path.Format("%s\\S%04u.wav", Below(root, soundFolder).GetString(), plantNumber_);
            if (IsFileReadable(path)) {
                soundPath_ = path;
                offerSound();
            }
        }
        if (!found) {
            const CString folder = Below(root, pictureFolder);
            CString pattern;
            // For id 7 the pattern is B0007R*.jpg. Only the first match is used, and as the search
            // returns bare file names, the folder is put in front again for loading.
            pattern.Format("%s\\%c%04dR*.jpg", folder.GetString(), 'B', static_cast<int>(id));
            WIN32_FIND_DATAA data{};
            HANDLE search = ::FindFirstFileA(pattern, &data);
            if (search != INVALID_HANDLE_VALUE) {
                ::FindClose(search);
                // A file that cannot be loaded leaves found false, so the disc still gets its
                // chance after the media folder.
                if (picture_.LoadImageFile(folder + "\\" + data.cFileName)) found = true;
            }
        }
    };
    // Without a media folder the search starts in the current directory.
    lookIn(mediaFolder_.IsEmpty() ? CString(".") : mediaFolder_, kSoundFolder, kPictureFolder);
    if (!DiscRoot().IsEmpty()) lookIn(DiscRoot(), kDiscSoundFolder, kDiscPictureFolder);
    if (found) {
        // Tells the user that the picture shown is that of another plant.
        if (pictureId != 0) picture_.SetText(borrowedPictureNote_);
        picture_.SetCentred(true);
        picture_.Invalidate(TRUE);
    }
    return found;
}

// Indices are given out in the order of insertion, and a tab that is left out keeps -1. With an
// object and data but no picture, the object gets 0, the data 1 and pictureTab_ stays -1.
void CPflanzenDetailsDlg::SetupTabs(bool pictureFound) {
    int next = 0;
    if (pictureFound) {
        tabs_.InsertItem(next, LoadPlantString(4126));
        pictureTab_ = next++;
    }
    if (object_.id.id != 0) {
        tabs_.InsertItem(next, LoadPlantString(4128));
        objectTab_ = next++;
    }
    const CString data = LoadPlantString(4130);
    if (!data.IsEmpty()) {
        tabs_.InsertItem(next, data);
        dataTab_ = next++;
    }
    CWnd* host = GetDlgItem(kObjectHost);
    CWnd* picture = GetDlgItem(kPicture);
    if (next == 0) {
        for (CWnd* item : {host, picture, static_cast<CWnd*>(&properties_)})
            if (item && item->m_hWnd) item->ShowWindow(SW_HIDE);
        return;
    }
    // The pages are not children of the tab control's display area but siblings laid over it, so
    // each one is moved there and only its visibility changes later.
    CRect display;
    tabs_.GetWindowRect(&display);
    ScreenToClient(&display);
    tabs_.AdjustRect(FALSE, &display);
    if (host) {
        host->MoveWindow(&display);
        host->ShowWindow(SW_HIDE);
    }
    properties_.MoveWindow(&display);
    properties_.ShowWindow(pictureTab_ >= 0 ? SW_HIDE : SW_SHOW);
    if (picture) {
        picture->MoveWindow(&display);
        picture->ShowWindow(pictureTab_ >= 0 ? SW_SHOW : SW_HIDE);
    }
    // Without a picture the data page is the one shown first. Setting the selection from code
    // sends no TCN_SELCHANGE, so the visibility above has to be set by hand.
    if (pictureTab_ < 0 && dataTab_ >= 0) tabs_.SetCurSel(dataTab_);
}

void CPflanzenDetailsDlg::FillPropertyList() {
    CRect client;
    properties_.GetClientRect(&client);
    properties_.InsertColumn(0, " ", LVCFMT_LEFT, 140);
    properties_.InsertColumn(1, " ", LVCFMT_LEFT, client.Width() - 160);
    // A new device context starts with the system font. The list's own font is selected so that
    // the measured widths match what is drawn, and the old one is put back before the context is
    // released.
    CClientDC dc(&properties_);
    CFont* font = properties_.GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    int w0 = 0, w1 = 0;
    for (int r = 0; r < propertyRows_; ++r) {
        const int item = properties_.InsertItem(r, propertyCells_[r][0]);
        properties_.SetItemText(item, 1, propertyCells_[r][1]);
        w0 = std::max<int>(w0, dc.GetTextExtent(propertyCells_[r][0]).cx);
        w1 = std::max<int>(w1, dc.GetTextExtent(propertyCells_[r][1]).cx);
    }
    if (old) dc.SelectObject(old);
    w1 += 12;
    properties_.SetColumnWidth(0, w0 + 12);
    // The second column fills the rest of the list but is never narrower than its longest text. In
    // a list 400 wide with a first column of 102, it is 298 wide, or 362 if its longest text
    // measures 350.
    properties_.SetColumnWidth(1, std::max<int>(client.Width() - (w0 + 12), w1));
}

void CPflanzenDetailsDlg::ShowTab(int index) {
    CWnd* host = GetDlgItem(kObjectHost);
    CWnd* picture = GetDlgItem(kPicture);
    const auto show = [](CWnd* item, bool visible) {
        if (item && item->m_hWnd) item->ShowWindow(visible ? SW_SHOW : SW_HIDE);
    };
    // Both the selection and a tab that was not inserted can be -1. Without the test for index >=
    // 0, no selection would match each missing tab.
    const bool onPicture = index >= 0 && index == pictureTab_, onObject = index >= 0 && index == objectTab_,
               onData = index >= 0 && index == dataTab_;
    show(picture, onPicture);
    show(host, onObject);
    show(&properties_, onData);
    // The viewer is created when the object tab is first opened, after its host has been shown,
    // and is kept for later visits until the dialog is destroyed.
    if (onObject && !viewer_) viewer_ = CreatePlantObjectViewer(&objectHost_, ObjectReference());
}

void CPflanzenDetailsDlg::OnTabChanged(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    ShowTab(tabs_.GetCurSel());
}

// For database 3 and row 17 this gives "*0;3;17;" followed by the all-zero id and a semicolon. The
// viewer and the take-over use the same form.
CString CPflanzenDetailsDlg::ObjectReference() const {
    CString reference;
    reference.Format("*0;%u;%u;%s;", object_.id.dbId, object_.id.id,
                     "{00000000-0000-0000-0000-000000000000}");
    return reference;
}

void CPflanzenDetailsDlg::OnPlaySound() {
    // LoadMedia sets soundPath_ only when the database had no sound, so at most one of the two
    // branches has something to play.
    if (soundInDatabase_) {
        CString sql;
        sql.Format("SELECT WAV FROM Audio WHERE ID=%u;", plantNumber_);
        CQDBRecordSet sound(plantDatabase_, sql, true);
        uint8_t* data = nullptr;
        uint32_t size = 0;
        if (!sound.HasCurrentRecord() || !sound.GetFieldBlob(0, data, size)) return;
        std::unique_ptr<uint8_t[]> blob(data);
        // The player takes over the data and reports to this window. The button stays disabled
        // until MM_WOM_DONE reaches OnSoundDone, which prevents a second start during playback; a
        // sound played from a file leaves the button enabled.
        if (player_.Play(m_hWnd, std::move(blob), size))
            if (CWnd* button = GetDlgItem(kSound)) button->EnableWindow(FALSE);
    } else if (!soundPath_.IsEmpty()) {
        ::PlaySoundA(soundPath_, nullptr, SND_FILENAME | SND_ASYNC);
    }
}

LRESULT CPflanzenDetailsDlg::OnSoundDone(WPARAM, LPARAM) {
    player_.Done();
    if (CWnd* button = GetDlgItem(kSound)) button->EnableWindow(TRUE);
    return 0;
}

// The reference is added before anything closes. The parent is sent its cancel command by posting,
// so it handles that only after this handler has returned and this dialog has ended itself.
void CPflanzenDetailsDlg::OnTakeOver() {
    if (!resultList_) return;
    resultList_->PushBack(ObjectReference());
    if (closeParentOnTakeOver_)
        if (CWnd* parent = GetParent(); parent && parent->m_hWnd)
            ::PostMessageA(parent->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    CQFDialogImpl::OnCancel();
}
