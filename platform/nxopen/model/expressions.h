// NX expressions: the right-hand sides of a part's expressions, parsed and evaluated.
//
// A right-hand side is arithmetic (+ - * / ^, unary minus, parentheses) over numbers, references
// to other expressions by name and functions (sin, cos, tan and their inverses in degrees, sqrt,
// abs, exp, ln, log, min, max, floor, ceil, round, pi(), Point(x,y,z), Vector(x,y,z)); strings in
// double quotes join with +; true and false, comparisons and && || ! make booleans. A "//" ends
// the text (a comment). Function names match without regard to case, as NX's do; expression
// names match exactly.
//
// Numbers carry units. A reference to an expression whose unit has the same dimension as the
// referring expression's unit is converted into it (an inch value referenced by a millimetre
// expression arrives multiplied by 25.4); other references arrive as they are.
//
// The text comes from users and files: every step is bounded (length, nesting, references), and a
// bad text gives a message, never a crash.
#pragma once

#include "platform/nxopen/model/model.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nxopen::model::expr {

constexpr size_t kMaxLength = 8192;
constexpr int kMaxDepth = 64;

struct Value {
    ExprKind kind = ExprKind::kNumber;
    double number = 0;
    bool boolean = false;
    std::string text;
    Vec3 vector{};
    std::string unit; // of a number
};

// The value of a referenced expression, or none when no expression has that name.
using Resolver = std::function<std::optional<Value>(const std::string& name)>;

// "name = rhs": the trimmed name and right-hand side; false when there is no '=' or the name is
// not a valid expression name (a letter or '_' first, then letters, digits and '_').
bool SplitDefinition(std::string_view text, std::string* name, std::string* rhs);
bool ValidName(std::string_view name);
// The right-hand side without its comment, trimmed.
std::string_view StripComment(std::string_view rhs);

// Evaluates rhs as an expression of the kind and unit; the result has that kind (a number of
// an Integer expression is rounded to the nearest integer).
std::optional<Value> Evaluate(std::string_view rhs, ExprKind kind, const std::string& unit,
                              const Resolver& resolve, std::string* error);
// The names rhs refers to, in order of appearance, each once.
std::vector<std::string> References(std::string_view rhs);

// Units: the factor to the base unit of its dimension (mm, radian, kg) and the dimension
// ("length", "angle", "mass", "" for none). False for a unit name the session does not know.
bool UnitInfo(const std::string& unit, double* factor, std::string* dimension);
// NX's type names: "Number", "Integer", "Boolean", "String", "Point", "Vector".
const char* KindName(ExprKind kind);
std::optional<ExprKind> KindFromName(std::string_view name);

} // namespace nxopen::model::expr
