// A script session over the services of an installed core module, and a native object that
// records the calls scripts make on it.
#pragma once

#include "platform/catalog/api/handle_cells.h"
#include "platform/catalog/api/object.h"
#include "platform/catalog/script/lua_session.h"
#include "plugin/TviaCore/mzcomdata.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaCore/mzcomvariant.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wq5test {

namespace script = platform::catalog::script;

// A session gets its string, variant and array services through this struct. Call it from a test
// body: by then the fixture's core member exists.
inline script::Services CoreServices() {
    script::Services s;
    s.strings = getStringService();
    s.variants = getVariantService();
    s.arrays = getVariantArrayService();
    return s;
}

// A variant that takes over a handle the session made.
inline mzComVariantC Adopt(mzVariantHandle handle) {
    // A default-made variant may already own a handle. It is released before the cell is
    // overwritten, as nothing else would release it afterwards. The handle passed in belongs to
    // the result from then on, so the caller must not release it too.
    mzComVariantC value;
    mzVariantHandle& cell = mzHandleCell<mzVariantHandle>(value);
    if (cell) getVariantService()->releaseValue(&cell);
    cell = handle;
    return value;
}

inline std::string Category(const mzComPtrT<mzIException>& e) {
    // With no exception the text stays as constructed, so these helpers can be streamed into a
    // failure message even when the call raised nothing.
    mzComStringC text;
    if (e) e->getCategory(text);
    return text.toUtf8();
}
inline std::string Message(const mzComPtrT<mzIException>& e) {
    mzComStringC text;
    if (e) e->getMessage(text);
    return text.toUtf8();
}
inline int32_t Code(const mzComPtrT<mzIException>& e) {
    // Stays -1 when there is no exception to ask.
    int32_t code = -1;
    if (e) e->getCode(code);
    return code;
}

// Changes ASCII letters only. The bytes of a multi-byte UTF-8 character lie outside 'A' to 'Z' and
// pass through untouched.
inline std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Members, without regard to case: Add(a, b) and Ping() as methods, Value and Child (another such
// object) as properties, Fail() raising (5, "Cat", "Txt"), Call(object, name, value) calling the
// object back by name.
class NativeProxy final : public platform::catalog::Object<mzIDispatch> {
public:
    // Matches the lowered name together with the kind of call and, for most members, the argument
    // count. A known name used the wrong way, such as Add with three arguments, falls through to
    // the "not a member" exception at the end.
    mzStatus invokeByName(const mzComStringC& name, uint32_t flags, const mzComVariantArrayC& arguments,
                          mzComVariantC& result, mzComPtrT<mzIException>& exception) override {
        const std::string called = name.toUtf8();
        const std::string member = Lower(called);
        auto& args = const_cast<mzComVariantArrayC&>(arguments);
        const uint32_t kind = flags & kInvokeKindMask;
        // Logged before the member is looked up, so calls that fail appear too. The name keeps the
        // caller's spelling: ADD(1, 2) ends in "ADD/2" after the number of the kind.
        if (record) calls.push_back(std::to_string(kind) + " " + called + "/" + std::to_string(args.count()));
        if (member == "ping" && kind == kInvokeMethod) {
            ++pings;
            return mzStatusOk;
        }
        if (member == "add" && kind == kInvokeMethod && args.count() == 2) {
            int32_t a = 0;
            int32_t b = 0;
            if (args[0].getInt(a) != mzStatusOk || args[1].getInt(b) != mzStatusOk) return mzStatusFailed;
            result = mzComVariantC(a + b);
            return mzStatusOk;
        }
        if (member == "value" && kind == kInvokeGet) {
            result = mzComVariantC(value);
            return mzStatusOk;
        }
        if (member == "value" && kind == kInvokePut && args.count() == 1) {
            return args[0].getInt(value);
        }
        if (member == "child" && kind == kInvokeGet) {
            // Made on the first read and kept, so later reads return the same object and its
            // identity can be compared.
            if (!child) child = mzComPtrT<mzIDispatch>(new NativeProxy);
            result = mzComVariantC(child);
            return mzStatusOk;
        }
        // Raises for every kind of call, and the status returned equals the code in the exception.
        if (member == "fail") {
            exception = script::NewException(getStringService(), 5, u"Cat", u"Txt");
            return 5;
        }
        // The target's result, exception and status become those of this call, so an error raised
        // in the callback reaches the outer caller unchanged.
        if (member == "call" && args.count() == 3) {
            mzComPtrT<mzIDispatch> target;
            if (args[0].getDispatch(target) != mzStatusOk) return mzStatusFailed;
            mzComStringC method;
            args[1].getString(method);
            mzComVariantArrayC inner;
            inner.append(mzComVariantC(args[2]));
            return target->invokeByName(method, kInvokeMethod, inner, result, exception);
        }
        exception = script::NewException(getStringService(), 1, u"Invoke", u"not a member");
        return mzStatusFailed;
    }

    mzComPtrT<mzIDispatch> child;
    // When false, calls stops growing, while pings still counts.
    bool record = true;
    std::vector<std::string> calls;
    int32_t value = 0;
    int64_t pings = 0;
};

class ScriptTest : public ::testing::Test {
public:
    // As a fixture member it is built before the test body and destroyed after it, so it outlives
    // the sessions that tests keep as locals.
    InstalledCore core;

    // The first result of the chunk; fails the test when it raises.
    mzComVariantC Run(script::Session& session, const std::string& code,
                      const std::vector<mzVariantHandle>& args = {}) {
        mzVariantHandle result = nullptr;
        mzComPtrT<mzIException> e;
        const mzStatus status = session.run(code, "test", args, &result, e);
        EXPECT_EQ(status, mzStatusOk) << code << "\n" << Category(e) << ": " << Message(e);
        return Adopt(result);
    }
    mzComPtrT<mzIException> Fails(script::Session& session, const std::string& code) {
        mzVariantHandle result = nullptr;
        mzComPtrT<mzIException> e;
        EXPECT_NE(session.run(code, "test", {}, &result, e), mzStatusOk) << code;
        // Takes over whatever handle the run left, so a script that succeeds against expectation
        // does not leak its result.
        Adopt(result);
        return e;
    }
};

} // namespace wq5test
