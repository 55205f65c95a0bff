// What scripts cannot reach, and the limits of a call.
#include "tests/platform/catalog/script/script_fixture.h"

namespace wq5test {
namespace {

using SandboxTest = ScriptTest;

bool Yes(const mzComVariantC& v) {
    bool b = false;
    return v.getBool(b) == mzStatusOk && b;
}

TEST_F(SandboxTest, LibrariesOutsideTheSandboxAreAbsent) {
    script::Session session(CoreServices());
    for (const char* absent :
         {"io", "os", "require", "dofile", "loadfile", "package", "debug", "string.dump", "coroutine"}) {
        SCOPED_TRACE(absent);
        EXPECT_TRUE(Yes(Run(session, std::string("return ") + absent + " == nil")));
    }
    // Binary chunks are refused, text chunks load.
    EXPECT_TRUE(Yes(Run(session, R"(local f, err = load("\27LuaT\0\25\147\r\n\26\n")
                                    return f == nil and err:find("binary") ~= nil)")));
    EXPECT_TRUE(Yes(Run(session, R"(local f, err = load("\27LuaT", "x", "b")
                                    return f == nil)")));
    EXPECT_TRUE(Yes(Run(session, "return load('return 2')() == 2")));
    // The bridge's metatables cannot be read or changed.
    EXPECT_TRUE(Yes(Run(session, "return type(getmetatable(Null)) == 'string'")));
    const auto e = Fails(session, "setmetatable(Array{}, nil)");
    EXPECT_NE(Message(e).find("protected metatable"), std::string::npos) << Message(e);
}

TEST_F(SandboxTest, AnEndlessLoopEndsAfterTheBudget) {
    script::Session session(CoreServices(), {.instructions = 2'000'000, .memoryBytes = size_t{16} << 20});
    for (const char* code : {"while true do end",
                             // pcall does not catch the end of the budget
                             "while true do pcall(function() while true do end end) end",
                             "local function f() return f() end return f()"}) {
        const auto e = Fails(session, code);
        EXPECT_EQ(Message(e), "Script timeout") << code;
    }
    // The session goes on with a fresh budget.
    EXPECT_TRUE(Yes(Run(session, "local n = 0 for i = 1, 100000 do n = n + i end return n == 5000050000")));
}

TEST_F(SandboxTest, AnAllocationBeyondTheCapFailsTheScript) {
    script::Session session(CoreServices(), {.instructions = 500'000'000, .memoryBytes = size_t{8} << 20});
    for (const char* code :
         {"return string.rep('x', 1 << 30)", "local t = {} for i = 1, 1e9 do t[i] = ('x'):rep(100) .. i end",
          "local t = {} while true do local ok = pcall(function() t[#t + 1] = {} end) end"}) {
        const auto e = Fails(session, code);
        EXPECT_EQ(Message(e), "not enough memory") << code;
    }
    EXPECT_TRUE(Yes(Run(session, "return #string.rep('x', 1000) == 1000")));
    // A larger cap admits what the smaller refused.
    session.setLimits({.instructions = 500'000'000, .memoryBytes = size_t{64} << 20});
    EXPECT_TRUE(Yes(Run(session, "return #string.rep('x', 16 << 20) == 16 << 20")));
}

} // namespace
} // namespace wq5test
