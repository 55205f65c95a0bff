// The float field for physical quantities: the bound variable holds the base unit (metre, radian,
// second), the field shows and reads it in a display unit whose name it writes into a label
// beside it, and lengths in feet and inches (unit 24) have their own text form.
#pragma once

#include "framework/controls/numeric_edit.h"

#include <cstdint>

class CQFUFloatEdit : public CQFFloatEdit {
    DECLARE_DYNAMIC(CQFUFloatEdit)

public:
    enum UnitSource : int32_t { kFixedUnit = 0, kSystemLength = 1, kSystemAngle = 2 };
    static constexpr int32_t kFeetAndInches = 24;
    static constexpr int32_t kSystemLengthUnit = 4;
    static constexpr int32_t kSystemAngleUnit = 12;
    static constexpr UINT kFirstLabelId = 2300;
    static constexpr UINT kLastLabelId = 2331;

    // From a source: variant 0 the next smaller, 1 the unit itself, 2 the next larger unit.
    CQFUFloatEdit(int32_t source, int32_t variant, float* bound);
    CQFUFloatEdit(int32_t source, int32_t variant, float* bound, float minimum, float maximum,
                  UINT sliderId = 0);
    // A fixed unit; decimals -1 are the unit's.
    CQFUFloatEdit(int32_t unit, float* bound, int32_t decimals = -1);
    CQFUFloatEdit(int32_t unit, float* bound, float minimum, float maximum, int32_t decimals = -1,
                  UINT sliderId = 0);

    // With convert the stored value is saved and shown again in the new unit.
    virtual void SetUnit(int32_t unit, bool convert, int32_t decimals = -1);
    virtual int32_t GetUnit() const { return unit_; }
    virtual bool IsFeetInches() const { return unit_ == kFeetAndInches; }
    virtual void FormatWithUnit(double value, CString& out, bool divide, bool append);
    // The answer to "KELVORA::WM_MOVE_WITH_BUDDY": the field and its label move together.
    virtual LRESULT MoveWithLabel(const RECT* rect, bool repaint);

    double UnitFactor() const override;
    bool IsPlainNumber(const char* text) const override;
    bool AcceptsFeetAndInches() const override;
    void FormatValue(double value, CString& out, bool divide) override;
    bool StepLiteral(CString& text, int& caret, int delta) override;
    LRESULT OnExchange(bool save, bool silent) override;
    bool GetEditorText(CString& text) override;
    bool GetEditorSuffix(CString& text) override;
    // A slider value is a shown value; it is handed on at once, as a step.
    void OnSliderValue(double value) override;

    void SetSquared(bool squared) { squared_ = squared; }
    // -1 finds the label among the next three windows, 0 is none.
    void SetLabelId(int32_t id) { labelId_ = id; }
    void SetLabel(CWnd* label) { label_ = label; }
    CString UnitName() const;
    HWND FindLabel();
    void UpdateLabel();

    // Steps a feet-and-inch text at the caret; false when the caret is in none of its numbers.
    static bool StepFeetAndInches(std::string& text, int& caret, int delta);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The slider's range in the shown unit, once the unit is known.
    void ScaleSliderRange();
    static int32_t ResolveUnit(int32_t source, int32_t variant, int32_t fixed);

    int32_t unit_;
    int32_t labelId_ = -1;
    CWnd* label_ = nullptr;
    int32_t source_;
    int32_t variant_;
    bool squared_ = false;
};
