// Any text through the evaluator and the digit stepper. The first byte picks the separators
// (English or German) and the step; the rest is the text.
#include "framework/expr/evaluator.h"
#include "framework/expr/number_text.h"
#include "framework/expr/scope.h"
#include "platform/testing/seams.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// An argument with no double value fails the call and leaves the result unwritten.
bool Twice(void*, const QBValue* argument, QBValue* result) {
    double d = 0;
    if (!QBValueToDouble(*argument, &d)) return false;
    *result = QBValue::Double(2 * d);
    return true;
}

bool Count(void*, CQBScope*, std::vector<std::string> arguments, QBValue* result) {
    *result = QBValue::Int(static_cast<int32_t>(arguments.size()));
    return true;
}

// W is defined in both scopes, 2.5 in the parent and 3 in the returned child. N is the int32 whose
// negation does not fit in 32 bits.
CQBScope* MakeScope() {
    CQBScope* scope = CreateExpressionScope();
    scope->AddValue("NOT", QBValue::Function(kKeywordNot));
    scope->AddValue("AND", QBValue::Function(kKeywordAnd));
    scope->AddValue("OR", QBValue::Function(kKeywordOr));
    scope->AddDouble("W", 2.5);
    scope->AddInt("N", INT32_MIN);
    scope->AddFloat("F", 0.25f);
    scope->AddValueFunction("TWICE", nullptr, &Twice);
    scope->AddTextFunction("COUNT", nullptr, &Count, 0, 3);
    CQBScope* child = scope->CreateChildScope();
    scope->Release();
    child->AddInt("W", 3);
    return child;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static CQBScope* const scope = MakeScope();
    // -1 equals neither choice, so the first input always sets a locale; later ones reload the
    // number format only when bit 0 changes.
    static int locale = -1;
    const int wanted = data[0] & 1;
    if (wanted != locale) {
        platform::testing::SetUserLocale(platform::testing::LocaleFromName(wanted ? "de_DE" : "en_US"));
        ReloadNumberFormat();
        locale = wanted;
    }
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    QBValue result;
    int32_t position = 0, code = 0, plain = 0;
    if (EvaluateExpression(text.c_str(), scope, &position, &code, &plain, &result)) {
        if (result.type < QBValueInvalid || result.type > QBValueFunction || (plain != 0 && plain != 1))
            __builtin_trap();
        double metres = 0;
        if (QBValueToDouble(result, &metres)) {
            std::string feet;
            // A failure must carry a code from 54000 to 54005 and a position from -1 to the text's
            // length, one past the last character.
            FormatFeetAndInches(metres, (data[0] & 2) != 0, feet);
        }
    } else if (code < 54000 || code > 54005 || position < -1 ||
               position >= static_cast<int32_t>(text.size()) + 1) {
        __builtin_trap();
    }
    // The stepper gets the text up to its first zero byte, or all of it when there is none.
    std::string stepped = text.substr(0, text.find('\0'));
    // The modulus keeps the caret in 0 to size: byte 23 gives 5, and with "12.5" 5 % 5 puts it at
    // 0.
    int32_t caret = static_cast<int32_t>((data[0] >> 2) % (stepped.size() + 1));
    // The signed byte divided by 4 gives steps from -32 to 31, and 0 for bytes -3 to 3.
    StepNumberText(stepped, caret, static_cast<int8_t>(data[0]) / 4);
    // Checked against the text as stepped, whose length may have changed.
    if (caret < 0 || caret > static_cast<int32_t>(stepped.size())) __builtin_trap();
    return 0;
}
