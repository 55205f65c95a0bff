/*
 * Evaluates expression text by recursive descent, computing values while it parses. Run reads one
 * token ahead and descends from Expression, the loosest binding, to Primary. Each parsing method
 * expects its first token in token_ and leaves there the first token it does not use. The lexer
 * puts a number in value_ and a name in reference_, which must be taken before the next call of
 * Next. Errors are thrown as Raised and turned into a false result by EvaluateExpression. The
 * number separators come from a cache shared by the parsers.
 */
#include "framework/expr/evaluator.h"

#include "framework/expr/scope.h"
#include "framework/util/drawing_helpers.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/seams.h"
#include "platform/win32/locale.h"
#include "platform/win32/text.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Token codes; 12 to 14 are the negated keyword numbers.
enum Token : int32_t {
    kUnknownChar = 0,
    kNumber = 1,
    kMalformed = 2,
    kKnownName = 3,
    kUnknownName = 4,
    kSeparator = 5,
    // The comparison codes must stay consecutive, because Comparison tests for the range from
    // kLess to kNotEqual.
    kLess = 6,
    kLessEqual = 7,
    kGreater = 8,
    kGreaterEqual = 9,
    kEqual = 10,
    kNotEqual = 11,
    kNot = 12,
    kAnd = 13,
    kOr = 14,
    kOpen = 15,
    kClose = 16,
    kPlus = 17,
    kMinus = 18,
    kTimes = 19,
    kDivide = 20,
    kPower = 21,
    kEnd = 22,
};

// Deeper nesting than any field holds is refused rather than risking the stack.
constexpr int kMaxDepth = 200;

// Clearing initialised makes the next GetNumberFormat read the settings again.
struct FormatState {
    QBNumberFormat format;
    bool initialised = false;
};
FormatState& State() {
    static FormatState state;
    return state;
}
void ForgetNumberFormat() {
    State().initialised = false;
}

// A failed query gives an empty string with length 0, which Matches never accepts as a separator.
void ReadSeparator(LCTYPE type, char (&out)[6], int32_t* length) {
    char buffer[6] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer) <= 0) buffer[0] = '\0';
    buffer[5] = '\0';
    std::memcpy(out, buffer, sizeof out);
    *length = static_cast<int32_t>(std::strlen(out));
}

// Written out by hand so that the answer does not depend on the C locale and negative char values
// need no care.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Carries just the error code; the position stays behind in the parser, which outlives the throw.
struct Raised {
    int32_t code;
};

QBValue Invalid() {
    return QBValue();
}

bool IsNumeric(const QBValue& v) {
    return v.type == QBValueInt || v.type == QBValueFloat || v.type == QBValueDouble;
}

// Operands of arithmetic: Bool, Function and Invalid count as 0.
double AsDouble(const QBValue& v) {
    double d = 0;
    QBValueToDouble(v, &d);
    return d;
}
float AsFloat(const QBValue& v) {
    float f = 0;
    QBValueToFloat(v, &f);
    return f;
}

enum class Op { Add, Multiply };

// The left operand leads in choosing the result type: Int with Float gives Double, while Float
// with Int stays Float. An Invalid operand on either side makes the result Invalid.
QBValue Arithmetic(Op op, const QBValue& l, const QBValue& r) {
    if (l.type == QBValueInvalid || r.type == QBValueInvalid) return Invalid();
    auto apply = [op](auto a, auto b) { return op == Op::Add ? a + b : a * b; };
    switch (l.type) {
    case QBValueInt:
        // Unsigned arithmetic makes an overflow wrap instead of being undefined: 2147483647 + 1
        // gives -2147483648.
        if (r.type == QBValueInt)
            return QBValue::Int(
                static_cast<int32_t>(apply(static_cast<uint32_t>(l.i), static_cast<uint32_t>(r.i))));
        if (r.type == QBValueFloat || r.type == QBValueDouble)
            return QBValue::Double(apply(static_cast<double>(l.i), AsDouble(r)));
        return l;
    case QBValueFloat:
        if (r.type == QBValueDouble) return QBValue::Double(apply(static_cast<double>(l.f), r.d));
        return QBValue::Float(apply(l.f, AsFloat(r)));
    case QBValueDouble:
        return QBValue::Double(apply(l.d, AsDouble(r)));
    default:
        return Invalid();
    }
}

QBValue Divide(const QBValue& l, const QBValue& r) {
    if (l.type == QBValueInvalid || r.type == QBValueInvalid) return Invalid();
    switch (l.type) {
    case QBValueInt:
        if (r.type == QBValueInt) {
            if (r.i == 0) return Invalid();
            // The one quotient of two Ints that leaves the 32-bit range.
            if (l.i == INT32_MIN && r.i == -1) return QBValue::Double(2147483648.0);
            // An exact quotient stays Int and any other becomes Double: 6 / 3 is Int 2, 7 / 2 is
            // Double 3.5.
            if (l.i % r.i == 0) return QBValue::Int(l.i / r.i);
            return QBValue::Double(static_cast<double>(l.i) / r.i);
        }
        if (r.type == QBValueFloat || r.type == QBValueDouble) {
            const double d = AsDouble(r);
            if (d == 0) return Invalid();
            return QBValue::Double(l.i / d);
        }
        return l;
    case QBValueFloat:
        if (r.type == QBValueDouble) {
            if (r.d == 0) return Invalid();
            return QBValue::Double(l.f / r.d);
        }
        return QBValue::Float(l.f / AsFloat(r));
    case QBValueDouble:
        return QBValue::Double(l.d / AsDouble(r));
    default:
        return Invalid();
    }
}

QBValue Negate(QBValue v) {
    switch (v.type) {
    case QBValueInt:
        // Subtracting as unsigned avoids undefined overflow for INT32_MIN, which comes out
        // unchanged.
        v.i = static_cast<int32_t>(0u - static_cast<uint32_t>(v.i));
        break;
    case QBValueFloat:
        v.f = -v.f;
        break;
    case QBValueDouble:
        v.d = -v.d;
        break;
    default:
        break;
    }
    return v;
}

QBValue Power(const QBValue& l, const QBValue& r) {
    if (r.type == QBValueInt && r.i >= 1) {
        // Squaring gives what repeated multiplication gives (Ints wrap the same way) without
        // looping a billion times for a large exponent.
        QBValue result;
        // Tells the first factor from later ones. Starting from the base itself and not from 1
        // keeps its type, and an exponent of 1 returns l as it is.
        bool has = false;
        QBValue base = l;
        // Walks the exponent's bits from the lowest. For 5 (binary 101) the result takes l, the
        // base becomes l^2 and then l^4, and the result ends as l * l^4.
        for (auto e = static_cast<uint32_t>(r.i); e != 0; e >>= 1) {
            if (e & 1u) {
                result = has ? Arithmetic(Op::Multiply, result, base) : base;
                has = true;
            }
            // The last squaring is skipped because nothing would use it.
            if (e > 1) base = Arithmetic(Op::Multiply, base, base);
        }
        return result;
    }
    // A zero exponent gives one in the base's own type, whatever the base's value, so 0 ^ 0 is 1.
    if (r.type == QBValueInt && r.i == 0) {
        switch (l.type) {
        case QBValueInt:
            return QBValue::Int(1);
        case QBValueFloat:
            return QBValue::Float(1.0f);
        case QBValueDouble:
            return QBValue::Double(1.0);
        default:
            return Invalid();
        }
    }
    // The exponent can only be negative here: 2 ^ -1 gives Double 0.5.
    if (r.type == QBValueInt) {
        if (!IsNumeric(l)) return Invalid();
        return QBValue::Double(std::pow(AsDouble(l), r.i));
    }
    const double a = AsDouble(l), b = AsDouble(r);
    // An exponent that is not an Int goes through logarithms, so a negative base yields NaN.
    return QBValue::Double(std::exp(b * std::log(a)));
}

template <typename T> bool Relate(int32_t op, T a, T b) {
    switch (op) {
    case kLess:
        return a < b;
    case kLessEqual:
        return a <= b;
    case kGreater:
        return a > b;
    case kGreaterEqual:
        return a >= b;
    case kEqual:
        return a == b;
    // Stands for kNotEqual; Compare passes on comparison codes only.
    default:
        return a != b;
    }
}

// The left operand's type decides how the two are compared and the right one is converted to it,
// so swapping the sides can change the conversion.
QBValue Compare(const QBValue& l, int32_t op, const QBValue& r) {
    switch (l.type) {
    case QBValueInt: {
        int32_t b = 0;
        QBValueToInt(r, &b);
        return QBValue::Bool(Relate(op, l.i, b));
    }
    case QBValueFloat:
        return QBValue::Bool(Relate(op, l.f, AsFloat(r)));
    case QBValueDouble:
        return QBValue::Bool(Relate(op, l.d, AsDouble(r)));
    case QBValueBool: {
        bool b = false;
        QBValueToBool(r, &b);
        if (op == kEqual) return QBValue::Bool(l.b == b);
        if (op == kNotEqual) return QBValue::Bool(l.b != b);
        // Truth values have no order, so the other comparison operators answer false.
        return QBValue::Bool(false);
    }
    default:
        return QBValue::Bool(false); // an Invalid or Function value compares false
    }
}

bool ToBool(const QBValue& v) {
    bool b = false;
    QBValueToBool(v, &b);
    return b;
}

// Holds one reference of a name for as long as a primary uses it.
class HeldReference {
public:
    // Takes over a reference that is already counted and adds none. The destructor also releases
    // it when Raise unwinds the stack.
    explicit HeldReference(CQBValueReference* reference) : reference_(reference) {}
    ~HeldReference() {
        if (reference_) reference_->Release();
    }
    // A copy would release the same reference twice.
    HeldReference(const HeldReference&) = delete;
    HeldReference& operator=(const HeldReference&) = delete;
    CQBValueReference* operator->() const { return reference_; }

private:
    CQBValueReference* reference_;
};

// Works through one text once: the position, the end flag and the plain flag are not reset, so
// each evaluation needs its own object.
class CQBExpressionParser {
public:
    CQBExpressionParser(const char* text, CQBScope* scope)
        : text_(text), n_(text_.size()), scope_(scope), format_(GetNumberFormat()) {}
    ~CQBExpressionParser() {
        // A name that was looked up but not taken by Name, as after a syntax error, is still held
        // here.
        if (reference_) reference_->Release();
    }
    CQBExpressionParser(const CQBExpressionParser&) = delete;
    CQBExpressionParser& operator=(const CQBExpressionParser&) = delete;

    QBValue Run() {
        Next();
        if (token_ == kEnd) Raise(kExprErrorSyntax);
        QBValue v = Expression();
        // Tokens left after a complete expression are an error, as in "1 2".
        if (token_ != kEnd) Raise(kExprErrorSyntax);
        return v;
    }
    bool plain() const { return plain_; }
    int32_t errorPosition() const { return errorPosition_; }

private:
    [[noreturn]] void Raise(int32_t code) {
        // The lexer has already moved past the current token, so this lies behind it;
        // EvaluateExpression corrects for that.
        errorPosition_ = static_cast<int32_t>(pos_);
        throw Raised{code};
    }

    // --- Lexer.
    void Next() { token_ = Lex(); }

    int32_t Lex() {
        // Once the end is reached, further calls keep answering kEnd without moving the position.
        if (end_ || pos_ >= n_) {
            end_ = true;
            return kEnd;
        }
        char c = text_[pos_++];
        while (IsBlank(c)) {
            if (pos_ >= n_) {
                end_ = true;
                return kEnd;
            }
            c = text_[pos_++];
        }
        // Plain char may be signed, so the test for bytes from 0x80 up needs the unsigned value.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            // The second byte of a double-byte character may look like an ASCII operator or
            // letter, so it is skipped together with the first.
            if (IsDBCSLeadByte(byte) && pos_ < n_) ++pos_;
            return kUnknownChar;
        }
        if (IsDigit(c)) {
            // Gives the digit back, because LexNumber scans the number from its first character.
            --pos_;
            return LexNumber();
        }
        if (IsLetter(c)) return LexName();
        switch (c) {
        case '(':
            return kOpen;
        case ')':
            return kClose;
        case '*':
            return kTimes;
        case '+':
            return kPlus;
        case '-':
            return kMinus;
        case '/':
            return kDivide;
        case ';':
            return kSeparator;
        case '^':
            return kPower;
        case '=':
            return kEqual;
        case '<':
            if (pos_ < n_ && text_[pos_] == '=') return ++pos_, kLessEqual;
            if (pos_ < n_ && text_[pos_] == '>') return ++pos_, kNotEqual;
            return kLess;
        case '>':
            if (pos_ < n_ && text_[pos_] == '=') return ++pos_, kGreaterEqual;
            return kGreater;
        case '!':
            if (pos_ < n_ && text_[pos_] == '=') return ++pos_, kNotEqual;
            // An exclamation mark alone is no operator; negation is a keyword that comes from the
            // scope.
            return kUnknownChar;
        default:
            return kUnknownChar;
        }
    }

    int32_t LexName() {
        // Lex has already consumed the first letter.
        const size_t start = pos_ - 1;
        while (pos_ < n_ && (IsLetter(text_[pos_]) || IsDigit(text_[pos_])))
            ++pos_;
        name_.assign(text_, start, pos_ - start);
        // Names are looked up in upper case, so their case in the text does not matter for ASCII
        // letters.
        for (char& ch : name_)
            if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        // A previous name may still be held when Name skims over a text function's arguments.
        if (reference_) {
            reference_->Release();
            reference_ = nullptr;
        }
        if (!scope_) return kUnknownName;
        reference_ = scope_->Lookup(name_.c_str());
        if (!reference_) return kUnknownName;
        // A keyword needs no reference beyond its token: a stored value of -13 becomes kAnd.
        if (reference_->IsKeyword()) {
            QBValue v;
            reference_->GetValue(&v);
            reference_->Release();
            reference_ = nullptr;
            return -v.function;
        }
        return kKnownName;
    }

    bool Matches(size_t at, const char* separator, int32_t length) const {
        // Rejecting an empty separator matters, since a match of length 0 would keep LexNumber's
        // first loop from advancing.
        return length >= 1 && at + static_cast<size_t>(length) <= n_ &&
               std::memcmp(text_.data() + at, separator, static_cast<size_t>(length)) == 0;
    }

    // The separator at the position: its kind (1 thousands, 2 decimal, 3 full stop) and length,
    // tested in that order; 0 for none.
    int SeparatorAt(size_t at, size_t* length) const {
        if (Matches(at, format_.thousands, format_.thousandsLength)) {
            *length = static_cast<size_t>(format_.thousandsLength);
            return 1;
        }
        if (Matches(at, format_.decimal, format_.decimalLength)) {
            *length = static_cast<size_t>(format_.decimalLength);
            return 2;
        }
        if (format_.dotOption && at < n_ && text_[at] == '.') {
            *length = 1;
            return 3;
        }
        return 0;
    }

    // Decimal digits from the position; false when there is none.
    bool Digits(size_t* at, double* value) const {
        const size_t start = *at;
        // Accumulating in a double lets a long run of digits lose precision but not overflow an
        // integer.
        double v = 0;
        while (*at < n_ && IsDigit(text_[*at]))
            v = v * 10 + (text_[(*at)++] - '0');
        *value = v;
        return *at > start;
    }
    size_t SkipBlanks(size_t at) const {
        // Skips spaces and tabs but not line breaks, so a unit mark must stand on the same line as
        // its number.
        while (at < n_ && (text_[at] == ' ' || text_[at] == '\t'))
            ++at;
        return at;
    }
    bool QuoteAt(size_t at) const { return at < n_ && text_[at] == '"'; }

    // " numerator/denominator" closed by a quotation mark, from the position; the end is the
    // position after the mark.
    bool InchFraction(size_t at, double* numerator, double* denominator, size_t* end) const {
        // The position is a copy and the end is written on success only, so a caller can try
        // another reading from the same place.
        if (!Digits(&at, numerator)) return false;
        if (at >= n_ || text_[at] != '/') return false;
        ++at;
        // A zero denominator is not read as a fraction, which also keeps the callers from dividing
        // by zero.
        if (!Digits(&at, denominator) || *denominator == 0) return false;
        at = SkipBlanks(at);
        if (!QuoteAt(at)) return false;
        *end = at + 1;
        return true;
    }

    int32_t LexNumber() {
        // Everything below looks ahead with its own indices. pos_ first goes behind the digits and
        // moves further when a unit form matches. Lengths with a unit become metres, so 10" gives
        // Double 0.254.
        const size_t start = pos_;
        // First pass: where the digits and separators end, and the kind of the last separator.
        size_t i = start, lastEnd = std::string::npos;
        int lastKind = 0;
        for (;;) {
            while (i < n_ && IsDigit(text_[i]))
                ++i;
            size_t length = 0;
            const int kind = SeparatorAt(i, &length);
            if (kind == 0) break;
            lastKind = kind;
            i += length;
            // Lets the second pass recognise the last separator, the one place where a fraction
            // may begin.
            lastEnd = i;
        }
        const size_t digitsEnd = i;
        // A full stop that is the locale's thousands separator counts as a decimal point when it
        // is the last separator and the dot option is on.
        bool converted = false;
        if (format_.dotOption && lastKind == 1 && format_.thousandsLength == 1 &&
            format_.thousands[0] == '.') {
            lastKind = 3;
            converted = true;
        }
        // Second pass: the value.
        uint32_t intValue = 0;
        double doubleValue = 0, divisor = 1;
        bool fraction = false, malformed = false;
        for (size_t j = start; j < digitsEnd;) {
            const char c = text_[j];
            if (IsDigit(c)) {
                // Wrapping does no harm here: this value is used only when doubleValue shows that
                // it fits.
                intValue = intValue * 10u + static_cast<uint32_t>(c - '0');
                doubleValue = doubleValue * 10 + (c - '0');
                if (fraction) divisor *= 10;
                ++j;
                continue;
            }
            size_t length = 0;
            const int kind = SeparatorAt(j, &length);
            // With comma thousands and a point as decimal, 1,234.5 collects 12345 with divisor 10,
            // which makes 1234.5.
            if (j + length == lastEnd && (lastKind == 2 || lastKind == 3)) fraction = true;
            // Before the fraction only genuine thousands separators may appear. With the
            // separators of the example above, 1.234,5 is malformed, as its point is not the last
            // separator.
            if (!fraction && (kind != 1 || converted)) malformed = true;
            j += length;
        }
        pos_ = digitsEnd;
        if (malformed) return kMalformed;

        const double number = doubleValue / divisor;
        const size_t afterBlanks = SkipBlanks(digitsEnd);
        if (afterBlanks < n_ && text_[afterBlanks] == '\'') {
            // Feet, optionally followed by inches: whole, whole.decimals" or whole n/d".
            double metres = number * 0.3048;
            size_t end = afterBlanks + 1;
            size_t at = SkipBlanks(end);
            double whole = 0;
            if (Digits(&at, &whole)) {
                const size_t wholeEnd = at;
                double decimals = 0, numerator = 0, denominator = 0;
                size_t fractionEnd = 0;
                // Decimal inches after feet use a full stop whatever the locale. 5'6.5" is 5 *
                // 0.3048 + 6.5 * 0.0254 = 1.6891.
                if (at + 1 < n_ && text_[at] == '.' && IsDigit(text_[at + 1])) {
                    size_t decimalStart = at + 1, decimalEnd = decimalStart;
                    Digits(&decimalEnd, &decimals);
                    const size_t quote = SkipBlanks(decimalEnd);
                    // Without the closing mark the decimals are not taken, and the whole inches
                    // are read alone further down.
                    if (QuoteAt(quote)) {
                        metres +=
                            (whole +
                             decimals / std::pow(10.0, static_cast<double>(decimalEnd - decimalStart))) *
                            0.0254;
                        pos_ = quote + 1;
                        return Double(metres);
                    }
                }
                const size_t numeratorStart = SkipBlanks(wholeEnd);
                // A blank has to separate the whole inches from the numerator: 5'6 1/2" also gives
                // 1.6891.
                if (numeratorStart > wholeEnd &&
                    InchFraction(numeratorStart, &numerator, &denominator, &fractionEnd)) {
                    metres += whole * 0.0254 + numerator * 0.0254 / denominator;
                    pos_ = fractionEnd;
                    return Double(metres);
                }
                metres += whole * 0.0254;
                const size_t quote = SkipBlanks(wholeEnd);
                // The closing mark is optional after whole inches, so 5'6 and 5'6" both give
                // 1.6764.
                end = QuoteAt(quote) ? quote + 1 : wholeEnd;
            }
            pos_ = end;
            return Double(metres);
        }
        if (QuoteAt(afterBlanks)) {
            pos_ = afterBlanks + 1;
            return Double(number * 0.0254);
        }
        double numerator = 0, denominator = 0;
        size_t fractionEnd = 0;
        // Mixed inches such as 2 1/2" give 2.5 * 0.0254 = 0.0635.
        if (afterBlanks > digitsEnd && InchFraction(afterBlanks, &numerator, &denominator, &fractionEnd)) {
            pos_ = fractionEnd;
            return Double(number * 0.0254 + numerator * 0.0254 / denominator);
        }
        // A fraction of an inch without whole inches: 1/2".
        if (!fraction && digitsEnd < n_ && text_[digitsEnd] == '/') {
            // Without the closing mark nothing is consumed, and 1/2 stays a number followed by a
            // division.
            size_t at = digitsEnd + 1;
            if (Digits(&at, &denominator) && denominator != 0 && QuoteAt(SkipBlanks(at))) {
                pos_ = SkipBlanks(at) + 1;
                return Double(number * 0.0254 / denominator);
            }
        }
        // A decimal separator makes the number a Double even when the fraction is zero, which
        // affects the types of later results.
        if (fraction) return Double(number);
        // A literal beyond the 32-bit range keeps its value as a Double instead of wrapping.
        if (doubleValue > 2147483647.0) return Double(doubleValue);
        value_ = QBValue::Int(static_cast<int32_t>(intValue));
        return kNumber;
    }

    int32_t Double(double v) {
        value_ = QBValue::Double(v);
        return kNumber;
    }

    // --- Parser.
    struct Depth {
        // Parentheses and value-function arguments both recurse through Expression, so counting
        // there bounds the stack. The destructor takes the level back on normal exit and on a
        // throw.
        explicit Depth(CQBExpressionParser* parser) : parser_(parser) {
            if (++parser_->depth_ > kMaxDepth) parser_->Raise(kExprErrorSyntax);
        }
        ~Depth() { --parser_->depth_; }
        CQBExpressionParser* parser_;
    };

    // Reads on after an operator that needs an operand.
    void NextOperand() {
        Next();
        if (token_ == kEnd) Raise(kExprErrorSyntax);
    }

    QBValue Expression() {
        Depth depth(this);
        QBValue l = LogicalTerm();
        while (token_ == kOr) {
            NextOperand();
            const QBValue r = LogicalTerm();
            // The right side has been parsed and evaluated by now, so an error in it is raised
            // even when the left side is already true.
            l = QBValue::Bool(ToBool(l) || ToBool(r));
        }
        return l;
    }

    // Binds tighter than kOr, because Expression uses this method for its operands.
    QBValue LogicalTerm() {
        QBValue l = Negation();
        while (token_ == kAnd) {
            NextOperand();
            const QBValue r = Negation();
            l = QBValue::Bool(ToBool(l) && ToBool(r));
        }
        return l;
    }

    QBValue Negation() {
        if (token_ == kNot) {
            NextOperand();
            // Applies to the whole comparison that follows, so the negation of a = b needs no
            // parentheses.
            return QBValue::Bool(!ToBool(Comparison()));
        }
        return Comparison();
    }

    QBValue Comparison() {
        const QBValue l = Sum();
        // Takes at most one comparison. In 1 < 2 < 3 the second operator is left over and ends as
        // a syntax error.
        if (token_ >= kLess && token_ <= kNotEqual) {
            const int32_t op = token_;
            NextOperand();
            return Compare(l, op, Sum());
        }
        return l;
    }

    QBValue Sum() {
        // Adding to Int 0 turns a lone Float into a Double, while Int and Double terms keep their
        // type.
        QBValue sum = QBValue::Int(0), only;
        bool negative = false;
        // A leading sign does not clear plain_, so -5 still counts as a plain number.
        const bool sign = token_ == kPlus || token_ == kMinus;
        if (sign) {
            negative = token_ == kMinus;
            Next();
        }
        int terms = 0;
        for (;;) {
            // The start of each term is checked here so that a bad number or an unknown name gets
            // its own error code. Raise does not return, so its cases cannot fall through.
            switch (token_) {
            case kNumber:
            case kKnownName:
            case kOpen:
                break;
            case kMalformed:
                Raise(kExprErrorMalformedNumber);
            case kUnknownName:
                Raise(kExprErrorUnknownName);
            case kEnd:
                return sum;
            default:
                Raise(kExprErrorSyntax);
            }
            QBValue term = Product();
            // The sign covers the whole product, so -2 ^ 2 is -(2 ^ 2) = -4.
            if (negative) term = Negate(term);
            ++terms;
            only = term;
            sum = Arithmetic(Op::Add, sum, term);
            if (token_ != kPlus && token_ != kMinus) break;
            plain_ = false;
            negative = token_ == kMinus;
            NextOperand();
        }
        // A lone comparison in parentheses keeps its truth value.
        if (terms == 1 && !sign && only.type == QBValueBool) return only;
        return sum;
    }

    // Works from left to right: 8 / 4 / 2 is 1. A sign straight after an operator is refused by
    // Primary, so 2 * -3 needs parentheses around -3.
    QBValue Product() {
        QBValue l = PowerTerm();
        while (token_ == kTimes || token_ == kDivide) {
            const int32_t op = token_;
            Next();
            const QBValue r = PowerTerm();
            plain_ = false;
            l = op == kTimes ? Arithmetic(Op::Multiply, l, r) : Divide(l, r);
        }
        return l;
    }

    QBValue PowerTerm() {
        QBValue l = Primary();
        // Powers group from the left: 2 ^ 3 ^ 2 is 8 ^ 2 = 64.
        while (token_ == kPower) {
            Next();
            plain_ = false;
            l = Power(l, Primary());
        }
        return l;
    }

    QBValue Primary() {
        switch (token_) {
        case kNumber: {
            // Copied before Next, which overwrites value_ when another number follows.
            const QBValue v = value_;
            Next();
            return v;
        }
        case kMalformed:
            Raise(kExprErrorMalformedNumber);
        case kUnknownName:
            Raise(kExprErrorUnknownName);
        case kOpen: {
            plain_ = false;
            Next();
            // Text that ends right after an opening parenthesis is reported as a parenthesis
            // error, not as general syntax.
            if (token_ == kEnd) Raise(kExprErrorParenthesis);
            const QBValue v = Expression();
            if (token_ != kClose) Raise(kExprErrorParenthesis);
            Next();
            return v;
        }
        case kKnownName:
            return Name();
        default:
            Raise(kExprErrorSyntax);
        }
    }

    QBValue Name() {
        plain_ = false;
        // Ownership moves out of reference_ before Next is called, since reading another name
        // would release it while it is still in use here.
        HeldReference name(reference_);
        reference_ = nullptr;
        Next();
        // A function name without an opening parenthesis is treated as a plain value below.
        if (token_ == kOpen && name->IsFunction()) {
            QBValue result;
            if (name->IsValueFunction()) {
                // A value function takes one argument, which is evaluated here before the call.
                Next();
                const QBValue argument = Expression();
                if (token_ != kClose) Raise(kExprErrorParenthesis);
                // A function that cannot compute its value fails the evaluation.
                if (!name->CallValueFunction(&argument, &result)) Raise(kExprErrorSyntax);
                Next();
                return result;
            }
            int32_t minArgs = 0, maxArgs = 0;
            name->GetArgumentRange(&minArgs, &maxArgs);
            // A text function gets its arguments as unevaluated text, together with the scope.
            std::vector<std::string> arguments;
            // The opening parenthesis is the current token, so the position is just behind it.
            size_t argumentStart = pos_;
            int depth = 1;
            for (;;) {
                Next();
                if (token_ == kEnd) break;
                if (token_ == kOpen) {
                    ++depth;
                } else if (token_ == kSeparator) {
                    // The delimiter is one character long, so pos_ - 1 is its index. In F(A;12)
                    // the first argument starts at 2 and the separator is at 3, giving "A"; the
                    // next starts at 4.
                    arguments.push_back(text_.substr(argumentStart, pos_ - 1 - argumentStart));
                    if (static_cast<int32_t>(arguments.size()) > maxArgs) Raise(kExprErrorSyntax);
                    argumentStart = pos_;
                } else if (token_ == kClose && --depth == 0) {
                    // Empty parentheses add one empty argument here, so they count as 1 in the
                    // range check.
                    arguments.push_back(text_.substr(argumentStart, pos_ - 1 - argumentStart));
                    break;
                }
            }
            const auto count = static_cast<int32_t>(arguments.size());
            if (count < minArgs || count > maxArgs) Raise(kExprErrorSyntax);
            if (!name->CallTextFunction(scope_, arguments, &result)) Raise(kExprErrorSyntax);
            Next();
            return result;
        }
        QBValue v;
        name->GetValue(&v);
        return v;
    }

    // Must stay declared before n_, which is initialised from its size.
    std::string text_;
    size_t n_;
    size_t pos_ = 0;
    CQBScope* scope_;
    // Refers to the shared cache and is no copy, so a format read again during a parse changes it
    // for this parser too.
    const QBNumberFormat& format_;
    CQBValueReference* reference_ = nullptr;
    std::string name_;
    QBValue value_;
    int32_t token_ = kEnd;
    bool end_ = false;
    // Cleared by a name, a parenthesis or an arithmetic operator between operands.
    bool plain_ = true;
    int depth_ = 0;
    int32_t errorPosition_ = 0;
};

} // namespace

const QBNumberFormat& GetNumberFormat() {
    FormatState& state = State();
    if (!state.initialised) {
        // The static registers the reset hook once, however often the format is read again.
        static const bool registered = (platform::testing::RegisterReset(&ForgetNumberFormat), true);
        (void)registered;
        QBNumberFormat format;
        ReadSeparator(LOCALE_STHOUSAND, format.thousands, &format.thousandsLength);
        ReadSeparator(LOCALE_SDECIMAL, format.decimal, &format.decimalLength);
        std::string section, key;
        CWinApp* app = AfxGetApp();
        // Without an application or the resource texts the dot option keeps its default; otherwise
        // a missing profile entry counts as on.
        if (app && persistence::util::LoadResourceText(kExprProfileSection, section) &&
            persistence::util::LoadResourceText(kExprProfileKey, key))
            format.dotOption = app->GetProfileInt(section.c_str(), key.c_str(), 1) != 0;
        state.format = format;
        state.initialised = true;
    }
    return state.format;
}

void ReloadNumberFormat() {
    // Nothing is read here; the next GetNumberFormat does it.
    ForgetNumberFormat();
}

// Null text is treated as empty and fails with a syntax error. Success writes the result and the
// plain flag, failure the position and the code; the other outputs stay untouched, and null output
// pointers are skipped.
bool EvaluateExpression(const char* text, CQBScope* scope, int32_t* errorPosition, int32_t* errorCode,
                        int32_t* plainNumber, QBValue* result) {
    CQBExpressionParser parser(text ? text : "", scope);
    try {
        const QBValue value = parser.Run();
        if (result) *result = value;
        if (plainNumber) *plainNumber = parser.plain() ? 1 : 0;
        return true;
    } catch (const Raised& raised) {
        // Converts the position behind the token to a zero-based index: for "2)" the parser stops
        // at 2 and the caller gets 1, the parenthesis. Empty text gives -1.
        if (errorPosition) *errorPosition = parser.errorPosition() - 1;
        if (errorCode) *errorCode = raised.code;
        return false;
    }
}
