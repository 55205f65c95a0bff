/*
 * Checks the scopes that hold an expression's names, the counted references that Lookup hands out,
 * and the conversions between value types. A lookup goes from a child scope to its parent, and a
 * reference keeps its scope alive, so tests release what they look up as well as the scopes they
 * create.
 */
#include "framework/expr/scope.h"
#include "tests/framework/expr/expr_fixture.h"

namespace {

using exprtest::ExprTest;

// Returns -1 for a name that is not found, so tested values must differ from -1.
double Read(CQBScope* scope, const char* name) {
    CQBValueReference* reference = scope->Lookup(name);
    if (!reference) return -1;
    const double value = reference->GetDouble();
    reference->Release();
    return value;
}

TEST_F(ExprTest, NamesAreFoundUpperCaseAndTheNewestEntryWins) {
    CQBScope* root = CreateExpressionScope();
    root->AddDouble("pi", 3.14159);
    root->AddInt("X", 1);
    root->AddInt("X", 2);
    CQBScope* child = root->CreateChildScope();
    child->AddInt("x", 5);

    EXPECT_DOUBLE_EQ(Read(root, "PI"), 3.14159);
    // Names are put into upper case when added, not when looked up: "pi" was entered as "PI", and
    // a lower-case lookup finds nothing.
    EXPECT_EQ(root->Lookup("pi"), nullptr);
    EXPECT_EQ(Read(root, "X"), 2);
    EXPECT_EQ(Read(child, "X"), 5);
    EXPECT_DOUBLE_EQ(Read(child, "PI"), 3.14159);
    EXPECT_TRUE(child->HasName("X"));
    // HasName asks the child's own entries, whereas Lookup also found PI through the parent.
    EXPECT_FALSE(child->HasName("PI"));

    // A reference into the parent writes the parent's value.
    CQBValueReference* pi = child->Lookup("PI");
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->GetScope(), root);
    pi->SetInt(3);
    EXPECT_EQ(Read(root, "PI"), 3);
    pi->Release();

    // The keywords of the language library are entered as such.
    CQBValueReference* keyword = root->Lookup("AND");
    ASSERT_NE(keyword, nullptr);
    EXPECT_TRUE(keyword->IsKeyword());
    EXPECT_FALSE(keyword->IsFunction());
    keyword->Release();

    child->Release();
    root->Release();
}

TEST_F(ExprTest, ReferencesKeepTheirScopesAndAChildItsParent) {
    CQBScope* root = CreateExpressionScope();
    CQBScope* child = root->CreateChildScope();
    // The counts are read from what AddRef and Release return; each probe is a pair that leaves
    // the count as it was.
    EXPECT_EQ(root->AddRef(), 3); // the creator's, the child's, this one
    EXPECT_EQ(root->Release(), 2);
    child->AddInt("N", 1);
    CQBValueReference* n = child->Lookup("N");
    EXPECT_EQ(child->AddRef(), 3);
    EXPECT_EQ(child->Release(), 2);
    EXPECT_EQ(n->AddRef(), 2);
    // The second AddRef on the reference also raised its scope's count: 3 before this call, not 2.
    EXPECT_EQ(child->AddRef(), 4);
    EXPECT_EQ(child->Release(), 3);
    EXPECT_EQ(n->Release(), 1);
    EXPECT_EQ(child->Release(), 1); // the reference still holds it
    EXPECT_EQ(n->Release(), 0);     // its last release ends the child and gives back the parent's
    EXPECT_EQ(root->AddRef(), 2);
    EXPECT_EQ(root->Release(), 1);
    root->Release();
}

// Reads the argument as a double without looking at its type, so callers must pass a Double.
bool Half(void*, const QBValue* argument, QBValue* result) {
    *result = QBValue::Double(argument->d / 2);
    return true;
}

TEST_F(ExprTest, ConversionsAndFunctionRecords) {
    struct Conversion {
        QBValue value;
        bool toBool, boolOk;
        int32_t toInt;
        bool numberOk;
    };
    // Numbers are cut towards zero (-2.7 gives -2) and limited to the int32_t range (1e300 gives
    // INT32_MAX). 0.5 is true although its integer is 0, and a Bool is refused as a number.
    const Conversion conversions[] = {
        {QBValue::Double(1.0), true, true, 1, true},           {QBValue::Double(0.0), false, true, 0, true},
        {QBValue::Double(-2.7), true, true, -2, true},         {QBValue::Float(0.5f), true, true, 0, true},
        {QBValue::Bool(true), true, true, 0, false},           {QBValue::Function(0), false, false, 0, false},
        {QBValue::Double(1e300), true, true, INT32_MAX, true}, {QBValue(), false, false, 0, false},
    };
    for (const Conversion& c : conversions) {
        // Preset to values no failing row expects, which proves that a refused conversion still
        // writes false or 0.
        bool b = true;
        int32_t i = 7;
        double d = 7;
        EXPECT_EQ(QBValueToBool(c.value, &b), c.boolOk);
        EXPECT_EQ(b, c.toBool);
        EXPECT_EQ(QBValueToInt(c.value, &i), c.numberOk);
        EXPECT_EQ(i, c.toInt);
        EXPECT_EQ(QBValueToDouble(c.value, &d), c.numberOk);
    }
    EXPECT_FALSE(QBValueToInt(QBValue::Int(1), nullptr));

    CQBScope* scope = CreateExpressionScope();
    scope->AddValueFunction("HALF", nullptr, &Half);
    scope->AddValue("YES", QBValue::Bool(true));
    CQBValueReference* half = scope->Lookup("HALF");
    int32_t low = 0, high = 0;
    EXPECT_TRUE(half->GetArgumentRange(&low, &high));
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 1);
    EXPECT_TRUE(half->IsFunction());
    EXPECT_TRUE(half->IsValueFunction());
    EXPECT_FALSE(half->CallTextFunction(scope, {}, nullptr));
    QBValue argument = QBValue::Double(3), result;
    EXPECT_TRUE(half->CallValueFunction(&argument, &result));
    EXPECT_DOUBLE_EQ(result.d, 1.5);
    half->Release();
    CQBValueReference* yes = scope->Lookup("YES");
    // The reference's own getters turn a true Bool into 1, unlike QBValueToInt above, which
    // refuses it.
    EXPECT_EQ(yes->GetInt(), 1);
    EXPECT_EQ(yes->GetDouble(), 1.0);
    EXPECT_FALSE(yes->IsFunction());
    yes->Release();
    scope->Release();
}

} // namespace
