// A framework object for tests whose calls by name a test answers.
#pragma once

#include "plugin/TviaCore/mzcombase.h"
#include "plugin/TviaCore/mzcomobjects.h"
#include "plugin/TviaCore/mzcomvariant.h"

#include <functional>
#include <string>
#include <vector>

namespace wq5test {

class ScriptedObject : public mzComDispatchBaseC {
public:
    using Handler =
        std::function<mzStatus(const std::string& name, uint32_t flags, const mzComVariantArrayC& arguments,
                               mzComVariantC& result, mzComPtrT<mzIException>& exception)>;
    explicit ScriptedObject(Handler handler) : handler_(std::move(handler)) {}
    mzStatus invokeByName(const mzComStringC& name, uint32_t flags, const mzComVariantArrayC& arguments,
                          mzComVariantC& result, mzComPtrT<mzIException>& exception) override {
        calls.push_back(name.toUtf8() + "/" + std::to_string(flags));
        return handler_(name.toUtf8(), flags, arguments, result, exception);
    }
    std::vector<std::string> calls;

private:
    Handler handler_;
};

inline mzComPtrT<mzIDispatch> Scripted(ScriptedObject::Handler handler, ScriptedObject** raw = nullptr) {
    auto* object = new ScriptedObject(std::move(handler));
    if (raw) *raw = object;
    return mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(object));
}

// An object that fails every call with the given category and message.
inline mzComPtrT<mzIDispatch> Failing(const char* category, const char* message) {
    return Scripted([=](const std::string&, uint32_t, const mzComVariantArrayC&, mzComVariantC&,
                        mzComPtrT<mzIException>& exception) {
        exception = mzComMakeException(category, message);
        return mzStatus{1};
    });
}

} // namespace wq5test
