// Scopes of named values and functions that expressions look names up in, and the counted
// references a lookup hands out. A scope sees the names of its parent; a name entered again hides
// the earlier entry. Plain (not atomic) reference counts: user-interface thread only.
#pragma once

#include "framework/expr/qb_value.h"

#include <string>
#include <vector>

class CQBScope;

using QBValueFunctionProc = bool (*)(void* userData, const QBValue* argument, QBValue* result);
using QBTextFunctionProc = bool (*)(void* userData, CQBScope* scope, std::vector<std::string> arguments,
                                    QBValue* result);

class CQBValueReference {
public:
    CQBValueReference() = default;
    CQBValueReference(const CQBValueReference&) = delete;
    CQBValueReference& operator=(const CQBValueReference&) = delete;

    // Adds one reference to the reference and one to its scope; answers the reference's count.
    virtual int32_t AddRef() = 0;
    // Releases one reference of the scope, then one of the reference; answers what is left.
    virtual int32_t Release() = 0;
    // The scope that holds the name (no reference added).
    virtual CQBScope* GetScope() = 0;
    virtual void SetDouble(double value) = 0;
    virtual void SetFloat(float value) = 0;
    virtual void SetInt(int32_t value) = 0;
    virtual void SetValue(const QBValue& value) = 0;
    virtual void GetValue(QBValue* value) = 0;
    // Int as is, Float and Double truncated toward zero, Bool 1 or 0, other types 0.
    virtual int32_t GetInt() = 0;
    virtual float GetFloat() = 0;
    virtual double GetDouble() = 0;
    virtual bool GetBool() = 0;
    // A Function value of a registered function (number 0 or more).
    virtual bool IsFunction() = 0;
    virtual bool CallValueFunction(const QBValue* argument, QBValue* result) = 0;
    virtual bool IsValueFunction() = 0;
    // A Function value with a negative number: one of the logical keywords.
    virtual bool IsKeyword() = 0;
    // 1 and 1 for a value function, else the record's counts.
    virtual bool GetArgumentRange(int32_t* minArgs, int32_t* maxArgs) = 0;
    virtual bool CallTextFunction(CQBScope* scope, const std::vector<std::string>& arguments,
                                  QBValue* result) = 0;

protected:
    virtual ~CQBValueReference() = default;
};

class CQBScope {
public:
    CQBScope() = default;
    CQBScope(const CQBScope&) = delete;
    CQBScope& operator=(const CQBScope&) = delete;

    // Both answer the count they leave.
    virtual int32_t AddRef() = 0;
    // Destroys the scope with its last reference (which releases its parent).
    virtual int32_t Release() = 0;
    // A new empty scope whose parent is this one; the caller owns its first reference.
    virtual CQBScope* CreateChildScope() = 0;
    // This scope, then its parents; a new reference (count 1) from the first that holds the name,
    // null when none does. The name must be upper case already.
    virtual CQBValueReference* Lookup(const char* name) = 0;
    // This scope only.
    virtual bool HasName(const char* name) = 0;
    virtual void AddTextFunction(const char* name, void* userData, QBTextFunctionProc function,
                                 int32_t minArgs, int32_t maxArgs) = 0;
    virtual void AddValueFunction(const char* name, void* userData, QBValueFunctionProc function) = 0;
    virtual void AddDouble(const char* name, double value) = 0;
    virtual void AddFloat(const char* name, float value) = 0;
    virtual void AddInt(const char* name, int32_t value) = 0;
    // Upper-cases and enters the name with the value.
    virtual bool AddValue(const char* name, const QBValue& value) = 0;

protected:
    virtual ~CQBScope() = default;
};

// A new root scope (one reference for the caller) holding the keywords NOT, AND and OR under the
// texts of strings 54052 to 54054 of the language library.
CQBScope* CreateExpressionScope();
