// Number texts shared by the numeric fields and the evaluator: stepping one digit in place,
// finding the decimal separator, lengths as feet and inches, resource lines, and typed values in
// the profile. Separators are those of GetNumberFormat.
#pragma once

#include <cstdint>
#include <string>

class CQBScope;
class CWinApp;

// Extra decimals the numeric fields show while they have the focus.
constexpr int32_t kExtraEditDecimals = 2;

// Steps the digit left of the caret (the first digit with the caret at 0) by step, keeping the
// separators in place; a digit right of it that is not 0 is first cut to 0, which counts as one
// step toward zero. The caret follows inserted and removed characters. Always true.
bool StepNumberText(std::string& text, int32_t& caret, int32_t step);
// After leading blanks and one sign: the first decimal separator that ends before the last
// character, its start and the position after it.
bool FindDecimalSeparator(const std::string& text, int32_t* start, int32_t* end);
// A length in metres as " 5' 3 1/2\"": whole feet, inches and sixteenths (thirty-seconds, forced
// to the nearest with force), else three decimals of an inch. 0 gives the empty text.
void FormatFeetAndInches(double metres, bool force, std::string& out);
// The string resource; option bit 0 cuts it at the first tab, bit 1 at the first line end, each
// only when it is not the first character.
std::string LoadResourceTextLine(uint32_t id, uint32_t options);

// Exchanges typed values with the application's profile in one section: saving writes them,
// reading replaces each value given (the default) by the stored one. Floats are written with a
// full stop whatever the locale and read back through the evaluator in the scope.
class ProfileExchanger {
public:
    ProfileExchanger(CWinApp* app, CQBScope* scope, bool saving, const char* section = nullptr);
    ~ProfileExchanger();
    ProfileExchanger(const ProfileExchanger&) = delete;
    ProfileExchanger& operator=(const ProfileExchanger&) = delete;

    void SetSection(const char* section) { section_ = section ? section : ""; }
    void ExchangeInt(const char* key, int32_t& value);
    void ExchangeBool(const char* key, bool& value);
    void ExchangeFloat(const char* key, float& value);
    void ExchangeString(const char* key, std::string& value);

private:
    CWinApp* app_;
    CQBScope* scope_;
    bool saving_;
    std::string section_;
};
