// The typed value an expression computes with, and its four conversions to a plain number.
#pragma once

#include <cstdint>

enum QBValueType : int32_t {
    QBValueInvalid = 0,
    QBValueInt = 1,
    QBValueFloat = 2,
    QBValueDouble = 3,
    QBValueBool = 4,
    // The index of a function record of the scope, or a keyword when negative.
    QBValueFunction = 5,
};

// The numbers under which the logical keywords are stored (their negation is the token code).
constexpr int32_t kKeywordNot = -12;
constexpr int32_t kKeywordAnd = -13;
constexpr int32_t kKeywordOr = -14;

struct QBValue {
    int32_t type = QBValueInvalid;
    union {
        int32_t i;
        float f;
        double d;
        bool b;
        int32_t function;
    };
    QBValue() : d(0) {}

    static QBValue Int(int32_t v) { return Make(QBValueInt, &QBValue::i, v); }
    static QBValue Float(float v) { return Make(QBValueFloat, &QBValue::f, v); }
    static QBValue Double(double v) { return Make(QBValueDouble, &QBValue::d, v); }
    static QBValue Bool(bool v) { return Make(QBValueBool, &QBValue::b, v); }
    static QBValue Function(int32_t number) { return Make(QBValueFunction, &QBValue::function, number); }

private:
    template <typename T> static QBValue Make(int32_t type, T QBValue::*member, T v) {
        QBValue r;
        r.type = type;
        r.*member = v;
        return r;
    }
};

// Each sets the output to 0 first and answers false for a null output or a type without the
// conversion. To-bool: Int, Float and Double are true when non-zero, Bool as is. The others convert
// Int, Float and Double only (to-int truncates toward zero).
bool QBValueToBool(const QBValue& value, bool* out);
bool QBValueToDouble(const QBValue& value, double* out);
bool QBValueToFloat(const QBValue& value, float* out);
bool QBValueToInt(const QBValue& value, int32_t* out);
