// The framework's script objects: members are found without regard to case, every call is
// journalled as "call <object> <member>(<arguments>)" and fails when a test asked for it (see
// framework.h). Objects of the framework's services derive from ScriptObject and answer their
// members in call().
#pragma once

#include "platform/catalog/api/dispatch.h"
#include "platform/catalog/api/object.h"
#include "platform/catalog/core/values.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::catalog::core {

std::string U8(std::u16string_view s);
std::u16string U16(std::string_view s);
std::u16string UnitsOf(const mzComStringC& text);
// ASCII letters in lower case.
std::string Lower(std::string s);

// Whether a journal line must be built at all (recording on or a failure set).
bool Observed();
void Raise(mzComPtrT<mzIException>& exception, const std::u16string& category, const std::u16string& message);

class ScriptMembers {
public:
    // 4 for a member the object does not have; any other failure sets error. member is in lower
    // case.
    virtual mzStatus call(const std::string& member, uint32_t flags, std::vector<ScriptValue>& args,
                          ScriptValue& result, std::u16string& error) = 0;

protected:
    ~ScriptMembers() = default;
};

mzStatus RunScriptCall(ScriptMembers& members, const std::string& object, const mzComStringC& name,
                       uint32_t flags, const mzComVariantArrayC& arguments, mzComVariantC& result,
                       mzComPtrT<mzIException>& exception);

// Base is the object base with mzIDispatch first (counted, or lasting for the framework's own).
template <class Base> class ScriptObjectT : public Base, protected ScriptMembers {
public:
    explicit ScriptObjectT(std::string name) : name_(std::move(name)) {}
    mzStatus invokeByName(const mzComStringC& name, uint32_t flags, const mzComVariantArrayC& arguments,
                          mzComVariantC& result, mzComPtrT<mzIException>& exception) override {
        return RunScriptCall(*this, name_, name, flags, arguments, result, exception);
    }

protected:
    static mzStatus WrongArguments(std::u16string& error) {
        error = u"wrong number of arguments";
        return mzStatusFailed;
    }
    static mzStatus Failed(std::u16string& error, std::u16string text) {
        error = std::move(text);
        return mzStatusFailed;
    }
    static mzStatus NotMember() { return 4; }

    std::string name_;
};

using ScriptObject = ScriptObjectT<Object<mzIDispatch>>;

// The text of argument index; empty when it is missing or no text.
std::u16string TextArgument(const std::vector<ScriptValue>& args, size_t index);
// A new counted script object as a value.
inline ScriptValue ObjectValue(mzIDispatch* object) {
    return ScriptValue::Object(object);
}

} // namespace platform::catalog::core
