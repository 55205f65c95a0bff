// The evaluator of numeric fields: arithmetic, comparisons and the logical keywords over numbers,
// names and functions of a scope, numbers in the user's separators and feet-and-inch literals
// (read in metres). docs/expressions.md records the rules that differ from a plain reading.
#pragma once

#include "framework/expr/qb_value.h"

#include <cstdint>

class CQBScope;

// Error codes: the numbers of the evaluator's message texts in the language library.
constexpr int32_t kExprErrorParenthesis = 54000; // "(" or a function argument without ")"
constexpr int32_t kExprErrorSyntax = 54001;
constexpr int32_t kExprErrorUnknownName = 54002;
constexpr int32_t kExprProfileSection = 54003; // section and key of the dot option
constexpr int32_t kExprProfileKey = 54004;
constexpr int32_t kExprErrorMalformedNumber = 54005;

// The separators of number texts: the user locale's, read once per process (the reset hook of the
// test seams reads them again), and whether a full stop also serves as decimal point (profile,
// default on).
struct QBNumberFormat {
    char thousands[6] = {};
    int32_t thousandsLength = 0;
    char decimal[6] = {};
    int32_t decimalLength = 0;
    bool dotOption = true;
};
const QBNumberFormat& GetNumberFormat();
// Reads the separators and the dot option again at the next use (the program reads them once;
// tests change them).
void ReloadNumberFormat();

// Evaluates the text in the scope (null: every name is unknown). On success writes the result
// (which may be Invalid, as for 1/0) and whether the text was a plain signed number, and answers
// true; on failure writes the index of the last character read (-1 for none) and the error code
// and leaves the result alone. Any out-parameter may be null.
bool EvaluateExpression(const char* text, CQBScope* scope, int32_t* errorPosition, int32_t* errorCode,
                        int32_t* plainNumber, QBValue* result);
