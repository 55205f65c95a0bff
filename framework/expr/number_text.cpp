/*
 * Edits and produces number texts and moves typed values to and from the application profile.
 * Stepping reads the digits around the separators into one integer, changes that and writes the
 * digits back into their old places, so the separators need no rebuilding. SignEnd, Matches and
 * FindDecimalSeparator give it the layout of the text under GetNumberFormat. ProfileExchanger uses
 * the same calls for both directions, chosen by its saving flag, and its floats come back through
 * EvaluateExpression.
 */
#include "framework/expr/number_text.h"

#include "framework/expr/evaluator.h"
#include "framework/expr/scope.h"
#include "framework/util/drawing_helpers.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/locale.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A length below 1 never matches. The digit scan in StepNumberText depends on that: an empty
// thousands separator that matched would advance it by 0 for ever.
bool Matches(const std::string& text, size_t at, const char* separator, int32_t length) {
    return length >= 1 && at + static_cast<size_t>(length) <= text.size() &&
           std::memcmp(text.data() + at, separator, static_cast<size_t>(length)) == 0;
}

// A blank after the sign is not skipped; signPos is npos when there is no sign.
size_t SignEnd(const std::string& text, size_t* signPos) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    *signPos = std::string::npos;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) *signPos = i++;
    return i;
}

using Wide = __int128;

Wide PowerOfTen(size_t exponent) {
    Wide v = 1;
    while (exponent-- > 0)
        v *= 10;
    return v;
}

} // namespace

// Neither out-parameter is written when the answer is false, so StepNumberText sets its own bounds
// then. A separator at the very end does not count: with a full stop as separator, "1.5" gives 1
// and 2, while "1." gives false.
bool FindDecimalSeparator(const std::string& text, int32_t* start, int32_t* end) {
    const QBNumberFormat& format = GetNumberFormat();
    size_t signPos = 0;
    const size_t from = SignEnd(text, &signPos);
    if (format.decimalLength < 1) return false;
    const auto length = static_cast<size_t>(format.decimalLength);
    for (size_t i = from; i + length < text.size(); ++i) {
        if (Matches(text, i, format.decimal, format.decimalLength)) {
            if (start) *start = static_cast<int32_t>(i);
            if (end) *end = static_cast<int32_t>(i + length);
            return true;
        }
    }
    return false;
}

bool StepNumberText(std::string& text, int32_t& caret, int32_t step) {
    const QBNumberFormat& format = GetNumberFormat();
    size_t signPos = 0;
    const size_t digitsStart = SignEnd(text, &signPos);
    bool negative = signPos != std::string::npos && text[signPos] == '-';
    int32_t separatorStart = 0, separatorEnd = 0;
    // Without a separator both bounds lie at the end of the text, so each digit counts as an
    // integer digit and the separator test in the scan below cannot succeed.
    if (!FindDecimalSeparator(text, &separatorStart, &separatorEnd))
        separatorStart = separatorEnd = static_cast<int32_t>(text.size());

    // A caret exactly at the insertion point stays in front of the new text.
    auto insertAt = [&](size_t at, const std::string& what) {
        text.insert(at, what);
        if (caret > static_cast<int32_t>(at)) caret += static_cast<int32_t>(what.size());
    };
    // A caret inside the erased stretch ends up at its start.
    auto eraseAt = [&](size_t at, size_t count) {
        text.erase(at, count);
        if (caret > static_cast<int32_t>(at))
            caret -= std::min<int32_t>(static_cast<int32_t>(count), caret - static_cast<int32_t>(at));
    };

    // The digits of the number, skipping thousands separators and the decimal separator.
    std::vector<size_t> digits;
    size_t integerDigits = 0;
    for (size_t i = digitsStart; i < text.size();) {
        if (text[i] >= '0' && text[i] <= '9') {
            if (static_cast<int32_t>(i) < separatorStart) ++integerDigits;
            digits.push_back(i++);
        } else if (static_cast<int32_t>(i) == separatorStart && separatorEnd > separatorStart) {
            i = static_cast<size_t>(separatorEnd);
        } else if (Matches(text, i, format.thousands, format.thousandsLength)) {
            i += static_cast<size_t>(format.thousandsLength);
        } else {
            // Anything else ends the number, so a unit written after it stays untouched.
            break;
        }
    }
    // Beyond what the fields show, a text is left as it is rather than computed wrongly.
    if (digits.empty() || digits.size() > 30) return true;

    // At most 30 digits arrive here, so the value stays below 10^30, well inside the 128-bit
    // range. The separator plays no part: "1.27" becomes 127.
    Wide magnitude = 0;
    for (size_t at : digits)
        magnitude = magnitude * 10 + (text[at] - '0');
    // Minus zero loses its sign and starts over, so a step down from "-0" gives "-1" by the same
    // path as from "0".
    if (negative && magnitude == 0) {
        eraseAt(signPos, 1);
        return StepNumberText(text, caret, step);
    }

    // Position counts from the most significant digit, and unit is the place value of that digit.
    // In "1.27" with the caret at 1, position is 0 and unit is 100.
    size_t position = 0;
    for (size_t k = 0; k < digits.size(); ++k)
        if (static_cast<int32_t>(digits[k]) < caret) position = k;
    Wide unit = PowerOfTen(digits.size() - 1 - position);
    const Wide below = magnitude % unit;
    // Cutting the lower digits already moves the value toward zero and so uses up one step in that
    // direction: with the caret at 1, "1.27" steps down to "1.00" but up to "2.00".
    if (below != 0) {
        magnitude -= below;
        if (!negative && step < 0) ++step;
        if (negative && step > 0) --step;
    }
    const bool shrinking = negative ? step > 0 : step < 0;
    if (shrinking && step != 0) {
        const Wide size = step < 0 ? -static_cast<Wide>(step) : static_cast<Wide>(step);
        // If the leading digit would fall to 0 or below, the next integer digit is stepped instead
        // and the caret moves to it. In "100" with the caret at 1, a step of -1 takes away 10, not
        // 100, and gives "90". The test on position limits this to one move.
        while (position == 0 && position + 1 < integerDigits && magnitude / unit - size <= 0) {
            ++position;
            unit /= 10;
            caret = static_cast<int32_t>(digits[position]) + 1;
        }
    }
    const Wide value = (negative ? -magnitude : magnitude) + static_cast<Wide>(step) * unit;
    const bool nowNegative = value < 0;
    Wide rest = nowNegative ? -value : value;

    // The new digits, written over the old ones from the right; a carry left over becomes new
    // leading digits.
    for (size_t k = digits.size(); k-- > 0;) {
        text[digits[k]] = static_cast<char>('0' + static_cast<int>(rest % 10));
        rest /= 10;
    }
    // Stepping the last digit of "9.99" up gives 1000: the three places take 000 and the carry "1"
    // goes in front, making "10.00".
    std::string carry;
    for (; rest > 0; rest /= 10)
        carry.insert(carry.begin(), static_cast<char>('0' + static_cast<int>(rest % 10)));
    if (!carry.empty()) {
        insertAt(digits.front(), carry);
    } else {
        // Leading zeros go, keeping one digit before the separator (and whatever lies between).
        while (integerDigits > 1 && text[digits[0]] == '0') {
            // The distance to the next digit includes a thousands separator between them, so
            // "0,900" becomes "900" and not ",900". The remaining indexes then shift too, because
            // the loop reads them again.
            const size_t removed = digits[1] - digits[0];
            eraseAt(digits[0], removed);
            digits.erase(digits.begin());
            for (size_t& at : digits)
                at -= removed;
            --integerDigits;
        }
    }
    const bool zero = value == 0;
    // An existing "+" is overwritten. Otherwise digitsStart is still a valid place for the minus,
    // since the edits above start no earlier than the first digit.
    if (nowNegative && !negative) {
        if (signPos != std::string::npos) {
            text[signPos] = '-';
        } else {
            insertAt(digitsStart, "-");
        }
    } else if (!nowNegative && negative && signPos != std::string::npos) {
        eraseAt(signPos, 1);
    } else if (zero && signPos != std::string::npos && text[signPos] == '-') {
        eraseAt(signPos, 1);
    }
    return true;
}

void FormatFeetAndInches(double metres, bool force, std::string& out) {
    out.clear();
    std::string sign;
    if (metres < 0) {
        sign = "-";
        metres = -metres;
    }
    // Written as a negation so that not-a-number also leaves with the empty text. The bound keeps
    // the inch count within long long.
    if (!(metres < 1e15)) return; // no sensible inch count
    const double inches = metres / 0.0254;
    auto whole = static_cast<long long>(inches);
    // Within 1/2000 inch below a whole inch counts as that inch.
    if (metres - static_cast<double>(whole) * 0.0254 >= 0.0253873) ++whole;
    // After the rounding up above this is slightly negative, which the 0.0005 test below takes as
    // no fraction.
    const double fraction = inches - static_cast<double>(whole);

    std::string feet = sign, inch;
    if (whole / 12 != 0) feet += " " + std::to_string(whole / 12);
    if (whole % 12 != 0) inch = std::to_string(whole % 12);

    std::string ratio;
    if (fraction >= 0.0005) {
        // Takes the nearer of n/q and (n+1)/q, which must lie within 0.0015 inch unless forced.
        // For 0.187 and sixteenths n starts at 2, but 3/16 is only 0.0005 away and wins.
        auto tryDenominator = [&](long long q, bool forced) {
            long long n = static_cast<long long>(static_cast<double>(q) * fraction);
            if (n == 0) return false;
            const double below = std::fabs(fraction - static_cast<double>(n) / static_cast<double>(q));
            const double above = std::fabs(fraction - static_cast<double>(n + 1) / static_cast<double>(q));
            double distance = below;
            if (above < below) {
                // Rounding up to q/q would be a whole inch, so it is declined even when forced:
                // 0.99 ends up as the decimals .990.
                if (n + 1 == q) return false;
                ++n;
                distance = above;
            }
            if (!forced && distance >= 0.0015) return false;
            ratio = std::to_string(n) + "/" + std::to_string(q);
            return true;
        };
        if (!tryDenominator(16, false) && !tryDenominator(32, force)) {
            char decimals[16];
            {
                platform::win32::ScopedCNumericLocale c;
                // The cap keeps the format from rounding up to 1.000, whose leading 1 would be
                // lost when the first character is skipped below.
                std::snprintf(decimals, sizeof decimals, "%.3f", std::min(fraction, 0.999));
            }
            inch = (inch.empty() ? "0" : inch) + (decimals + 1);
        }
    }
    if (!feet.empty()) out = feet + "'";
    for (const std::string* part : {&inch, &ratio}) {
        if (part->empty()) continue;
        if (!out.empty()) out += " ";
        out += *part;
    }
    if (!inch.empty() || !ratio.empty()) out += "\"";
}

std::string LoadResourceTextLine(uint32_t id, uint32_t options) {
    std::string text;
    if (!persistence::util::LoadResourceText(id, text)) return text;
    auto cutAt = [&text](const char* mark) {
        const size_t at = text.find(mark);
        if (at != std::string::npos && at != 0) text.resize(at);
    };
    if (options & 1u) cutAt("\t");
    if (options & 2u) {
        // This pair has to be cut first; cutting at the line feed alone would leave the carriage
        // return at the end.
        cutAt("\r\n");
        cutAt("\n");
    }
    return text;
}

ProfileExchanger::ProfileExchanger(CWinApp* app, CQBScope* scope, bool saving, const char* section)
    : app_(app), scope_(scope), saving_(saving), section_(section ? section : "") {
    // The reference is held for the exchanger's lifetime and given back in the destructor; with
    // copying deleted it is released once.
    if (scope_) scope_->AddRef();
}

ProfileExchanger::~ProfileExchanger() {
    if (scope_) scope_->Release();
}

void ProfileExchanger::ExchangeInt(const char* key, int32_t& value) {
    if (!app_) return;
    if (saving_) {
        app_->WriteProfileInt(section_.c_str(), key, value);
    } else {
        // The current value goes along as the default, so a missing entry leaves it unchanged.
        value = static_cast<int32_t>(app_->GetProfileInt(section_.c_str(), key, value));
    }
}

void ProfileExchanger::ExchangeBool(const char* key, bool& value) {
    int32_t number = value ? 1 : 0;
    ExchangeInt(key, number);
    value = number != 0;
}

void ProfileExchanger::ExchangeFloat(const char* key, float& value) {
    if (!app_) return;
    if (saving_) {
        char text[64];
        {
            platform::win32::ScopedCNumericLocale c;
            // Six significant digits are kept: 1234567 is stored as 1.23457E+06.
            std::snprintf(text, sizeof text, "%G", static_cast<double>(value));
        }
        app_->WriteProfileString(section_.c_str(), key, text);
        return;
    }
    const CString stored = app_->GetProfileString(section_.c_str(), key, "");
    const std::string text = static_cast<LPCSTR>(stored);
    // The empty default makes a missing entry look like an empty one, and both keep the caller's
    // value.
    if (text.empty()) return;
    QBValue result;
    float number = 0;
    if (EvaluateExpression(text.c_str(), scope_, nullptr, nullptr, nullptr, &result)) {
        // A text that evaluates to something other than a number, such as 1/0, keeps the caller's
        // value and is not tried again below.
        if (QBValueToFloat(result, &number)) value = number;
        return;
    }
    // "%G" writes small and large values with an exponent, which expressions do not read: those
    // are taken as the C runtime wrote them.
    char* end = nullptr;
    const double parsed = strtod_l(text.c_str(), &end, platform::win32::CLocale());
    // Accepted only if the whole text was consumed.
    if (end && *end == '\0') value = static_cast<float>(parsed);
}

void ProfileExchanger::ExchangeString(const char* key, std::string& value) {
    if (!app_) return;
    if (saving_) {
        app_->WriteProfileString(section_.c_str(), key, value.c_str());
    } else {
        const CString stored = app_->GetProfileString(section_.c_str(), key, value.c_str());
        value = static_cast<LPCSTR>(stored);
    }
}
