// Numeric fields bound to one program variable: CQFLongEdit (32-bit integer), CQFDoubleEdit and
// CQFFloatEdit. The user types a number or an expression (evaluated in the field's scope); the
// field formats with fixed decimals plus two more while it is editable, keeps optional limits
// with the range messages, steps the digit left of the caret with the spin, and hands typed
// changes on only when they look settled (docs/numeric-fields.md).
#pragma once

#include "framework/controls/qf_edit.h"
#include "framework/controls/slider.h"

#include <cstdint>

class CQFNumericEdit;

// Told of every value a numeric field sets (committed 0) and hands on (notify 1, committed 1).
class IQFValueListener {
public:
    virtual void OnFieldValue(CQFNumericEdit* field, double value, int reserved, bool notify,
                              int committed) = 0;

protected:
    ~IQFValueListener() = default;
};

// What the three numeric fields share: limits, the display offset, the parse and range messages,
// the spin step, the settled test of the commit timer and the slider link.
class CQFNumericEdit : public CQFEditWithScope, public CQFSliderConnector {
    DECLARE_DYNAMIC(CQFNumericEdit)

public:
    static constexpr uint32_t kDefaultQuietPeriod = 10000; // seconds
    // Results of ParseValue.
    enum ParseResult : int { kParsedLiteral = 1, kParsedExpression = 2, kParseFailed = 3 };

    // Factor between stored and shown values (a unit's factor); 1 here.
    virtual double UnitFactor() const { return 1.0; }
    // False for texts the plain number reading does not cover (feet and inches).
    virtual bool IsPlainNumber(const char*) const { return true; }
    // Whether feet-and-inch marks are part of this field's input; elsewhere a mark is an error.
    virtual bool AcceptsFeetAndInches() const { return false; }
    // The shown text of a value (divided by the factor with divide).
    virtual void FormatValue(double value, CString& out, bool divide) = 0;
    // Evaluates the text in the scope; the value times the factor with applyFactor. On failure
    // the error position and code (also the message's string id).
    virtual int ParseValue(const char* text, double& value, int32_t& errorPosition, int32_t& errorCode,
                           bool applyFactor);
    // Steps text at the selection by delta; false with value = what SetValue should show instead.
    virtual bool StepText(CString& text, int& selStart, int& selEnd, int delta, double& value) = 0;
    virtual void SetValue(double value, bool notify) = 0;

    void OnSpinStep(const NMUPDOWN& step) override;
    bool IsReadyToCommit() override;

    // Limits in stored units; null clears one.
    virtual void SetRange(const double* minimum, const double* maximum);
    double LastValue() const { return lastValue_; }
    void SetDisplayOffset(double offset) { offset_ = offset; }
    void SetQuietPeriod(uint32_t seconds) { quietPeriod_ = seconds; }
    void SetReadOnlyDisables(bool disables) { readOnlyDisables_ = disables; }
    void SetValueListener(IQFValueListener* listener) { listener_ = listener; }
    // The slider is attached when the field is subclassed, at the latest with its scope.
    void SetScope(CQBScope* scope) override;

protected:
    CQFNumericEdit() { SetBuddyField(this); }
    CQFNumericEdit(UINT sliderId, int32_t minimum, int32_t maximum)
        : CQFSliderConnector(sliderId, minimum, maximum) {
        SetBuddyField(this);
    }
    CQFNumericEdit(UINT sliderId, float minimum, float maximum)
        : CQFSliderConnector(sliderId, minimum, maximum) {
        SetBuddyField(this);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The slider shows a stored value.
    void SliderFollows(double value);
    void AttachSliderOnce();
    // Whether value lies within the limits that are set; otherwise limit is the violated one.
    bool WithinLimits(double value, double* limit) const;
    // Parses the window text into a stored value (factor and offset applied).
    int ParseStored(const char* text, double& value, int32_t& errorPosition, int32_t& errorCode);
    // The save of a typed text: the parse and range checks with their messages; store writes.
    LRESULT SaveTyped(bool silent, bool selectToEnd);
    // The range message of strings 52001 to 52003; the text fully selected, the focus on it.
    void ShowRangeMessage();
    void ShowParseError(int32_t errorPosition, int32_t errorCode, bool selectToEnd);
    void RecordValue(double value);
    void ApplyRangeStyle();

    virtual void StoreBound(double value) = 0;
    virtual double BoundValue() const = 0;
    // Whether a typed value counts as settled beside the last value.
    virtual bool IsSettled(double last, double typed) const = 0;
    // Hooks of the spin step: the float field moves a full selection to its second digit and
    // tells its listener; the others store a refused step's value at once.
    virtual void PrepareSpinSelection(const CString&, int&, int&) {}
    virtual bool StoresRefusedStep() const { return true; }
    virtual void AfterSpinStep() {}

    double minimum_ = 0;
    double maximum_ = 0;
    double lastValue_ = 0;
    double offset_ = 0;
    uint32_t lastSetTime_ = 0;
    uint32_t quietPeriod_ = kDefaultQuietPeriod;
    bool readOnlyDisables_ = false;
    IQFValueListener* listener_ = nullptr;
};

// The float and double fields: decimals, trailing zeros trimmed down to them.
class CQFRealEdit : public CQFNumericEdit {
    DECLARE_DYNAMIC(CQFRealEdit)

public:
    void FormatValue(double value, CString& out, bool divide) override;
    bool StepText(CString& text, int& selStart, int& selEnd, int delta, double& value) override;
    void SetValue(double value, bool notify) override;
    LRESULT OnExchange(bool save, bool silent) override;
    void NotifyChange(bool force) override;
    // Steps a plain number text at the caret.
    virtual bool StepLiteral(CString& text, int& caret, int delta);
    // The window text read (factor and offset applied) after typing, else the last value.
    bool GetValue(double& value);
    // The same, 0 on a parse error.
    double GetValue();
    void SetDecimals(int32_t decimals) { decimals_ = decimals; }
    int32_t Decimals() const { return decimals_; }

protected:
    CQFRealEdit(void* bound, bool isFloat, int32_t decimals);
    CQFRealEdit(void* bound, bool isFloat, int32_t decimals, UINT sliderId, float minimum, float maximum);
    void StoreBound(double value) override;
    double BoundValue() const override;
    bool IsSettled(double last, double typed) const override;
    // Extra places: the float field only while editable, the double field whenever it uses them.
    virtual bool ShowsExtraPlaces() const;

    void* bound_;
    bool isFloat_;
    int32_t decimals_;
};

class CQFFloatEdit : public CQFRealEdit {
    DECLARE_DYNAMIC(CQFFloatEdit)

public:
    CQFFloatEdit(float* bound, int32_t decimals);
    CQFFloatEdit(float* bound, int32_t decimals, float minimum);
    // With a slider of that id (0: none) over the range.
    CQFFloatEdit(float* bound, int32_t decimals, float minimum, float maximum, UINT sliderId = 0);
    static constexpr UINT_PTR kSliderTimer = 481;
    static constexpr UINT kSliderSettle = 10; // ms

    // A dragged slider shows its value at once and hands it on 10 ms after it stops.
    void OnSliderValue(double value) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PrepareSpinSelection(const CString& text, int& selStart, int& selEnd) override;
    bool StoresRefusedStep() const override { return false; }
    void AfterSpinStep() override;
};

class CQFDoubleEdit : public CQFRealEdit {
    DECLARE_DYNAMIC(CQFDoubleEdit)

public:
    CQFDoubleEdit(double* bound, int32_t decimals, double minimum);
    void OnSliderValue(double value) override { SetValue(value, true); }

protected:
    bool ShowsExtraPlaces() const override { return UsesEditPrecision(); }
};

class CQFLongEdit : public CQFNumericEdit {
    DECLARE_DYNAMIC(CQFLongEdit)

public:
    explicit CQFLongEdit(int32_t* bound);
    CQFLongEdit(int32_t* bound, int32_t minimum);
    CQFLongEdit(int32_t* bound, int32_t minimum, int32_t maximum, UINT sliderId = 0);
    void OnSliderPosition(int32_t position) override { SetValue(position, true); }

    void FormatValue(double value, CString& out, bool divide) override;
    int ParseValue(const char* text, double& value, int32_t& errorPosition, int32_t& errorCode,
                   bool applyFactor) override;
    bool StepText(CString& text, int& selStart, int& selEnd, int delta, double& value) override;
    void SetValue(double value, bool notify) override;
    LRESULT OnExchange(bool save, bool silent) override;
    void GetRange(int32_t& minimum, int32_t& maximum) override;

protected:
    void StoreBound(double value) override;
    double BoundValue() const override;
    bool IsSettled(double last, double typed) const override;

    int32_t* bound_;
};
