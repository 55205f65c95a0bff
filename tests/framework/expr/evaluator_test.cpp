#include "framework/expr/evaluator.h"
#include "framework/expr/scope.h"
#include "tests/framework/expr/expr_fixture.h"

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

using exprtest::ExprTest;

struct Outcome {
    bool ok = false;
    QBValue value;
    int32_t position = -99, code = 0, plain = -1;
};

Outcome Evaluate(const std::string& text, CQBScope* scope) {
    Outcome o;
    o.ok = EvaluateExpression(text.c_str(), scope, &o.position, &o.code, &o.plain, &o.value);
    return o;
}

// An expected result: a value of a type, or an error code.
struct Case {
    const char* text;
    int32_t type; // QBValueType, or -1 for a failure
    double value; // the payload, or the error code
};

void Check(const Case& c, CQBScope* scope) {
    SCOPED_TRACE(c.text);
    const Outcome o = Evaluate(c.text, scope);
    if (c.type < 0) {
        ASSERT_FALSE(o.ok);
        EXPECT_EQ(o.code, static_cast<int32_t>(c.value));
        return;
    }
    ASSERT_TRUE(o.ok) << "code " << o.code << " at " << o.position;
    ASSERT_EQ(o.value.type, c.type);
    switch (c.type) {
    case QBValueInt:
        EXPECT_EQ(o.value.i, static_cast<int32_t>(c.value));
        break;
    case QBValueFloat:
        EXPECT_FLOAT_EQ(o.value.f, static_cast<float>(c.value));
        break;
    case QBValueDouble:
        if (std::isinf(c.value)) {
            EXPECT_EQ(o.value.d, c.value);
        } else {
            EXPECT_NEAR(o.value.d, c.value, 1e-9);
        }
        break;
    case QBValueBool:
        EXPECT_EQ(o.value.b, c.value != 0);
        break;
    default:
        break;
    }
}

class EvaluatorTest : public ExprTest {
protected:
    void SetUp() override {
        ExprTest::SetUp();
        scope_ = CreateExpressionScope();
        scope_->AddDouble("W", 2.0);
        scope_->AddFloat("F", 1.5f);
        scope_->AddInt("MIN", INT32_MIN);
        scope_->AddValue("TRUTH", QBValue::Bool(true));
    }
    void TearDown() override {
        scope_->Release();
        ExprTest::TearDown();
    }
    CQBScope* scope_ = nullptr;
};

constexpr int32_t kFail = -1;
const double kInf = HUGE_VAL;

TEST_F(EvaluatorTest, CaseTable) {
    const Case cases[] = {
        {"7/2", QBValueDouble, 3.5},
        {"6/3", QBValueInt, 2},
        {"1/0", QBValueInvalid, 0},
        {"1.5/0", QBValueDouble, kInf},
        {"2^3", QBValueInt, 8},
        {"2^3^2", QBValueInt, 64},
        {"-2^2", QBValueInt, -4},
        {"2^0.5", QBValueDouble, std::sqrt(2.0)},
        {"2*-3", kFail, 54001},
        {"(1+2", kFail, 54000},
        {"5'", QBValueDouble, 1.524},
        {"5' 3", QBValueDouble, 1.6002},
        {"5' 3\"", QBValueDouble, 1.6002},
        {"3 1/2\"", QBValueDouble, 0.0889},
        {"3.5\"", QBValueDouble, 0.0889},
        {"5.5' 3", QBValueDouble, 5.5 * 0.3048 + 3 * 0.0254},
        {"(5')*2", QBValueDouble, 3.048},
        {"1/2\"", QBValueDouble, 0.0127},
        {"1<2", QBValueBool, 1},
        {"1<2<3", kFail, 54001},
        {"NOT 1<2", QBValueBool, 0},
        {"not not 1<2", kFail, 54001},
        {"1 or 0", QBValueBool, 1},
        {"BOGUS+1", kFail, 54002},
        {"1_2", kFail, 54001},
        {"", kFail, 54001},
        {"-", QBValueInt, 0},
        {"1+", kFail, 54001},
        {"1<", kFail, 54001},
        {"1,234", QBValueInt, 1234},
        {"1,234.5", QBValueDouble, 1234.5},
        {"1.5.3", kFail, 54005},
        {"2*(3+4.5)/W", QBValueDouble, 7.5},
        {"F+1", QBValueDouble, 2.5},
        {"F*2", QBValueDouble, 3}, // a sum is never Float
        {"1+(1<2)", QBValueInt, 1},
        {"TRUTH=1", QBValueBool, 1},
        {"TRUTH<1", QBValueBool, 0},
        // Mended cases.
        {"(1<2) AND (2<3)", QBValueBool, 1},
        {"(1<2)", QBValueBool, 1},
        {"2^0", QBValueInt, 1},
        {"2^(0-2)", QBValueDouble, 0.25},
        {"3000000000", QBValueDouble, 3e9},
        {"-2147483648", QBValueDouble, -2147483648.0},
        {"2147483647", QBValueInt, 2147483647},
        {"MIN/(-1)", QBValueDouble, 2147483648.0},
        {"2^31", QBValueInt, INT32_MIN},
    };
    for (const Case& c : cases)
        Check(c, scope_);
}

TEST_F(EvaluatorTest, ErrorPositionAndPlainNumberFlag) {
    Outcome o = Evaluate("", scope_);
    EXPECT_EQ(o.position, -1);
    o = Evaluate("   ", scope_);
    EXPECT_EQ(o.position, 2);
    EXPECT_EQ(o.code, 54001);
    o = Evaluate("1+BOGUS", scope_);
    EXPECT_EQ(o.code, 54002);
    EXPECT_EQ(o.position, 6);

    const std::pair<const char*, int32_t> plain[] = {{"-12.5", 1}, {"+ ", 1}, {"1<2", 1}, {"1+2", 0},
                                                     {"(1)", 0},   {"W", 0},  {"2^2", 0}, {"2*3", 0}};
    for (const auto& [text, flag] : plain) {
        SCOPED_TRACE(text);
        o = Evaluate(text, scope_);
        ASSERT_TRUE(o.ok);
        EXPECT_EQ(o.plain, flag);
    }
    // A failure leaves the result alone.
    QBValue result = QBValue::Int(77);
    EXPECT_FALSE(EvaluateExpression("(", scope_, nullptr, nullptr, nullptr, &result));
    EXPECT_EQ(result.i, 77);
    // Without a scope every name is unknown, the keywords too.
    EXPECT_EQ(Evaluate("NOT 1", nullptr).code, 54002);
}

TEST_F(EvaluatorTest, GermanSeparatorsWithAndWithoutTheDotOption) {
    UseLocale("de_DE");
    for (const Case& c : {Case{"1,5", QBValueDouble, 1.5}, Case{"1.234", QBValueDouble, 1.234},
                          Case{"1.234.567", kFail, 54005}, Case{"1.234,5", QBValueDouble, 1234.5},
                          Case{"1,2,3", kFail, 54005}})
        Check(c, scope_);
    StartApp(0);
    for (const Case& c : {Case{"1.234", QBValueInt, 1234}, Case{"1.234.567", QBValueInt, 1234567},
                          Case{"1.234,5", QBValueDouble, 1234.5}})
        Check(c, scope_);
}

struct Calls {
    int count = 0;
    std::vector<std::string> texts;
};

bool Twice(void* data, const QBValue* argument, QBValue* result) {
    ++static_cast<Calls*>(data)->count;
    double d = 0;
    if (!QBValueToDouble(*argument, &d) || d < 0) return false;
    *result = QBValue::Double(2 * d);
    return true;
}

bool Join(void* data, CQBScope*, std::vector<std::string> arguments, QBValue* result) {
    auto* calls = static_cast<Calls*>(data);
    ++calls->count;
    calls->texts = arguments;
    *result = QBValue::Int(static_cast<int32_t>(arguments.size()));
    return arguments.empty() || arguments[0] != "fail";
}

TEST_F(EvaluatorTest, FunctionsGetTheirArgumentsAndTheirFailureFailsTheEvaluation) {
    Calls value, text;
    scope_->AddValueFunction("twice", &value, &Twice);
    scope_->AddTextFunction("join", &text, &Join, 1, 4);
    Check({"TWICE(1+2)*2", QBValueDouble, 12}, scope_);
    Check({"twice(0-1)", kFail, 54001}, scope_);
    Check({"TWICE(2", kFail, 54000}, scope_);
    // Without parentheses a function is a Function value, which a sum passes over.
    EXPECT_EQ(Evaluate("TWICE", scope_).value.type, QBValueInt);

    Check({"JOIN(a b; (1;2) ;x)", QBValueInt, 4}, scope_);
    // A ";" splits at any depth.
    EXPECT_EQ(text.texts, (std::vector<std::string>{"a b", " (1", "2) ", "x"}));
    Check({"JOIN()", QBValueInt, 1}, scope_);
    EXPECT_EQ(text.texts, std::vector<std::string>{""});
    Check({"JOIN(1;2;3;4;5)", kFail, 54001}, scope_);
    Check({"JOIN(fail)", kFail, 54001}, scope_);
    // A missing close parenthesis still calls it with the completed arguments.
    Check({"JOIN(a;b", QBValueInt, 1}, scope_);
    EXPECT_EQ(text.texts, std::vector<std::string>{"a"});
}

TEST_F(EvaluatorTest, DeepNestingIsRefusedNotOverflowed) {
    const std::string deep(100000, '(');
    EXPECT_EQ(Evaluate(deep + "1", scope_).code, 54001);
    const std::string fine = std::string(50, '(') + "1" + std::string(50, ')');
    Check({fine.c_str(), QBValueInt, 1}, scope_);
}

} // namespace
