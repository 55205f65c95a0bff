/*
 * Edit field for a value with a unit, shown divided by the factor of unit_ and with a label that
 * names the unit. Slider positions are in shown units and are multiplied back before the value is
 * set. Texts with foot or inch marks are stepped here: Scan splits the text into byte ranges, the
 * range under the caret is stepped, and overflow is carried from fraction to inches to feet. Plain
 * numbers are left to CQFFloatEdit. The label may be given, named by id, or searched among the
 * next windows on first need.
 */
#include "framework/controls/unit_edit.h"

#include "framework/expr/number_text.h"
#include "framework/messages/registered_messages.h"
#include "framework/units/units.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fm = framework::messages;

namespace {

// The number is known at run time only, so WindowProc compares it with an if; it cannot be a case
// label.
const UINT kMoveWithBuddy = fm::Register(fm::kMoveWithBuddy);

// Accepts an apostrophe, a backtick or the acute accent, which is the two bytes C2 B4 in UTF-8.
// The length test keeps a text that ends in C2 from being read past its end.
bool IsFeetMark(const std::string& text, size_t i) {
    return text[i] == '\'' || text[i] == '`' ||
           (text[i] == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xB4');
}

// Valid only where IsFeetMark has said yes, as it looks at the first byte alone.
size_t MarkLength(const std::string& text, size_t i) {
    return text[i] == '\xC2' ? 2 : 1;
}

// One number of a feet-and-inch text: [start, end) in the text.
struct Field {
    // Byte offsets into the text, not character counts.
    size_t start = 0, end = 0;
    bool present = false;
};

// Reads digits with an optional sign and decimal point from i.
Field ReadNumber(const std::string& text, size_t& i) {
    Field f;
    f.start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    bool digits = false;
    while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) {
        digits = digits || text[i] != '.';
        ++i;
    }
    f.end = i;
    f.present = digits;
    if (!digits) i = f.start;
    return f;
}

void SkipBlanks(const std::string& text, size_t& i) {
    while (i < text.size() && text[i] == ' ')
        ++i;
}

struct FeetInches {
    Field feet, inches, numerator, denominator;
};

// Feet, inches and fraction are each optional. The text 5' 3 1/2" gives feet [0,1), inches [3,4),
// numerator [5,6) and denominator [7,8). Scanning stops at the first thing that does not fit and
// keeps the parts found so far.
FeetInches Scan(const std::string& text) {
    FeetInches s;
    size_t i = 0;
    SkipBlanks(text, i);
    Field first = ReadNumber(text, i);
    if (!first.present) return s;
    if (i < text.size() && IsFeetMark(text, i)) {
        s.feet = first;
        i += MarkLength(text, i);
        SkipBlanks(text, i);
        first = ReadNumber(text, i);
        if (!first.present) return s;
    }
    // A number directly before a slash is a numerator, so 5' 3/4 has feet and a fraction but no
    // inches.
    if (i < text.size() && text[i] == '/') {
        s.numerator = first;
    } else {
        if (i < text.size() && text[i] != ' ' && text[i] != '"') return s;
        s.inches = first;
        SkipBlanks(text, i);
        if (i < text.size() && text[i] == '"') return s;
        const size_t before = i;
        Field next = ReadNumber(text, i);
        // A second number counts only as a numerator; with no slash after it, 3 7 yields inches 3
        // and nothing more.
        if (!next.present || i >= text.size() || text[i] != '/') {
            i = before;
            return s;
        }
        s.numerator = next;
    }
    ++i; // the slash
    Field denominator = ReadNumber(text, i);
    if (denominator.present && (i >= text.size() || text[i] == '"')) {
        s.denominator = denominator;
    } else {
        // Numerator and denominator are present together or not at all: 3 1/ keeps inches 3 and
        // drops the 1.
        s.numerator = Field{};
    }
    return s;
}

// Both ends count, so a caret just behind the last digit still selects the number: in 12' the
// positions 0, 1 and 2 belong to the feet.
bool Contains(const Field& f, int caret) {
    return f.present && caret >= static_cast<int>(f.start) && caret <= static_cast<int>(f.end);
}

// An absent part counts as 0, so the carry code can add parts without testing them.
double ValueOf(const std::string& text, const Field& f) {
    return f.present ? std::atof(text.substr(f.start, f.end - f.start).c_str()) : 0.0;
}

std::string Whole(long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    return text;
}

// Steps the number at [f.start, f.end) by delta at the caret; the caret follows.
void StepField(std::string& text, const Field& f, int& caret, int delta) {
    std::string number = text.substr(f.start, f.end - f.start);
    // StepNumberText gets the number alone, so the caret is made relative to its start and shifted
    // back afterwards. The caret must lie within the field.
    int32_t at = caret - static_cast<int>(f.start);
    StepNumberText(number, at, delta);
    text.replace(f.start, f.end - f.start, number);
    caret = static_cast<int>(f.start) + at;
}

} // namespace

IMPLEMENT_DYNAMIC(CQFUFloatEdit, CQFFloatEdit)

int32_t CQFUFloatEdit::ResolveUnit(int32_t source, int32_t variant, int32_t fixed) {
    if (source == kSystemAngle) return kSystemAngleUnit;
    if (source != kSystemLength) return fixed;
    const UnitDefinition& unit = GetUnitDefinition(kSystemLengthUnit);
    // Variant 0 picks the smaller companion unit, 2 the larger one, and other values the system
    // length unit itself. Angles ignore the variant.
    return variant == 0 ? unit.smallUnit : variant == 2 ? unit.largeUnit : unit.id;
}

CQFUFloatEdit::CQFUFloatEdit(int32_t source, int32_t variant, float* bound)
    : CQFFloatEdit(bound, 0), unit_(ResolveUnit(source, variant, 0)), source_(source), variant_(variant) {
    // The base class is built with 0 decimals; the unit's own count can be set once unit_ is
    // resolved.
    decimals_ = GetUnitDefinition(unit_).decimals;
}

CQFUFloatEdit::CQFUFloatEdit(int32_t source, int32_t variant, float* bound, float minimum, float maximum,
                             UINT sliderId)
    : CQFFloatEdit(bound, 0, minimum, maximum, sliderId), unit_(ResolveUnit(source, variant, 0)),
      source_(source), variant_(variant) {
    decimals_ = GetUnitDefinition(unit_).decimals;
    ScaleSliderRange();
}

CQFUFloatEdit::CQFUFloatEdit(int32_t unit, float* bound, int32_t decimals)
    : CQFFloatEdit(bound, 0), unit_(unit), source_(kFixedUnit), variant_(1) {
    // A negative count asks for the unit's own number of decimals.
    decimals_ = decimals < 0 ? GetUnitDefinition(unit_).decimals : decimals;
}

CQFUFloatEdit::CQFUFloatEdit(int32_t unit, float* bound, float minimum, float maximum, int32_t decimals,
                             UINT sliderId)
    : CQFFloatEdit(bound, 0, minimum, maximum, sliderId), unit_(unit), source_(kFixedUnit), variant_(1) {
    decimals_ = decimals < 0 ? GetUnitDefinition(unit_).decimals : decimals;
    ScaleSliderRange();
}

// The inverse of OnSliderValue: with a factor of 0.01, limits of 0 to 2 give a slider range of 0
// to 200. It reads unit_, so it has to run after unit_ is set.
void CQFUFloatEdit::ScaleSliderRange() {
    if (IsScaled()) SetValueRange(minimum_ / UnitFactor(), maximum_ / UnitFactor());
}

// Converts back from shown units: 150 with a factor of 0.01 sets 1.5. kStepped is raised just for
// the SetValue call.
void CQFUFloatEdit::OnSliderValue(double value) {
    flags_ |= kStepped;
    SetValue(value * UnitFactor(), true);
    flags_ &= ~kStepped;
}

double CQFUFloatEdit::UnitFactor() const {
    const double factor = GetUnitDefinition(unit_).factor;
    // An area scales with the square of the length factor: 0.01 becomes 0.0001.
    return squared_ ? factor * factor : factor;
}

// Looks for foot and inch marks and nothing else, so 3 1/2 without a mark is plain and StepLiteral
// hands it to the base class. Null counts as plain.
bool CQFUFloatEdit::IsPlainNumber(const char* text) const {
    for (const char* p = text; p && *p; ++p)
        if (*p == '`' || *p == '\'' || *p == '"' || (p[0] == '\xC2' && p[1] == '\xB4')) return false;
    return true;
}

bool CQFUFloatEdit::AcceptsFeetAndInches() const {
    return IsLengthUnit(unit_) && !squared_;
}

void CQFUFloatEdit::FormatValue(double value, CString& out, bool divide) {
    if (IsFeetInches() && !squared_) {
        // Feet and inches are written from metres.
        std::string text;
        // With divide set, value is still undivided and is used as it is; otherwise it is in shown
        // units and must be multiplied back to metres first.
        FormatFeetAndInches(divide ? value : value * UnitFactor(), false, text);
        out = text.c_str();
        return;
    }
    CQFFloatEdit::FormatValue(value, out, divide);
}

void CQFUFloatEdit::FormatWithUnit(double value, CString& out, bool divide, bool append) {
    FormatValue(value, out, divide);
    if (append) out = out + " " + UnitName();
}

CString CQFUFloatEdit::UnitName() const {
    if (!squared_) return GetUnitDefinition(unit_).shownText;
    CString name;
    GetUnitAreaText(name, unit_);
    return name;
}

void CQFUFloatEdit::SetUnit(int32_t unit, bool convert, int32_t decimals) {
    if (unit == unit_) return;
    // The text has to be taken over while unit_ is still the old unit, and is written again after
    // the change. In the other order the old number would be read in the new unit.
    if (convert) DoUpdate(true, true);
    unit_ = unit;
    decimals_ = decimals < 0 ? GetUnitDefinition(unit_).decimals : decimals;
    ScaleSliderRange();
    if (convert) DoUpdate(false, true);
    UpdateLabel();
}

// A given label_ comes first, then the parent's child with labelId_. An id of -1 asks for a search
// through the next three sibling windows for one in the label id range. The search replaces -1 by
// the id found, or by 0 on failure, so it is not repeated. Before the field has a window, -1 is
// kept for a later call.
HWND CQFUFloatEdit::FindLabel() {
    if (label_) return label_->m_hWnd;
    if (labelId_ == 0 || !m_hWnd) return nullptr;
    HWND parent = ::GetParent(m_hWnd);
    if (labelId_ != -1) return parent ? ::GetDlgItem(parent, labelId_) : nullptr;
    HWND next = m_hWnd;
    for (int i = 0; i < 3; ++i) {
        next = ::GetWindow(next, GW_HWNDNEXT);
        if (!next) break;
        const auto id = static_cast<UINT>(::GetDlgCtrlID(next));
        if (id >= kFirstLabelId && id <= kLastLabelId) {
            labelId_ = static_cast<int32_t>(id);
            return next;
        }
    }
    labelId_ = 0;
    return nullptr;
}

void CQFUFloatEdit::UpdateLabel() {
    if (HWND label = FindLabel()) ::SetWindowTextA(label, UnitName());
}

LRESULT CQFUFloatEdit::OnExchange(bool save, bool silent) {
    if (!save) UpdateLabel();
    return CQFFloatEdit::OnExchange(save, silent);
}

bool CQFUFloatEdit::GetEditorText(CString& text) {
    double value = 0;
    GetValue(value);
    FormatWithUnit(value, text, true, true);
    return true;
}

bool CQFUFloatEdit::GetEditorSuffix(CString& text) {
    text = UnitName();
    return true;
}

// Moves the field to rect and shifts the label by the change of the field's right and top edges,
// keeping the label's size: a right edge going from 100 to 130 moves it 30 to the right. Returns
// the message number when done, 0 when rect, label or window is missing.
LRESULT CQFUFloatEdit::MoveWithLabel(const RECT* rect, bool repaint) {
    HWND label = FindLabel();
    if (!rect || !label || !m_hWnd) return 0;
    HWND parent = ::GetParent(m_hWnd);
    CRect field, labelRect;
    // Both old positions are read before the move, since the shift is measured from them. They
    // come in screen coordinates and are mapped to the parent's, which rect uses.
    GetWindowRect(&field);
    ::GetWindowRect(label, &labelRect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&field), 2);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&labelRect), 2);
    MoveWindow(rect, repaint);
    const int dx = rect->right - field.right, dy = rect->top - field.top;
    ::MoveWindow(label, labelRect.left + dx, labelRect.top + dy, labelRect.Width(), labelRect.Height(),
                 repaint);
    return static_cast<LRESULT>(kMoveWithBuddy);
}

LRESULT CQFUFloatEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMoveWithBuddy) return MoveWithLabel(reinterpret_cast<const RECT*>(wParam), lParam != 0);
    // Showing does not search for the label: at creation its label may not exist yet.
    if (message == WM_SHOWWINDOW && lParam == 0 && labelId_ != -1) {
        if (HWND label = FindLabel()) ::ShowWindow(label, wParam ? SW_SHOWNA : SW_HIDE);
    }
    return CQFFloatEdit::WindowProc(message, wParam, lParam);
}

bool CQFUFloatEdit::StepLiteral(CString& text, int& caret, int delta) {
    if (IsPlainNumber(text)) return CQFFloatEdit::StepLiteral(text, caret, delta);
    std::string s(static_cast<LPCSTR>(text));
    // The caller's text is replaced only after a successful step.
    if (!StepFeetAndInches(s, caret, delta)) return false;
    text = s.c_str();
    return true;
}

// Steps the part that holds the caret. With the caret elsewhere, the denominator included, it
// returns false and leaves text and caret alone.
bool CQFUFloatEdit::StepFeetAndInches(std::string& text, int& caret, int delta) {
    const FeetInches f = Scan(text);
    if (Contains(f.feet, caret)) {
        StepField(text, f.feet, caret, delta);
        return true;
    }
    if (Contains(f.inches, caret)) {
        const size_t oldLength = text.size();
        int at = caret;
        StepField(text, f.inches, at, delta);
        // The field's end moves with the change in text length: stepping 9 to 10 adds one byte.
        const Field inches{f.inches.start, f.inches.end + text.size() - oldLength, true};
        double value = ValueOf(text, inches);
        // Inches carry only when the text has feet; 12" alone may grow further. If 5' 11" steps to
        // 12 inches, dozens is 1 and the result is 6' 0". Going down from 5' 0" to -1, floor gives
        // -1 dozen, so 11 inches and 4 feet remain.
        if (f.feet.present && (value < 0 || value >= 12)) {
            const double dozens = std::floor(value / 12);
            value -= dozens * 12;
            const long feet = std::lround(ValueOf(text, f.feet) + dozens);
            char written[32];
            if (value == std::floor(value))
                std::snprintf(written, sizeof written, "%ld", static_cast<long>(value));
            else
                std::snprintf(written, sizeof written, "%.3f", value);
            // The inches are replaced before the feet: they stand further right, so the feet
            // offsets stay valid. The caret then moves by the total change in length.
            text.replace(inches.start, inches.end - inches.start, written);
            text.replace(f.feet.start, f.feet.end - f.feet.start, Whole(feet));
            caret += static_cast<int>(text.size()) - static_cast<int>(oldLength);
            return true;
        }
        caret = at;
        return true;
    }
    if (Contains(f.numerator, caret)) {
        const size_t oldLength = text.size();
        int at = caret;
        StepField(text, f.numerator, at, delta);
        const Field numerator{f.numerator.start, f.numerator.end + text.size() - oldLength, true};
        long num = std::lround(ValueOf(text, numerator));
        const long den = std::lround(ValueOf(text, f.denominator));
        // The den test prevents a division by zero; with denominator 0 the stepped numerator stays
        // as it is.
        if (den > 0 && (num < 0 || num >= den)) {
            const long carried =
                static_cast<long>(std::floor(static_cast<double>(num) / static_cast<double>(den)));
            num -= carried * den;
            // Two carries in a row: 5' 11 3/4" stepped to 4/4 carries 1, giving 12 inches, which
            // carry into 6 feet, so the text becomes 6' 0 0/4".
            long inches = std::lround(ValueOf(text, f.inches)) + carried;
            long feet = std::lround(ValueOf(text, f.feet));
            const long dozens = static_cast<long>(std::floor(static_cast<double>(inches) / 12));
            inches -= dozens * 12;
            feet += dozens;
            char before[64];
            // Feet are written whenever they are not 0, even if the text had none: 11 3/4" stepped
            // to 4/4 becomes 1' 0 0/4".
            if (feet != 0)
                std::snprintf(before, sizeof before, "%ld' %ld ", feet, inches);
            else
                std::snprintf(before, sizeof before, "%ld ", inches);
            // Right to left again: the numerator first, then everything before it, so
            // numerator.start still holds for the second replacement.
            text.replace(numerator.start, numerator.end - numerator.start, Whole(num));
            text.replace(0, numerator.start, before);
            caret += static_cast<int>(text.size()) - static_cast<int>(oldLength);
            return true;
        }
        caret = at;
        return true;
    }
    return false;
}
