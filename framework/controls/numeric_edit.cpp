/*
 * Turns the text of numeric edit fields into stored numbers and back, and keeps the bound
 * variable, a linked slider and the spin buttons in step. The base class holds the common path:
 * text goes through ParseStored and WithinLimits to StoreBound, while the subclasses supply
 * formatting, stepping and the test for a settled value. A stored value is the shown one times
 * UnitFactor() plus offset_, so callers take offset_ off before FormatValue. SetValue clears
 * kModified and records lastValue_, which the real-number fields hand back in full precision until
 * the text is modified.
 */
#include "framework/controls/numeric_edit.h"

#include "framework/expr/evaluator.h"
#include "framework/expr/number_text.h"
#include "framework/messages/registered_messages.h"
#include "framework/resources/checked_format.h"
#include "framework/util/drawing_helpers.h"
#include "platform/comctl32/commctrl.h"
#include "platform/mfc/exceptions.h"
#include "platform/win32/locale.h"
#include "platform/win32/time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace fm = framework::messages;
namespace fr = framework::resources;

namespace {

// These values come from calls made at start-up, so they are not compile-time constants and
// WindowProc has to compare them with if, not switch.
const UINT kFormatFloat = fm::Register(fm::kFormatFloat);
const UINT kWasSubclassed = fm::Register(fm::kWasSubclassed);

// Each id names both the message text in the resources and the help topic of its box.
// ShowRangeMessage picks one by the limits that are set.
constexpr int32_t kRangeMinimum = 52001;
constexpr int32_t kRangeMaximum = 52002;
constexpr int32_t kRangeBoth = 52003;
// The read-only style bit of edit fields and sliders.
constexpr DWORD kReadOnlyStyle = 0x800;

// Gives the byte offset of the first mark, so 5'3 gives 1. The acute accent is two bytes in UTF-8
// and both are tested. Without a mark, position is left as it was.
bool HasMark(const char* text, int32_t* position) {
    for (const char* p = text; *p; ++p)
        if (*p == '\'' || *p == '"' || *p == '`' || (p[0] == '\xC2' && p[1] == '\xB4')) {
            *position = static_cast<int32_t>(p - text);
            return true;
        }
    return false;
}

// Grave and acute accents (UTF-8) stand for the feet mark.
std::string WithApostrophes(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '`') {
            out += '\'';
        } else if (p[0] == '\xC2' && p[1] == '\xB4') {
            out += '\'';
            // Steps over the accent's second byte, which would otherwise be copied as a stray
            // character.
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// Printed in the "C" locale; the full stop becomes the user's decimal separator only when the
// evaluator would not read a full stop as one, so a field always reads back what it shows.
std::string PrintFixed(double value, int places) {
    // The largest double has 309 digits before the point, which leaves room for about 200 places;
    // snprintf cuts off what is longer.
    char text[512];
    {
        // The locale holds for this block only. It guarantees that the separator printed is a full
        // stop, which the search further down relies on.
        platform::win32::ScopedCNumericLocale c;
        std::snprintf(text, sizeof text, "%.*f", places, value);
    }
    std::string out = text;
    const QBNumberFormat& format = GetNumberFormat();
    if (!format.dotOption && format.decimalLength > 0 && std::strcmp(format.decimal, ".") != 0) {
        const size_t point = out.find('.');
        if (point != std::string::npos)
            out.replace(point, 1, format.decimal, static_cast<size_t>(format.decimalLength));
    }
    return out;
}

// The position of the decimal separator, or the text's length without one.
int SeparatorAt(const CString& text) {
    // "12.5" gives 2 and "125" gives 3, so the difference between two results tells how far the
    // units digit has moved. CQFRealEdit::SetValue places its caret by that.
    int32_t start = 0, end = 0;
    if (FindDecimalSeparator(std::string(static_cast<LPCSTR>(text)), &start, &end)) return start;
    return text.GetLength();
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// --- CQFNumericEdit

IMPLEMENT_DYNAMIC(CQFNumericEdit, CQFEditWithScope)

void CQFNumericEdit::AttachSliderOnce() {
    // The slider is looked up through the parent, so a window must exist. Both SetScope and the
    // subclassing message call this, and the first call that finds the slider wins. The style is
    // applied afterwards because an empty range must make the slider read-only too.
    if (IsAttached() || !m_hWnd) return;
    if (AttachSlider(GetParent())) ApplyRangeStyle();
}

void CQFNumericEdit::SetScope(CQBScope* scope) {
    CQFEditWithScope::SetScope(scope);
    AttachSliderOnce();
}

void CQFNumericEdit::SliderFollows(double value) {
    const double shown = value / UnitFactor();
    if (IsScaled())
        CQFSliderConnector::SetValue(shown);
    else
        SetPosition(static_cast<int32_t>(shown));
}

LRESULT CQFNumericEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kWasSubclassed) {
        AttachSliderOnce();
        return 1;
    }
    return CQFEditWithScope::WindowProc(message, wParam, lParam);
}

// With applyFactor the result is in the stored unit, without it in the shown one. At a factor of
// 0.001, "25" gives 0.025 or 25, while one foot gives 0.3048 or 304.8. The value is written only
// on success. The return value separates a plain literal from an expression, because StepText
// steps the first and merely evaluates the second.
int CQFNumericEdit::ParseValue(const char* text, double& value, int32_t& errorPosition, int32_t& errorCode,
                               bool applyFactor) {
    if (!text) text = "";
    int32_t mark = 0;
    const bool marked = HasMark(text, &mark);
    if (marked && !AcceptsFeetAndInches()) {
        // The field takes no feet and inches, so the text is refused before evaluation and the
        // error points at the mark itself.
        errorPosition = mark;
        errorCode = kExprErrorSyntax;
        return kParseFailed;
    }
    const std::string input = marked ? WithApostrophes(text) : std::string(text);
    QBValue result;
    int32_t plain = 0;
    if (!EvaluateExpression(input.c_str(), scope_, &errorPosition, &errorCode, &plain, &result))
        return kParseFailed;
    double number = 0;
    // An Invalid result (1/0), a truth value or an infinity is nothing a field can store.
    if (!QBValueToDouble(result, &number) || !std::isfinite(number)) {
        // No single character is at fault here, so the error position is the end of the text.
        errorPosition = static_cast<int32_t>(std::strlen(text));
        errorCode = kExprErrorSyntax;
        return kParseFailed;
    }
    // Feet and inches are read in metres, that is already in the stored unit; without the factor
    // the value is wanted in the shown unit.
    if (marked)
        value = applyFactor ? number : number / UnitFactor();
    else
        value = applyFactor ? number * UnitFactor() : number;
    return plain ? kParsedLiteral : kParsedExpression;
}

// Adds offset_ so that the value can be compared with the limits and the bound variable. With a
// factor of 0.001 and an offset of 2, "500" is stored as 2.5, and FormatValue(2.5 - 2) shows 500
// again.
int CQFNumericEdit::ParseStored(const char* text, double& value, int32_t& errorPosition, int32_t& errorCode) {
    const int result = ParseValue(text, value, errorPosition, errorCode, true);
    if (result != kParseFailed) value += offset_;
    return result;
}

// Both limits are inclusive. The limit is written only on refusal, and callers that step the value
// use it as the replacement.
bool CQFNumericEdit::WithinLimits(double value, double* limit) const {
    if ((flags_ & kHasMinimum) && value < minimum_) {
        if (limit) *limit = minimum_;
        return false;
    }
    if ((flags_ & kHasMaximum) && value > maximum_) {
        if (limit) *limit = maximum_;
        return false;
    }
    return true;
}

// A null pointer takes that limit away: its old number stays in the field but the cleared flag
// keeps it from being used. The flags and numbers must be set before ApplyRangeStyle, which reads
// them. A scaled slider gets a range only when both ends are given.
void CQFNumericEdit::SetRange(const double* minimum, const double* maximum) {
    flags_ = minimum ? flags_ | kHasMinimum : flags_ & ~kHasMinimum;
    flags_ = maximum ? flags_ | kHasMaximum : flags_ & ~kHasMaximum;
    if (minimum) minimum_ = *minimum;
    if (maximum) maximum_ = *maximum;
    if (minimum && maximum && IsScaled()) SetValueRange(*minimum / UnitFactor(), *maximum / UnitFactor());
    ApplyRangeStyle();
    UpdateSpinRange();
}

// Works only with a window and both limits. A range such as 5 to 5 leaves nothing to choose, so
// field and slider become read-only; a real range takes that back and enables the window, whatever
// had disabled it.
void CQFNumericEdit::ApplyRangeStyle() {
    if (!m_hWnd || (flags_ & (kHasMinimum | kHasMaximum)) != (kHasMinimum | kHasMaximum)) return;
    if (minimum_ >= maximum_) {
        ModifyStyle(0, kReadOnlyStyle);
        ModifySliderStyle(0, kReadOnlyStyle, 0);
        if (readOnlyDisables_) EnableWindow(FALSE);
    } else {
        ModifyStyle(kReadOnlyStyle, 0);
        ModifySliderStyle(kReadOnlyStyle, 0, 0);
        EnableWindow(TRUE);
    }
}

// The two values belong together: IsReadyToCommit measures the quiet period from this moment and
// compares the typed number with this value.
void CQFNumericEdit::RecordValue(double value) {
    lastValue_ = value;
    lastSetTime_ = ::GetTickCount();
}

// The error code is the message's string id and its help id at once. Focus and selection come
// after the box, which takes the focus while it is open. An unknown position counts as 0, and -1
// as the end selects through to the last character.
void CQFNumericEdit::ShowParseError(int32_t errorPosition, int32_t errorCode, bool selectToEnd) {
    AfxMessageBox(static_cast<UINT>(errorCode), MB_ICONERROR | MB_HELP, static_cast<UINT>(errorCode));
    if (!m_hWnd) return;
    SetFocus();
    const int at = errorPosition < 0 ? 0 : errorPosition;
    SetSel(at, selectToEnd ? -1 : at);
}

// Runs after WithinLimits has refused a value, so at least one limit is set and the last choice of
// the id can only mean the maximum. The limits lose offset_ first, to appear in the numbers the
// user types.
void CQFNumericEdit::ShowRangeMessage() {
    const bool low = (flags_ & kHasMinimum) != 0, high = (flags_ & kHasMaximum) != 0;
    const int32_t id = low && high ? kRangeBoth : low ? kRangeMinimum : kRangeMaximum;
    CString minimum, maximum;
    FormatValue(minimum_ - offset_, minimum, true);
    FormatValue(maximum_ - offset_, maximum, true);
    std::string pattern;
    persistence::util::LoadResourceText(static_cast<UINT>(id), pattern);
    const std::string first(static_cast<LPCSTR>(low ? minimum : maximum));
    const std::string text =
        id == kRangeBoth ? fr::FormatChecked(pattern, "%1 - %2",
                                             {fr::Arg(first.c_str()), fr::Arg(static_cast<LPCSTR>(maximum))})
                         : fr::FormatChecked(pattern, "%1", {fr::Arg(first.c_str())});
    flags_ &= ~kSwallowSelection;
    SetSel(0, -1);
    SetFocus();
    AfxMessageBox(text.c_str(), MB_ICONERROR | MB_HELP, static_cast<UINT>(id));
}

// A value outside the limits is refused here, not moved to the limit as a spin step does, and the
// bound variable keeps its old value. A check-only field goes through the same tests but writes
// nothing.
LRESULT CQFNumericEdit::SaveTyped(bool silent, bool selectToEnd) {
    double value = 0;
    int32_t position = -1, code = 0;
    if (ParseStored(GetText(), value, position, code) == kParseFailed) {
        if (!silent) ShowParseError(position, code, selectToEnd);
        return 0;
    }
    if (!WithinLimits(value, nullptr)) {
        if (!silent) ShowRangeMessage();
        return 0;
    }
    if (!IsCheckOnly()) {
        StoreBound(value);
        SliderFollows(value);
    }
    return 1;
}

// Text that cannot be read is never ready. Otherwise one of three things is enough: no quiet
// period, a quiet period that has passed, or a typed value close enough to the last recorded one.
bool CQFNumericEdit::IsReadyToCommit() {
    double typed = 0;
    int32_t position = 0, code = 0;
    if (ParseStored(GetText(), typed, position, code) == kParseFailed) return false;
    if (quietPeriod_ == 0) return true;
    // The difference is taken in 32 bits before it is widened, so it stays right when the tick
    // count wraps after about 49.7 days. The product is 64 bits wide so that a long period cannot
    // overflow.
    if (static_cast<uint64_t>(::GetTickCount() - lastSetTime_) > static_cast<uint64_t>(quietPeriod_) * 1000)
        return true;
    return IsSettled(lastValue_, typed);
}

// StepText decides between two outcomes. False means the step was refused and reported holds the
// value to show instead; true means text and selection are to be shown, though the text may still
// be unreadable. That is why the text is parsed again below.
void CQFNumericEdit::OnSpinStep(const NMUPDOWN& step) {
    int selStart = 0, selEnd = 0;
    GetSel(selStart, selEnd);
    const CString old = GetText();
    PrepareSpinSelection(old, selStart, selEnd);
    CString text = old;
    double reported = 0;
    if (!StepText(text, selStart, selEnd, step.iDelta, reported)) {
        if (StoresRefusedStep() && !IsCheckOnly()) StoreBound(reported);
        SetValue(reported, true);
        return;
    }
    double value = 0, limit = 0;
    int32_t position = 0, code = 0;
    const bool parsed = ParseStored(text, value, position, code) != kParseFailed;
    // CQFRealEdit and CQFLongEdit replace an expression by its result without testing the limits,
    // so that case is caught here.
    if ((flags_ & (kHasMinimum | kHasMaximum)) && parsed && !WithinLimits(value, &limit)) {
        SetValue(limit, true);
        return;
    }
    if (parsed) SliderFollows(value);
    if (text != old) {
        flags_ |= kStepped;
        // Feet-and-inch texts keep their stepped form, so that the caret stays in its number.
        if (parsed && IsPlainNumber(text)) {
            CString shown;
            FormatValue(value - offset_, shown, true);
            // The shown text keeps the caret's distance from its end.
            const int fromEnd = text.GetLength() - selEnd;
            text = shown;
            if (selStart == selEnd) selStart = selEnd = std::max(0, text.GetLength() - fromEnd);
        }
        // Starts the quiet period anew. Unlike SetValue it leaves kModified alone, so
        // CQFRealEdit::GetValue goes on reading the stepped text.
        if (parsed) RecordValue(value);
        SetText(text, true);
        flags_ &= ~kStepped;
    }
    flags_ &= ~kSwallowSelection;
    SetSel(selStart, selEnd);
    flags_ |= kSwallowSelection;
    AfterSpinStep();
}

// --- CQFRealEdit

IMPLEMENT_DYNAMIC(CQFRealEdit, CQFNumericEdit)

CQFRealEdit::CQFRealEdit(void* bound, bool isFloat, int32_t decimals)
    : bound_(bound), isFloat_(isFloat), decimals_(decimals) {
    // The start value is read here and not in the base constructor because bound_ and isFloat_ are
    // members of this class and are not set before then.
    lastValue_ = BoundValue();
}

CQFRealEdit::CQFRealEdit(void* bound, bool isFloat, int32_t decimals, UINT sliderId, float minimum,
                         float maximum)
    : CQFNumericEdit(sliderId, minimum, maximum), bound_(bound), isFloat_(isFloat), decimals_(decimals) {
    lastValue_ = BoundValue();
}

// isFloat_ alone tells how many bytes lie behind the untyped pointer, so it must match the
// variable the caller passed. Without a variable the value is 0.
double CQFRealEdit::BoundValue() const {
    if (!bound_) return 0;
    return isFloat_ ? static_cast<double>(*static_cast<const float*>(bound_))
                    : *static_cast<const double*>(bound_);
}

void CQFRealEdit::StoreBound(double value) {
    if (!bound_) return;
    if (isFloat_)
        *static_cast<float*>(bound_) = static_cast<float>(value);
    else
        *static_cast<double*>(bound_) = value;
}

// A field without a window counts as editable. With one, the style and the enabled state decide,
// so they must be up to date before the text is formatted.
bool CQFRealEdit::ShowsExtraPlaces() const {
    return UsesEditPrecision() && (!m_hWnd || (IsWindowEnabled() && !(GetStyle() & ES_READONLY)));
}

// Prints with the extra places first, then drops them one by one while the last digit is 0, never
// going below decimals. With decimals 2 and two extra places, 1.5 ends as "1.50" and 1.2345 stays
// "1.2345".
void CQFRealEdit::FormatValue(double value, CString& out, bool divide) {
    if (divide) value /= UnitFactor();
    const int decimals = decimals_ < 0 ? 0 : decimals_;
    int places = decimals + (ShowsExtraPlaces() ? kExtraEditDecimals : 0);
    std::string text = PrintFixed(value, places);
    while (places > decimals && !text.empty() && text.back() == '0')
        text = PrintFixed(value, --places);
    out = text.c_str();
}

// For a last value of 75 the difference must be below 10: 66 settles, while a 7 typed on the way
// to 70 waits.
bool CQFRealEdit::IsSettled(double last, double typed) const {
    // Magnitudes, so that negative values settle too; without a scale (0) every value does.
    return last == 0 || std::fabs(last) / 7.5 > std::fabs(last - typed);
}

// While the text is unmodified the recorded value is returned, because the text may have been
// rounded: 1.23456 shown as "1.23" would lose its last digits. False means the text could not be
// read.
bool CQFRealEdit::GetValue(double& value) {
    if (!(flags_ & kModified)) {
        value = lastValue_;
        return true;
    }
    int32_t position = 0, code = 0;
    return ParseStored(GetText(), value, position, code) != kParseFailed;
}

double CQFRealEdit::GetValue() {
    double value = 0;
    return GetValue(value) ? value : 0;
}

// The listener is told first, even when there is no window or the text turns out not to change.
// Without a window only the recorded value is kept, for GetValue and a later save.
void CQFRealEdit::SetValue(double value, bool notify) {
    if (listener_) listener_->OnFieldValue(this, value, 0, notify, 0);
    RecordValue(value);
    flags_ &= ~kModified;
    if (!m_hWnd) return;
    CString text;
    FormatValue(value - offset_, text, true);
    const CString old = GetText();
    if (text == old) return;
    // Texts that differ only in form, such as "2.5" and "2.50", count as equal within a relative
    // 1e-7, so the typed form and the caret are left alone.
    double shownValue = 0, oldValue = 0;
    int32_t position = 0, code = 0;
    if (!text.IsEmpty() && !old.IsEmpty() &&
        ParseValue(text, shownValue, position, code, false) != kParseFailed &&
        ParseValue(old, oldValue, position, code, false) != kParseFailed &&
        std::fabs(shownValue - oldValue) <= 1e-7 * std::max(std::fabs(shownValue), std::fabs(oldValue)))
        return;
    int selStart = 0, selEnd = 0;
    GetSel(selStart, selEnd);
    if (old.IsEmpty()) {
        // The caret goes to the digit that fits the value's scale.
        const bool ranged =
            (flags_ & (kHasMinimum | kHasMaximum)) == (kHasMinimum | kHasMaximum) && minimum_ < maximum_;
        // The step is a thousandth of the range, or a tenth of the value without one, and the
        // caret goes behind the digit of that size. A range of 0 to 20 gives 0.02, so in "5.000"
        // it stands after the second decimal; 250 without a range gives 25, so in "250.00" it
        // stands after the 5.
        const double stepSize = (ranged ? (maximum_ - minimum_) / 1000 : value / 10) / UnitFactor();
        SetText(text, notify);
        const int length = text.GetLength();
        int caret = length;
        // A step of 0 has no logarithm to turn into a digit position; the other branch then looks
        // for the last digit that is not 0 and ends at the start for "0.00".
        if (stepSize != 0 && std::isfinite(stepSize)) {
            const int e = static_cast<int>(std::floor(std::log10(std::fabs(stepSize))));
            int32_t start = 0, end = 0;
            const std::string s(static_cast<LPCSTR>(text));
            if (FindDecimalSeparator(s, &start, &end))
                caret = e >= 0 ? start - e : end - e;
            else
                caret = e >= 0 ? length - e : length;
        } else {
            for (caret = length; caret > 0 && !(IsDigit(text[caret - 1]) && text[caret - 1] != '0');
                 --caret) {
            }
        }
        // The wanted digit may lie outside the text: a step of 100 with "5.00" gives -1, which
        // becomes 0.
        caret = std::clamp(caret, 0, length);
        SliderFollows(value);
        SetSel(caret, caret);
        return;
    }
    // Must be read before the text is replaced. The caret keeps its distance from the separator:
    // behind the 9 of "9.5" it moves to behind the 0 of "10.5".
    const int oldSeparator = SeparatorAt(old);
    SetText(text, notify);
    SliderFollows(value);
    if (selStart == selEnd) {
        const int caret = std::clamp(selStart + SeparatorAt(text) - oldSeparator, 0, text.GetLength());
        SetSel(caret, caret);
    }
}

LRESULT CQFRealEdit::OnExchange(bool save, bool silent) {
    if (!save) {
        // Comes before SetValue because FormatValue chooses the number of places by the read-only
        // style and the enabled state set here.
        ApplyRangeStyle();
        SetValue(BoundValue(), false);
        // SetValue returns before it moves the slider when the text already shows the value, so
        // the slider is set here as well.
        SliderFollows(BoundValue());
        return 1;
    }
    // Untouched text is not parsed; the recorded value goes back in full precision, so a save
    // without typing cannot round the variable.
    if (!(flags_ & kModified)) {
        if (!IsCheckOnly()) StoreBound(lastValue_);
        return 1;
    }
    return SaveTyped(silent, false);
}

// While the text cannot be read, neither the listener nor the base class hears of the change.
void CQFRealEdit::NotifyChange(bool force) {
    double value = 0;
    if (!GetValue(value)) return;
    if (listener_ && ((flags_ & kChangePending) || force)) listener_->OnFieldValue(this, value, 0, true, 1);
    CQFNumericEdit::NotifyChange(force);
}

// The step is made on a copy, so a refusal leaves text and caret as they were.
bool CQFRealEdit::StepLiteral(CString& text, int& caret, int delta) {
    std::string s(static_cast<LPCSTR>(text));
    int32_t at = caret;
    if (!StepNumberText(s, at, delta)) return false;
    text = s.c_str();
    caret = at;
    return true;
}

// Sets kModified first, so that GetValue parses the new text from now on. Unreadable text returns
// true with the part from the error to the end selected, and value is not set in that case.
bool CQFRealEdit::StepText(CString& text, int& selStart, int& selEnd, int delta, double& value) {
    flags_ |= kModified;
    double parsed = 0;
    int32_t position = 0, code = 0;
    const int kind = ParseValue(text, parsed, position, code, false);
    if (kind == kParseFailed) {
        selStart = position < 0 ? 0 : position;
        selEnd = text.GetLength();
        ShowStatusPrompt(m_hWnd, isFloat_ ? static_cast<UINT>(code) : 0);
        return true;
    }
    ResetStatusPrompt(m_hWnd);
    // The first step only evaluates: "2*3" becomes 6 in the field's format and is selected whole.
    // The next step changes the number.
    if (kind == kParsedExpression) {
        FormatValue(parsed, text, false);
        selStart = 0;
        selEnd = text.GetLength();
        return true;
    }
    int caret = selStart;
    if (!StepLiteral(text, caret, delta)) {
        value = BoundValue();
        return false;
    }
    selStart = selEnd = caret;
    double stepped = 0;
    if (ParseValue(text, stepped, position, code, true) == kParseFailed) {
        value = BoundValue();
        return false;
    }
    stepped += offset_;
    double limit = 0;
    if (!WithinLimits(stepped, &limit)) {
        value = limit;
        return false;
    }
    value = stepped;
    return true;
}

// --- CQFFloatEdit

IMPLEMENT_DYNAMIC(CQFFloatEdit, CQFRealEdit)

CQFFloatEdit::CQFFloatEdit(float* bound, int32_t decimals) : CQFRealEdit(bound, true, decimals) {}

CQFFloatEdit::CQFFloatEdit(float* bound, int32_t decimals, float minimum)
    : CQFRealEdit(bound, true, decimals) {
    // SetRange takes pointers to double and copies what they point to, so a widened local is
    // enough.
    const double low = minimum;
    SetRange(&low, nullptr);
}

CQFFloatEdit::CQFFloatEdit(float* bound, int32_t decimals, float minimum, float maximum, UINT sliderId)
    : CQFRealEdit(bound, true, decimals, sliderId, minimum, maximum) {
    const double low = minimum, high = maximum;
    SetRange(&low, &high);
}

// A wholly selected text gives no digit to step, so the caret goes behind the second digit:
// position 2 in "12.5", 3 in "1.25". With fewer than two digits it goes to the start.
void CQFFloatEdit::PrepareSpinSelection(const CString& text, int& selStart, int& selEnd) {
    if (!(selStart == 0 && selEnd >= text.GetLength() && text.GetLength() > 0)) return;
    int digits = 0, caret = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        if (IsDigit(text[i]) && ++digits == 2) {
            caret = i + 1;
            break;
        }
    selStart = selEnd = caret;
}

// Reached only when OnSpinStep ran to its end. A refused step goes through SetValue, which tells
// the listener itself.
void CQFFloatEdit::AfterSpinStep() {
    double value = 0;
    if (listener_ && GetValue(value)) listener_->OnFieldValue(this, value, 0, true, 0);
}

// Every slider movement shows its value at once but restarts the timer, so the forced NotifyChange
// comes once, after the slider has rested for kSliderSettle.
void CQFFloatEdit::OnSliderValue(double value) {
    if (!m_hWnd) return;
    ::KillTimer(m_hWnd, kSliderTimer);
    SetValue(value, true);
    ::SetTimer(m_hWnd, kSliderTimer, kSliderSettle, nullptr);
}

LRESULT CQFFloatEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A window timer repeats until it is killed, so it is ended on its first tick.
    if (message == WM_TIMER && wParam == kSliderTimer) {
        ::KillTimer(m_hWnd, kSliderTimer);
        NotifyChange(true);
        return 0;
    }
    // Both parameters are pointers into the sender's memory, so the message has to be sent from
    // the same process and not posted.
    if (message == kFormatFloat) {
        const auto* value = reinterpret_cast<const float*>(wParam);
        auto* text = reinterpret_cast<CString*>(lParam);
        if (value && text) FormatValue(*value, *text, true);
        return 1;
    }
    return CQFRealEdit::WindowProc(message, wParam, lParam);
}

// --- CQFDoubleEdit

IMPLEMENT_DYNAMIC(CQFDoubleEdit, CQFRealEdit)

CQFDoubleEdit::CQFDoubleEdit(double* bound, int32_t decimals, double minimum)
    : CQFRealEdit(bound, false, decimals) {
    SetRange(&minimum, nullptr);
}

// --- CQFLongEdit

IMPLEMENT_DYNAMIC(CQFLongEdit, CQFNumericEdit)

CQFLongEdit::CQFLongEdit(int32_t* bound) : bound_(bound) {
    lastValue_ = BoundValue();
}

CQFLongEdit::CQFLongEdit(int32_t* bound, int32_t minimum) : CQFLongEdit(bound) {
    const double low = minimum;
    SetRange(&low, nullptr);
}

CQFLongEdit::CQFLongEdit(int32_t* bound, int32_t minimum, int32_t maximum, UINT sliderId)
    : CQFNumericEdit(sliderId, minimum, maximum), bound_(bound) {
    lastValue_ = BoundValue();
    const double low = minimum, high = maximum;
    SetRange(&low, &high);
}

double CQFLongEdit::BoundValue() const {
    return bound_ ? *bound_ : 0;
}

void CQFLongEdit::StoreBound(double value) {
    if (bound_) *bound_ = static_cast<int32_t>(value);
}

// The divide argument is ignored: an integer field shows the number it is given, rounded to the
// nearest whole.
void CQFLongEdit::FormatValue(double value, CString& out, bool) {
    out.Format("%ld", static_cast<long>(std::llround(value)));
}

// The fraction is cut toward zero before the range test, so 2.9 becomes 2, -2.9 becomes -2, and
// 2147483647.5 still fits.
int CQFLongEdit::ParseValue(const char* text, double& value, int32_t& errorPosition, int32_t& errorCode,
                            bool applyFactor) {
    const int result = CQFNumericEdit::ParseValue(text, value, errorPosition, errorCode, applyFactor);
    if (result == kParseFailed) return result;
    value = std::trunc(value);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        // The base method replaces a null text only in its own copy of the pointer, so it is
        // tested again here.
        errorPosition = static_cast<int32_t>(std::strlen(text ? text : ""));
        errorCode = kExprErrorSyntax;
        return kParseFailed;
    }
    return result;
}

// For a last value of 80 the difference must be below 10: 71 settles and 7 waits. Up to a
// magnitude of 5 any typed value settles.
bool CQFLongEdit::IsSettled(double last, double typed) const {
    // Retyping the stored value settles at once (a commit of the same value ends the timer).
    if (typed == last) return true;
    return std::fabs(last) <= 5 || std::fabs(last) * 0.125 > std::fabs(last - typed);
}

// The arguments go in as the caller's own range and can only be narrowed: 0 to 100 with a field
// maximum of 50 becomes 0 to 50.
void CQFLongEdit::GetRange(int32_t& minimum, int32_t& maximum) {
    if ((flags_ & kHasMinimum) && minimum_ > minimum) minimum = static_cast<int32_t>(minimum_);
    if ((flags_ & kHasMaximum) && maximum_ < maximum) maximum = static_cast<int32_t>(maximum_);
}

void CQFLongEdit::SetValue(double value, bool notify) {
    if (listener_) listener_->OnFieldValue(this, value, 0, notify, 0);
    RecordValue(value);
    flags_ &= ~kModified;
    if (!m_hWnd) return;
    CString text;
    FormatValue(value - offset_, text, false);
    const CString old = GetText();
    if (text == old) return;
    int selStart = 0, selEnd = 0;
    GetSel(selStart, selEnd);
    // The caret is kept by its distance from the end, so it stays at the same decimal place when
    // the number gains or loses digits.
    const int fromEnd = old.GetLength() - selEnd;
    SetText(text, notify);
    SliderFollows(value);
    if (selStart == selEnd && !old.IsEmpty()) {
        const int caret = std::max(0, text.GetLength() - fromEnd);
        SetSel(caret, caret);
    }
}

// Unlike the real-number fields, a save parses the text even when it was not modified.
LRESULT CQFLongEdit::OnExchange(bool save, bool silent) {
    if (!save) {
        SetValue(BoundValue(), false);
        SliderFollows(BoundValue());
        return 1;
    }
    return SaveTyped(silent, true);
}

bool CQFLongEdit::StepText(CString& text, int& selStart, int& selEnd, int delta, double& value) {
    {
        // Blanks must go first because the places below are counted from the text's length, where
        // a trailing blank would pass for a digit.
        std::string trimmed(static_cast<LPCSTR>(text));
        trimmed.erase(0, trimmed.find_first_not_of(" \t"));
        trimmed.erase(trimmed.find_last_not_of(" \t") + 1);
        text = trimmed.c_str();
    }
    double parsed = 0;
    int32_t position = 0, code = 0;
    const int kind = ParseValue(text, parsed, position, code, false);
    if (kind == kParseFailed) {
        value = BoundValue();
        return false;
    }
    if (kind == kParsedExpression) {
        FormatValue(parsed, text, false);
        selStart = selEnd = text.GetLength();
        return true;
    }
    const int length = text.GetLength();
    // The caret is moved behind at least one digit, past a sign if there is one, so there is a
    // digit to step: in "-15" it cannot stand before position 2. The digits to its right give the
    // step, so "1250" with the caret at 2 steps by 100.
    const int first = length > 0 && (text[0] == '-' || text[0] == '+') ? 2 : 1;
    const int caret = std::clamp(std::max(selStart, first), 0, length);
    const int places = length - caret;
    // Steps beyond the 32-bit range change nothing.
    if (places > 9) return true;
    int64_t step = 1;
    for (int i = 0; i < places; ++i)
        step *= 10;
    const auto number = static_cast<int64_t>(parsed);
    const int64_t magnitude = number < 0 ? -number : number;
    // The sum is done on the magnitude, so the direction is turned round for negative numbers:
    // stepping -1250 up must make its magnitude smaller. 64 bits also hold the negated smallest
    // 32-bit number.
    const int64_t d = number < 0 ? -delta : delta;
    int64_t result;
    // An uneven number first goes to the next multiple of the step. With a step of 100, 1250 goes
    // up to 1300 or down to 1200, and from there down to 1100; -1250 goes up to -1200.
    if (d > 0)
        result = (magnitude + step * d) / step * step;
    else if (magnitude % step != 0)
        result = magnitude / step * step;
    else
        result = magnitude + step * d;
    if (number < 0) result = -result;
    if (result < std::numeric_limits<int32_t>::min() || result > std::numeric_limits<int32_t>::max())
        return true;
    double limit = 0;
    if (!WithinLimits(static_cast<double>(result) + offset_, &limit)) {
        value = limit;
        return false;
    }
    // Keeps the caret at the same decimal place: "990" with the caret at 2 steps to "1000", where
    // it stands at 3, still behind the tens.
    const int fromEnd = length - caret;
    FormatValue(static_cast<double>(result), text, false);
    selStart = selEnd = std::max(0, text.GetLength() - fromEnd);
    value = static_cast<double>(result) + offset_;
    return true;
}
