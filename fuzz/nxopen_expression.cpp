// Expression texts are outside bytes (typed by users, read from part files): any text must
// evaluate or be refused with a message, within the bounds of length and nesting.
#include "platform/nxopen/model/expressions.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
namespace ex = nxopen::model::expr;
using nxopen::model::ExprKind;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the kind and unit; the rest is the text.
    const ExprKind kinds[] = {ExprKind::kNumber, ExprKind::kInteger, ExprKind::kBoolean,
                              ExprKind::kString, ExprKind::kPoint,   ExprKind::kVector};
    const char* units[] = {"", "MilliMeter", "Inch", "Degrees"};
    const ExprKind kind = kinds[data[0] % 6];
    const std::string unit = units[(data[0] / 6) % 4];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    ex::Resolver resolve = [](const std::string& name) -> std::optional<ex::Value> {
        ex::Value v;
        if (name == "a") {
            v.number = 2;
            v.unit = "Inch";
        } else if (name == "s") {
            v.kind = ExprKind::kString;
            v.text = "text";
        } else if (name == "p") {
            v.kind = ExprKind::kPoint;
            v.vector = {1, 2, 3};
        } else {
            return std::nullopt;
        }
        return v;
    };
    std::string error;
    const auto v = ex::Evaluate(text, kind, unit, resolve, &error);
    if (!v && error.empty()) std::abort(); // a refusal always says why
    if (v && v->kind != kind) std::abort();
    for (const std::string& name : ex::References(text))
        if (!ex::ValidName(name)) std::abort();
    std::string name, rhs;
    if (ex::SplitDefinition(text, &name, &rhs) && !ex::ValidName(name)) std::abort();
    return 0;
}
