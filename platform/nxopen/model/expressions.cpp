/*
 * Parses and evaluates the right-hand sides of expressions in a single pass, without building a
 * tree. Evaluate strips the comment, runs the parser and then fits the result to the requested
 * kind; References runs the same parser in a collecting mode that never calls the resolver. The
 * parser's methods call one another from the loosest operator to the tightest, Or down to Primary,
 * and share one text position that moves only forward. Bad text throws an Error, which both entry
 * points catch. The unit table gives the factors by which references are converted.
 */
#include "platform/nxopen/model/expressions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

namespace nxopen::model::expr {

namespace {

// Multiplying by it turns degrees into radians, and dividing turns them back.
constexpr double kDeg = M_PI / 180.0;

bool IsVecKind(ExprKind k) {
    return k == ExprKind::kPoint || k == ExprKind::kVector;
}

bool NameStart(char c) {
    // The cast is needed because char may be signed: the character functions are undefined for
    // negative values other than EOF, and bytes outside ASCII would give such values.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool NameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The result is a view into the caller's text, so it is valid just as long as that text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

struct Error {
    std::string message;
};

// A recursive-descent evaluator over the text; every value is evaluated as it is parsed.
class Parser {
public:
    // The text, unit and resolver are held by view or reference, not copied, so they must outlive
    // the parser. One parser serves one text, as the position is not reset.
    Parser(std::string_view text, const std::string& unit, const Resolver& resolve, bool collect)
        : s_(text), unit_(unit), resolve_(resolve), collect_(collect) {}

    Value Run() {
        Value v = Or();
        Skip();
        // Or stops at the first character it cannot use, so leftovers must be refused here: 2 3
        // reads the 2 and then reports the 3.
        if (pos_ != s_.size()) throw Error{"unexpected '" + std::string(1, s_[pos_]) + "'"};
        return v;
    }
    // Filled in both modes, without duplicates and in order of first appearance.
    std::vector<std::string> names;

private:
    std::string_view s_;
    size_t pos_ = 0;
    int depth_ = 0;
    const std::string& unit_;
    const Resolver& resolve_;
    bool collect_; // only gather references, values do not matter

    // Counts the nested calls of Or, Pow, Unary and Call to bound the use of the stack; the
    // destructor gives the level back on return and on a throw. A pair of parentheses costs three
    // levels, one each for Or, Pow and Unary. With a limit of 64, a number inside 20 pairs reaches
    // level 63 and passes, while 21 pairs fail.
    struct Depth {
        explicit Depth(Parser& p) : p_(p) {
            if (++p_.depth_ > kMaxDepth) throw Error{"the expression nests too deeply"};
        }
        ~Depth() { --p_.depth_; }
        Parser& p_;
    };

    void Skip() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_])))
            ++pos_;
    }
    // Spaces are skipped even when the token does not match. The match is by prefix, so a caller
    // must try a longer operator before a shorter one that begins it.
    bool Eat(std::string_view token) {
        Skip();
        if (s_.substr(pos_, token.size()) != token) return false;
        pos_ += token.size();
        return true;
    }
    void Expect(char c) {
        if (!Eat(std::string_view(&c, 1))) throw Error{std::string("'") + c + "' expected"};
    }

    static Value Number(double d) {
        Value v;
        v.number = d;
        return v;
    }
    static Value Bool(bool b) {
        Value v;
        v.kind = ExprKind::kBoolean;
        v.boolean = b;
        return v;
    }
    // Booleans count as 1 or 0 in arithmetic; strings, points and vectors are refused. Units are
    // ignored, as a reference has already been converted when it gets here.
    static double Num(const Value& v) {
        if (v.kind == ExprKind::kNumber || v.kind == ExprKind::kInteger) return v.number;
        if (v.kind == ExprKind::kBoolean) return v.boolean ? 1 : 0;
        throw Error{"a number is expected"};
    }
    static bool Truth(const Value& v) {
        if (v.kind == ExprKind::kBoolean) return v.boolean;
        return Num(v) != 0;
    }
    static bool IsVec(const Value& v) { return v.kind == ExprKind::kPoint || v.kind == ExprKind::kVector; }

    // The right side is evaluated even when the left decides, because evaluating is also what
    // moves past its text. An unknown name there fails although the left is true. Without an
    // operator the operand passes through with its kind unchanged.
    Value Or() {
        Depth d(*this);
        Value v = And();
        while (Eat("||")) {
            Value r = And();
            v = Bool(Truth(v) || Truth(r));
        }
        return v;
    }
    Value And() {
        Value v = Compare();
        while (Eat("&&")) {
            Value r = Compare();
            v = Bool(Truth(v) && Truth(r));
        }
        return v;
    }
    Value Compare() {
        Value v = Add();
        // Two-character operators come first: if < were tried before <=, the text a<=b would leave
        // the = behind for Add to fail on.
        static constexpr std::string_view kOps[] = {"==", "!=", "<=", ">=", "<", ">"};
        // A match returns after one comparison, so they do not chain: in 1<2<3 the second < is
        // left over and Run reports it.
        for (std::string_view op : kOps) {
            if (!Eat(op)) continue;
            Value r = Add();
            if (v.kind == ExprKind::kString && r.kind == ExprKind::kString) {
                if (op == "==") return Bool(v.text == r.text);
                if (op == "!=") return Bool(v.text != r.text);
                throw Error{"strings compare only for equality"};
            }
            const double a = Num(v), b = Num(r);
            if (op == "==") return Bool(a == b);
            if (op == "!=") return Bool(a != b);
            if (op == "<=") return Bool(a <= b);
            if (op == ">=") return Bool(a >= b);
            if (op == "<") return Bool(a < b);
            return Bool(a > b);
        }
        return v;
    }
    // The loop groups from the left, so 10-4-3 is 3.
    Value Add() {
        Value v = Mul();
        for (;;) {
            if (Eat("+")) {
                Value r = Mul();
                // Strings are tested before vectors and numbers, since Num would throw on them.
                if (v.kind == ExprKind::kString || r.kind == ExprKind::kString) {
                    if (v.kind != r.kind) throw Error{"a string joins only with a string"};
                    // References can bring in long strings, so a short text could grow large by
                    // joining; the limit on the input length does not cover that.
                    if (v.text.size() + r.text.size() > kMaxLength) throw Error{"the string is too long"};
                    v.text += r.text;
                } else if (IsVec(v) || IsVec(r)) {
                    v = VecOp(v, r, 1);
                } else {
                    v = Number(Num(v) + Num(r));
                }
            } else if (Eat("-")) {
                Value r = Mul();
                if (IsVec(v) || IsVec(r))
                    v = VecOp(v, r, -1);
                else
                    v = Number(Num(v) - Num(r));
            } else {
                return v;
            }
        }
    }
    static Value VecOp(const Value& a, const Value& b, double sign) {
        if (!IsVec(a) || !IsVec(b)) throw Error{"a point or vector adds only to a point or vector"};
        // The sum keeps the kind of the left operand: a point plus a vector is a point.
        Value v = a;
        for (int i = 0; i < 3; ++i)
            v.vector[i] = a.vector[i] + sign * b.vector[i];
        return v;
    }
    Value Mul() {
        Value v = Pow();
        for (;;) {
            char op = 0;
            if (Eat("*"))
                op = '*';
            else if (Eat("/"))
                op = '/';
            else
                return v;
            Value r = Pow();
            // A number may scale a vector from either side, and a vector may be divided by a
            // number; other products and quotients with vectors throw.
            if (IsVec(v) || IsVec(r)) {
                if (op == '/' && IsVec(r)) throw Error{"cannot divide by a vector"};
                if (IsVec(v) && IsVec(r)) throw Error{"vectors do not multiply"};
                const Value& vec = IsVec(v) ? v : r;
                const double k = Num(IsVec(v) ? r : v);
                Value out = vec;
                for (double& c : out.vector)
                    c = op == '*' ? c * k : c / k;
                v = out;
            } else {
                // Dividing by zero raises no error here; it gives an infinity or NaN, which
                // Evaluate refuses as a final number.
                v = Number(op == '*' ? Num(v) * Num(r) : Num(v) / Num(r));
            }
        }
    }
    Value Pow() {
        Depth d(*this);
        Value v = Unary();
        if (Eat("^")) {
            // Recursing for the exponent groups from the right: 2^3^2 is 2^9, or 512. The base
            // comes from Unary, so a leading minus binds tighter than the power and -2^2 is 4; a
            // signed exponent works as well, and 2^-1 is 0.5.
            Value r = Pow();
            v = Number(std::pow(Num(v), Num(r)));
        }
        return v;
    }
    Value Unary() {
        Depth d(*this);
        if (Eat("-")) {
            Value v = Unary();
            // Negation keeps a point or vector as it is and flips its components; a boolean would
            // become a number through Num.
            if (IsVec(v)) {
                for (double& c : v.vector)
                    c = -c;
                return v;
            }
            return Number(-Num(v));
        }
        if (Eat("+")) return Unary();
        if (Eat("!")) return Bool(!Truth(Unary()));
        return Primary();
    }

    Value Primary() {
        Skip();
        if (pos_ >= s_.size()) throw Error{"the expression ends too early"};
        const char c = s_[pos_];
        if (c == '(') {
            ++pos_;
            Value v = Or();
            Expect(')');
            return v;
        }
        if (c == '"') return String();
        // A leading dot is allowed, as in .5; a dot alone is refused later, when strtod reads
        // nothing.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return NumberLiteral();
        if (NameStart(c)) {
            const size_t start = pos_;
            while (pos_ < s_.size() && NameChar(s_[pos_]))
                ++pos_;
            // The same limit as in ValidName, so no valid name is refused here.
            if (pos_ - start > 128) throw Error{"a name is too long"};
            const std::string name(s_.substr(start, pos_ - start));
            Skip();
            // An open parenthesis after a name, even after spaces, makes it a function call, so it
            // is not recorded as a reference. Lowering the name here is what lets Call compare in
            // one case.
            if (pos_ < s_.size() && s_[pos_] == '(') {
                ++pos_;
                return Call(Lower(name));
            }
            // The two constants match in any case and are taken before references, so TRUE is not
            // looked up as a name.
            const std::string lower = Lower(name);
            if (lower == "true") return Bool(true);
            if (lower == "false") return Bool(false);
            return Reference(name);
        }
        throw Error{"unexpected '" + std::string(1, c) + "'"};
    }

    Value String() {
        ++pos_;
        Value v;
        v.kind = ExprKind::kString;
        while (pos_ < s_.size() && s_[pos_] != '"') {
            // A backslash takes the next character literally, which lets a quote stand inside the
            // string; there are no special escapes, so a backslash before n gives the letter n.
            if (s_[pos_] == '\\' && pos_ + 1 < s_.size()) ++pos_;
            v.text += s_[pos_++];
        }
        if (pos_ >= s_.size()) throw Error{"the string has no closing quote"};
        ++pos_;
        return v;
    }

    Value NumberLiteral() {
        // strtod needs text that ends in a zero byte, which a view does not promise, so a copy is
        // made. Its size is capped at 64 characters, so a long text is not copied again for each
        // number in it. Exponents are read as part of the literal: 1.5e3 is 1500.
        const std::string rest(s_.substr(pos_, std::min<size_t>(s_.size() - pos_, 64)));
        char* end = nullptr;
        const double d = std::strtod(rest.c_str(), &end);
        if (end == rest.c_str()) throw Error{"a number is malformed"};
        pos_ += static_cast<size_t>(end - rest.c_str());
        return Number(d);
    }

    Value Reference(const std::string& name) {
        // Recorded before the lookup, so a name that does not resolve is still listed.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        if (collect_) return Number(0);
        std::optional<Value> v = resolve_ ? resolve_(name) : std::nullopt;
        if (!v) throw Error{"no expression is named '" + name + "'"};
        // Converts just when both units are set, differ and share a dimension; otherwise the
        // number arrives as stored. A reference to 180 Degrees from an expression in Radian gives
        // 180 times pi/180 divided by 1, about 3.14159.
        if ((v->kind == ExprKind::kNumber || v->kind == ExprKind::kInteger) && !v->unit.empty() &&
            !unit_.empty() && v->unit != unit_) {
            double from = 1, to = 1;
            std::string df, dt;
            if (UnitInfo(v->unit, &from, &df) && UnitInfo(unit_, &to, &dt) && df == dt && !df.empty())
                v->number = v->number * from / to;
        }
        return *v;
    }

    // Starts after the open parenthesis and consumes the closing one. An immediate close gives an
    // empty list, which pi() needs, and a 17th argument is refused.
    std::vector<Value> ArgList() {
        std::vector<Value> args;
        if (Eat(")")) return args;
        for (;;) {
            if (args.size() >= 16) throw Error{"too many arguments"};
            args.push_back(Or());
            if (Eat(")")) return args;
            Expect(',');
        }
    }

    // Expects f in lower case. The arguments are evaluated before the name is examined, so names
    // inside the call are recorded even when the function turns out to be unknown.
    Value Call(const std::string& f) {
        Depth d(*this);
        const std::vector<Value> a = ArgList();
        auto need = [&](size_t n) {
            if (a.size() != n) throw Error{f + " takes " + std::to_string(n) + " argument(s)"};
        };
        if (f == "point" || f == "vector") {
            need(3);
            Value v;
            v.kind = f == "point" ? ExprKind::kPoint : ExprKind::kVector;
            v.vector = {Num(a[0]), Num(a[1]), Num(a[2])};
            return v;
        }
        if (f == "pi") {
            need(0);
            return Number(M_PI);
        }
        if (f == "min" || f == "max") {
            if (a.empty()) throw Error{f + " takes at least one argument"};
            double r = Num(a[0]);
            for (const Value& v : a)
                r = f == "min" ? std::min(r, Num(v)) : std::max(r, Num(v));
            return Number(r);
        }
        // The order is y, then x, and the result is in degrees: atan2(1, 1) is 45.
        if (f == "atan2") {
            need(2);
            return Number(std::atan2(Num(a[0]), Num(a[1])) / kDeg);
        }
        // From here on the functions take one argument. An unknown name with two arguments is
        // therefore reported for its argument count, not as unknown.
        need(1);
        const double x = Num(a[0]);
        // Angles go in and come out in degrees: sin(30) is 0.5 and asin(0.5) is 30, up to
        // rounding.
        if (f == "sin") return Number(std::sin(x * kDeg));
        if (f == "cos") return Number(std::cos(x * kDeg));
        if (f == "tan") return Number(std::tan(x * kDeg));
        if (f == "asin" || f == "arcsin") return Number(std::asin(x) / kDeg);
        if (f == "acos" || f == "arccos") return Number(std::acos(x) / kDeg);
        if (f == "atan" || f == "arctan") return Number(std::atan(x) / kDeg);
        // Arguments outside a function's domain are not tested; the square root of -1 gives NaN,
        // which Evaluate refuses if it is the final number.
        if (f == "sqrt") return Number(std::sqrt(x));
        if (f == "abs") return Number(std::abs(x));
        if (f == "exp") return Number(std::exp(x));
        if (f == "ln") return Number(std::log(x));
        if (f == "log") return Number(std::log10(x));
        if (f == "floor") return Number(std::floor(x));
        if (f == "ceil") return Number(std::ceil(x));
        if (f == "round") return Number(std::round(x));
        throw Error{"unknown function '" + f + "'"};
    }
};

} // namespace

bool ValidName(std::string_view name) {
    if (name.empty() || name.size() > 128 || !NameStart(name[0])) return false;
    return std::all_of(name.begin(), name.end(), NameChar);
}

std::string_view StripComment(std::string_view rhs) {
    bool quoted = false;
    // Quotes are tracked so that two slashes inside a string do not start a comment. Writing the
    // bound as i + 1 lets the next character be read and avoids the wraparound that size() - 1
    // would have on an empty text.
    for (size_t i = 0; i + 1 < rhs.size(); ++i) {
        if (rhs[i] == '"') quoted = !quoted;
        if (!quoted && rhs[i] == '/' && rhs[i + 1] == '/') return Trim(rhs.substr(0, i));
    }
    return Trim(rhs);
}

bool SplitDefinition(std::string_view text, std::string* name, std::string* rhs) {
    // The first equals sign divides, so a = b == c gives the name a and the right side b == c. On
    // false neither output is written; an empty right side is accepted here and fails later in
    // Evaluate.
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string_view n = Trim(text.substr(0, eq));
    if (!ValidName(n)) return false;
    *name = std::string(n);
    *rhs = std::string(Trim(text.substr(eq + 1)));
    return true;
}

// On failure the result is empty and the message goes to error, which may be null; on success
// error is left as it was.
std::optional<Value> Evaluate(std::string_view rhs, ExprKind kind, const std::string& unit,
                              const Resolver& resolve, std::string* error) {
    // The length is measured with the comment still in place, so a long comment counts too.
    if (rhs.size() > kMaxLength) {
        if (error) *error = "the expression is too long";
        return std::nullopt;
    }
    const std::string_view text = StripComment(rhs);
    try {
        Parser p(text, unit, resolve, false);
        Value v = p.Run();
        auto fail = [&](const char* what) -> std::optional<Value> {
            if (error) *error = std::string("the value is not ") + what;
            return std::nullopt;
        };
        switch (kind) {
        case ExprKind::kNumber:
        case ExprKind::kInteger: {
            if (v.kind != ExprKind::kNumber && v.kind != ExprKind::kInteger) return fail("a number");
            if (!std::isfinite(v.number)) return fail("a finite number");
            v.kind = kind;
            if (kind == ExprKind::kInteger) {
                // The range is tested before rounding and is the same on both sides of zero, so
                // 2147483647.4 and -2147483648 are both refused. Halves round away from zero: 2.5
                // becomes 3 and -2.5 becomes -3.
                if (std::abs(v.number) > 2147483647.0) return fail("an integer in range");
                v.number = std::round(v.number);
            }
            v.unit = kind == ExprKind::kNumber ? unit : "";
            return v;
        }
        case ExprKind::kBoolean:
            // The digits 1 and 0 stand for true and false, as in NX's own Boolean expressions.
            if ((v.kind == ExprKind::kNumber || v.kind == ExprKind::kInteger) &&
                (v.number == 0 || v.number == 1)) {
                v.boolean = v.number == 1;
                v.kind = ExprKind::kBoolean;
                v.unit.clear();
                return v;
            }
            // A number such as 2 is refused as a final boolean, although Truth accepts it as an
            // operand of && and ||.
            if (v.kind != ExprKind::kBoolean) return fail("a boolean");
            return v;
        case ExprKind::kString:
            if (v.kind != ExprKind::kString) return fail("a string");
            return v;
        case ExprKind::kPoint:
        case ExprKind::kVector:
            if (!IsVecKind(v.kind)) return fail("a point or vector");
            // Points and vectors stand in for each other: a Vector(...) result satisfies a point
            // expression and takes that kind.
            v.kind = kind;
            return v;
        }
    } catch (const Error& e) {
        if (error) *error = e.message;
    }
    // Reached after a caught Error, whose message has been passed on above.
    return std::nullopt;
}

std::vector<std::string> References(std::string_view rhs) {
    if (rhs.size() > kMaxLength) return {};
    // Static because the parser keeps references to both. The empty resolver is not called, since
    // collecting returns before the lookup.
    static const Resolver none;
    static const std::string noUnit;
    Parser p(StripComment(rhs), noUnit, none, true);
    // A text that fails partway still yields the names met before the failure.
    try {
        p.Run();
    } catch (const Error&) {
    }
    return p.names;
}

// Names match exactly, including case, and the outputs are written just on success. Dividing two
// factors of one dimension converts between them: 2 Foot in Inch is 2 * 304.8 / 25.4, or 24. The
// empty unit is known too, with factor 1 and no dimension.
bool UnitInfo(const std::string& unit, double* factor, std::string* dimension) {
    struct U {
        const char* name;
        double factor;
        const char* dimension;
    };
    static constexpr U kUnits[] = {
        {"", 1, ""},
        {"MilliMeter", 1, "length"},
        {"CentiMeter", 10, "length"},
        {"Meter", 1000, "length"},
        {"Inch", 25.4, "length"},
        {"Foot", 304.8, "length"},
        {"Degrees", kDeg, "angle"},
        {"Radian", 1, "angle"},
        {"Kilogram", 1, "mass"},
        {"Gram", 0.001, "mass"},
        {"PoundMass", 0.45359237, "mass"},
    };
    for (const U& u : kUnits)
        if (unit == u.name) {
            *factor = u.factor;
            *dimension = u.dimension;
            return true;
        }
    return false;
}

const char* KindName(ExprKind kind) {
    switch (kind) {
    case ExprKind::kNumber:
        return "Number";
    case ExprKind::kInteger:
        return "Integer";
    case ExprKind::kBoolean:
        return "Boolean";
    case ExprKind::kString:
        return "String";
    case ExprKind::kPoint:
        return "Point";
    case ExprKind::kVector:
        return "Vector";
    }
    // Reached just for a value outside the enumeration.
    return "Number";
}

std::optional<ExprKind> KindFromName(std::string_view name) {
    // Searches through KindName, so the two directions cannot disagree on spelling; a new kind has
    // to be added to this list as well to be found.
    for (ExprKind k : {ExprKind::kNumber, ExprKind::kInteger, ExprKind::kBoolean, ExprKind::kString,
                       ExprKind::kPoint, ExprKind::kVector})
        if (name == KindName(k)) return k;
    return std::nullopt;
}

} // namespace nxopen::model::expr
