// Work inside library functions counts against the budget of a call, and the session's own
// pattern, repetition and table functions give what the library's give.
#include "tests/platform/catalog/script/script_fixture.h"

#include <lua.hpp>

#include <memory>

namespace wq5test {
namespace {

using LibraryBudgetTest = ScriptTest;

// Uses toString and not the strict getString, because scripts below return numbers that are
// compared as "0" and "1000". The status is ignored, so callers notice a failed conversion only
// through the text they compare.
std::string Text(const mzComVariantC& value) {
    mzComStringC text;
    value.toString(text);
    return text.toUtf8();
}

// A library call is one Lua instruction however long it works, so a limit that counts instructions
// alone would not see the time spent here. Some scripts make a single call that would hardly ever
// end; others repeat a large but finite call in a loop, where the work has to add up from call to
// call.
TEST_F(LibraryBudgetTest, WorkInsideLibraryCallsEndsWithScriptTimeout) {
    // The default budget: each of these ran for minutes (or for good) under one instruction.
    script::Session session(CoreServices());
    // In the first script ten a* items can share up to 30 letters in C(40, 10) = 847,660,528 ways,
    // and as no b follows, plain backtracking tries them all from the first start alone. The
    // table.move entry lies just inside the library's range check: its last target is 2 +
    // (maxinteger - 1) - 1 = maxinteger, so nothing overflows and the copying starts. The __len
    // entries claim 2^62 elements for an empty table, and working at position 1 has to shift that
    // many.
    for (const char* code : {
             // Backtracking that grows exponentially with the pattern.
             "return string.find(string.rep('a', 30), string.rep('a*', 10) .. 'b')",
             "return ('a'):rep(40):match(('a-'):rep(12) .. 'b')",
             "return string.gsub(string.rep('a', 30), string.rep('a*', 10) .. 'b', '')",
             "for m in string.gmatch(string.rep('a', 30), string.rep('a*', 10) .. 'b') do end",
             // A plain search of a long needle in a long subject.
             "local s = ('a'):rep(1 << 20) while true do s:find(('a'):rep(1 << 19) .. 'b', 1, true) end",
             // Repetition and moves of a huge count, a length that lies.
             "while true do local s = ('ab'):rep(1 << 20, ',') end",
             "return string.rep('ab', 1 << 29)",
             "table.move({}, 1, math.maxinteger - 1, 2)",
             "table.insert(setmetatable({}, {__len = function() return 1 << 62 end}), 1, 0)",
             "table.remove(setmetatable({}, {__len = function() return 1 << 62 end}), 1)",
             // Cheap instructions over long strings: concatenation, slices pushed on the stack.
             "local s = ('x'):rep(1 << 20) while true do local t = s .. s end",
             "local s = ('x'):rep(1 << 19) while true do s:byte(1, -1) end",
             "local t = {} for i = 1, 1 << 18 do t[i] = i end while true do table.unpack(t) end",
             "local t = {} for i = 1, 1 << 18 do t[i] = 'x' end while true do table.concat(t) end",
             "local t = {} for i = 1, 1 << 16 do t[i] = i end while true do table.sort(t) end",
             "local s = ('7'):rep(1 << 20) while true do tonumber(s) end",
             "local s = (' '):rep(1 << 20) while true do load(s) end",
             "local s = ('x'):rep(1 << 20) while true do utf8.len(s) end",
         }) {
        // One session serves the whole list, so each script also runs in a state that has just
        // been through a timeout. That the budget starts afresh for a new call shows after the
        // loop, where two ordinary scripts complete.
        const auto e = Fails(session, code);
        // The text is compared whole: a timeout carries no "test:1:" position, unlike an ordinary
        // Lua error, and reads the same whichever library function used up the budget.
        EXPECT_EQ(Message(e), "Script timeout") << code;
    }
    // Nothing repeated is made at once, however often; the session goes on.
    EXPECT_EQ(Text(Run(session, "return #string.rep('', math.maxinteger) + #string.rep('', 1 << 40, '')")),
              "0");
    // An ordinary replacement still completes: 1000 copies of 'ab' hold 1000 times 'b', and
    // select(2, ...) keeps only the count, which gsub returns second.
    EXPECT_EQ(Text(Run(session, "return select(2, string.gsub(string.rep('ab', 1000), 'b', 'c'))")), "1000");
}

// gsub calls back into Lua from inside the library, so the callback's instructions and the
// library's own work have to be charged to one account. With a fresh budget for each callback, the
// second script could go on for 2^20 callbacks of a million characters each. Its pcall could also
// swallow a timeout raised as an ordinary error, so the limit has to hold even after it was caught
// once.
TEST_F(LibraryBudgetTest, ReplacementFunctionsShareTheBudget) {
    // The budget is set here, so the outcome does not depend on the default. Options that the
    // initialiser does not name keep their default values.
    script::Session session(CoreServices(), {.instructions = 2'000'000});
    // Neither the callback nor a pcall inside it outlives the budget.
    for (const char* code :
         {"string.gsub(('x'):rep(100), 'x', function() while true do end end)",
          "string.gsub(('x'):rep(1 << 20), 'x', function() pcall(string.rep, 'a', 1e6) end)",
          "for w in (('x'):rep(100)):gmatch('x') do while true do end end"}) {
        // The scripts differ in where the time goes: in a callback that gsub runs, in library work
        // under a protected call within such a callback, and in a loop body between two steps of
        // the gmatch iterator.
        const auto e = Fails(session, code);
        EXPECT_EQ(Message(e), "Script timeout") << code;
    }
}

// Runs `body` (a function body) in a stock state and in a session and shows what it gave.
class StockComparison : public ScriptTest {
protected:
    // Turns everything a body returns or raises into one line of text, so that results from two
    // separate states can be compared as strings. Numbers show their subtype, so 1 and 1.0 differ,
    // and select('#', ...) counts trailing nils as well. Bytes outside printable ASCII and the
    // backslash become a backslash and the decimal code, so no zero byte is left to cut the C
    // string short. For find('o w') in 'hello world' the line is "ok | integer:5 | integer:7". A
    // body must not return a table or function, whose text would hold an address.
    static constexpr const char* kShow = R"(
        local function text(v)
            if type(v) ~= 'string' then return (math.type(v) or type(v)) .. ':' .. tostring(v) end
            local out = {}
            for i = 1, #v do
                local b = v:byte(i)
                out[i] = (b >= 32 and b < 127 and b ~= 92) and string.char(b) or ('\\' .. b)
            end
            return 'string:' .. table.concat(out)
        end
        local function show(ok, ...)
            local out = {ok and 'ok' or 'error'}
            for i = 1, select('#', ...) do out[#out + 1] = text((select(i, ...))) end
            return table.concat(out, ' | ')
        end
        return show(pcall(function() )";

    static std::string Wrapped(const std::string& body) { return kShow + body + "\nend))"; }

    // Makes a fresh state for each body, whereas the session is shared by a whole list. Bodies
    // therefore have to keep to local variables: a global would stay behind in the session only
    // and could change a later result there.
    static std::string Stock(const std::string& body) {
        // lua_close is the deleter, so the state is freed on both ways out of the function.
        std::unique_ptr<lua_State, decltype(&lua_close)> L(luaL_newstate(), lua_close);
        luaL_openlibs(L.get());
        const std::string code = Wrapped(body);
        // The name "=test" makes Lua report positions as "test:", as the session does, and "t"
        // accepts source text only. Errors raised while a body runs are caught by the pcall inside
        // the chunk and become part of the result, so "failed: " mainly marks a body that does not
        // compile.
        if (luaL_loadbufferx(L.get(), code.data(), code.size(), "=test", "t") != LUA_OK ||
            lua_pcall(L.get(), 0, 1, 0) != LUA_OK)
            return std::string("failed: ") + lua_tostring(L.get(), -1);
        // The text belongs to the Lua state. It is copied into the returned string before L goes
        // out of scope and closes the state.
        return lua_tostring(L.get(), -1);
    }

    // Inside this class the plain name Session means this method, so the type has to be written
    // script::Session.
    std::string Session(script::Session& session, const std::string& body) {
        return Text(Run(session, Wrapped(body)));
    }
};

// No expected values are written down: they come from the Lua library the test is linked with, so
// a body can be added without working out its result. This also pins the wording of errors, since
// a failing body is compared by its message.
TEST_F(StockComparison, PatternFunctionsGiveWhatTheLibraryGives) {
    script::Session session(CoreServices());
    // Many bodies sit on both sides of a limit. For 'hello', with 5 characters, find('', 6) may
    // still match at the end and gives 6 and 5, while a start of 10 gives nil; -100 is moved up to
    // 1. The pattern with 32 captures stands next to one with 33, and the runs of 150 and 300
    // optional items probe how deep the matcher may go.
    for (
        const char* body : {
            // find: plain and pattern searches, starts, anchors, captures.
            "return ('hello world'):find('o w')",
            "return ('hello world'):find('o', 6)",
            "return ('hello world'):find('l', -3)",
            "return ('hello'):find('', 10)",
            "return ('hello'):find('', 6)",
            "return ('hello'):find('', -100)",
            "return ('a.b'):find('.', 1, true)",
            "return ('a+b'):find('+', 1, true)",
            "return ('hello'):find('l+')",
            "return ('hello'):find('^h(e)(l+)')",
            "return ('hello'):find('^e')",
            "return ('hello'):find('()ll()')",
            "return ('x = 10, y = 20'):find('(%a+)%s*=%s*(%d+)', 5)",
            "return ('aaa'):find('a-b')",
            "return ('aaab'):find('a-b')",
            "return ('ab'):find('a?b')",
            "return ('b'):find('a?b')",
            "return ('abc'):find('$')",
            "return ('a$c'):find('$c')",
            "return ('abc'):find('c$')",
            "return ('a\\0b'):find('%z')",
            "return ('a\\0b'):find('\\0')",
            "return ('a\\0b'):find('[\\0]')",
            // Classes and sets.
            "return ('  Hello, World! 42 _x\\t'):gsub('%a', '.')",
            "return ('Hello, World! 42 _x\\t\\1'):gsub('%A', '.')",
            "return ('Hello, World! 42 _x\\t\\1'):gsub('%c', '.')",
            "return ('Hello, World! 42 _x'):gsub('%d', '.')",
            "return ('Hello, World! 42 _x'):gsub('%g', '.')",
            "return ('Hello, World! 42 _x'):gsub('%l', '.')",
            "return ('Hello, World! 42 _x'):gsub('%p', '.')",
            "return ('Hello, World! 42 _x'):gsub('%s', '.')",
            "return ('Hello, World! 42 _x'):gsub('%u', '.')",
            "return ('Hello, World! 42 _x'):gsub('%w', '.')",
            "return ('Hello, World! 42 _xFf'):gsub('%x', '.')",
            "return ('Hello, World! 42 _xFf'):gsub('%W', '.')",
            "return ('a.b%c]d-e^f'):gsub('%.', '!')",
            "return ('a.b%c]d-e^f'):gsub('[%]%-]', '!')",
            "return ('a.b%c]d-e^f'):gsub('[]]', '!')",
            "return ('a.b%c]d-e^f'):gsub('[^]]', '!')",
            "return ('a.b%c]d-e^f'):gsub('[a-c]', '!')",
            "return ('a.b%c]d-e^f'):gsub('[^a-c%.]', '!')",
            "return ('a-b'):gsub('[a-]', '!')",
            "return ('a-b^'):gsub('[b^]', '!')",
            "return ('a-b^'):gsub('[%a-]', '!')",
            "return ('\\200\\255x'):gsub('[\\128-\\255]', '!')",
            // Balance, frontiers, back references, position captures.
            "return ('f(a(b)c) (d'):match('%b()')",
            "return ('f(a(b)c) (d'):gsub('%b()', '')",
            "return ('[[x]]'):match('%b[]')",
            "return ('THE (quick) fox'):gsub('%f[%a]%a+', 'W')",
            "return ('THE (quick) fox'):gsub('%f[%A]', '|')",
            "return ('hello'):find('%f[%l]')",
            "return ('say \"hi\" and \\'yo\\''):gsub('([\"\\'])(.-)%1', '<%2>')",
            "return ('abab'):match('(ab)%1')",
            "return ('aXa'):match('()X()%1')",
            "return ('hello'):match('()')",
            "return ('hello'):match('(h)(e)(l)(l)(o)')",
            // match and gmatch.
            "return ('key=val'):match('(%w+)=(%w+)')",
            "return ('key=val'):match('%w+')",
            "return ('key=val'):match('x')",
            "return ('key=val'):match('=', -4)",
            "return ('  trim  '):match('^%s*(.-)%s*$')",
            "local t = {} for k, v in ('a=1, b=2, c=3'):gmatch('(%w+)=(%w+)') do t[#t+1] = k .. v end "
            "return table.concat(t, ';')",
            "local t = {} for w in ('one two  three'):gmatch('%a*') do t[#t+1] = '[' .. w .. ']' end "
            "return table.concat(t)",
            "local t = {} for w in ('abc'):gmatch('') do t[#t+1] = '.' end return table.concat(t)",
            "local t = {} for w in ('^a^b'):gmatch('^.') do t[#t+1] = w end return table.concat(t, ',')",
            "local t = {} for w in ('abcdef'):gmatch('..', 3) do t[#t+1] = w end return table.concat(t, ',')",
            "local t = {} for w in ('abcdef'):gmatch('.', -2) do t[#t+1] = w end return table.concat(t, ',')",
            "local t = {} for w in ('abc'):gmatch('.', 10) do t[#t+1] = w end return #t",
            "local t = {} for a, b in ('abcd'):gmatch('()(.)') do t[#t+1] = a .. b end return "
            "table.concat(t)",
            // gsub: replacement strings, tables, functions, counts and anchors.
            "return ('hello world'):gsub('o', '0')",
            "return ('hello world'):gsub('o', '0', 1)",
            "return ('hello world'):gsub('o', '0', 0)",
            "return ('hello world'):gsub('o', '0', -1)",
            "return ('hello world'):gsub('(%w+)', '<%1>')",
            "return ('hello world'):gsub('%w+', '<%0>')",
            "return ('hello world'):gsub('%w+', '<%1>')",
            "return ('hello world'):gsub('(%w+) (%w+)', '%2 %1 %%')",
            "return ('hello'):gsub('()l', '%1')",
            "return ('hello'):gsub('', '-')",
            "return ('hello'):gsub('x*', '-')",
            "return ('hello'):gsub('^h', 'H')",
            "return ('hello'):gsub('^', '>')",
            "return ('hello'):gsub('$', '<')",
            "return ('hello'):gsub('l', 7)",
            "return ('$name is $age'):gsub('%$(%w+)', {name = 'Ann', age = 42})",
            "return ('$name is $x'):gsub('%$(%w+)', {name = false})",
            "return ('abc'):gsub('%w', function(c) return c:upper() .. '.' end)",
            "return ('abc'):gsub('%w', function(c) if c == 'b' then return nil end return 1.5 end)",
            "return ('abc'):gsub('(%w)()', function(c, p) return c .. p end)",
            "return ('abc'):gsub('x', function() error('never') end)",
            "return ('abc'):gsub('.', {a = {}})",
            "return ('abc'):gsub('.', function() return true end)",
            "return ('abc'):gsub('b', '%2')",
            "return ('abc'):gsub('b', '%')",
            "return ('abc'):gsub('b', '%x')",
            "return ('abc'):gsub('(b', 'x')",
            "return ('abc'):gsub('b', true)",
            "return (12345):gsub(3, 0)",
            // Errors of malformed patterns and limits.
            "return ('abc'):find('%')",
            "return ('abc'):find('[a')",
            "return ('abc'):find('[a%')",
            "return ('abc'):find('[')",
            "return ('abc'):find('[^')",
            "return ('abc'):find('(')",
            "return ('abc'):find(')')",
            "return ('abc'):find('a)')",
            "return ('abc'):find('%b')",
            "return ('abc'):find('%ba')",
            "return ('abc'):find('%f')",
            "return ('abc'):find('%fa')",
            "return ('abc'):find('%1')",
            "return ('abc'):find('%0')",
            "return ('abc'):find('(a%1)')",
            "return ('abc'):find('(a)%2')",
            "return ('abc'):match(('(.?)'):rep(33))",
            "return ('abc'):match(('(.?)'):rep(32))",
            "return ('a'):rep(300):match(('a?'):rep(300))",
            "return ('a'):rep(150):match(('a?'):rep(150))",
            "return ('a'):rep(300):match(('(a)'):rep(20) .. ('a*'):rep(180))",
            "return ('abc'):find(nil)",
            "return ('abc'):find('b', 'x')",
            "return string.find()",
            "return ('abc'):gmatch()",
            // rep.
            "return ('ab'):rep(3)",
            "return ('ab'):rep(3, ', ')",
            "return ('ab'):rep(1, ', ')",
            "return ('ab'):rep(0, ', ')",
            "return ('ab'):rep(-5)",
            "return (''):rep(3, '-')",
            "return (5):rep(2)",
            "return ('ab'):rep(1 << 31)",
            "return ('ab'):rep(2.5)",
        }) {
        // The session is the first operand and the stock state the second, so in a failure report
        // the first value is the one under test. The body is printed because the two results alone
        // do not tell which entry they belong to.
        EXPECT_EQ(Session(session, body), Stock(body)) << body;
    }
}

// Positions are tried at the ends of what is allowed. With three elements, insert accepts 1 to 4,
// so 5 and 0 are errors; remove accepts 4, one past the end, and refuses 5. For an empty table
// remove also takes position 0, which the entry with a value at [0] makes visible.
TEST_F(StockComparison, TableFunctionsGiveWhatTheLibraryGives) {
    script::Session session(CoreServices());
    // The proxy entry checks the order of reads and writes as well as the result. Its table stays
    // empty, so each access reaches a metamethod: with length 2 and values k * 10, insert(p, 1, 5)
    // logs "r2 w3=20 r1 w2=10 w1=5". The two table.move entries that end at maxinteger fail in the
    // range checks, one for too many elements and one for a target that would wrap, before
    // anything is moved.
    for (const char* body : {
             "local t = {1, 2, 3} table.insert(t, 4) return table.concat(t, ',')",
             "local t = {1, 2, 3} table.insert(t, 1, 0) return table.concat(t, ',')",
             "local t = {1, 2, 3} table.insert(t, 4, 9) return table.concat(t, ',')",
             "local t = {1, 2, 3} table.insert(t, 5, 9)",
             "local t = {1, 2, 3} table.insert(t, 0, 9)",
             "local t = {} table.insert(t, 1, 9) return t[1]",
             "table.insert({})",
             "table.insert({}, 1, 2, 3)",
             "table.insert(nil, 1)",
             "table.insert({}, 'x', 1)",
             "local t = {1, 2, 3} return table.remove(t), table.concat(t, ',')",
             "local t = {1, 2, 3} return table.remove(t, 1), table.concat(t, ',')",
             "local t = {1, 2, 3} return table.remove(t, 4), table.concat(t, ',')",
             "local t = {1, 2, 3} return table.remove(t, 5)",
             "local t = {} return table.remove(t), table.remove(t, 0), #t",
             "local t = {[0] = 'z'} return table.remove(t, 0), t[0]",
             "local t = {1, 2, 3, 4, 5} table.move(t, 2, 4, 1) return table.concat(t, ',')",
             "local t = {1, 2, 3, 4, 5} table.move(t, 1, 3, 3) return table.concat(t, ',')",
             "local t = {1, 2, 3} local u = table.move(t, 1, 3, 2, {}) return u[1], table.concat(u, ',', 2)",
             "local t = {1, 2, 3} return #table.move(t, 3, 1, 1)",
             "table.move({}, -1, math.maxinteger, 1)",
             "table.move({}, 1, math.maxinteger, 2)",
             "table.move({}, 1, 2)",
             "table.move(1, 1, 2, 3)",
             // Proxies: the operations go through the metatable's fields.
             "local log = {} local p = setmetatable({}, {__len = function() return 2 end, "
             "__index = function(_, k) log[#log+1] = 'r' .. k return k * 10 end, "
             "__newindex = function(_, k, v) log[#log+1] = 'w' .. k .. '=' .. tostring(v) end}) "
             "table.insert(p, 1, 5) table.remove(p, 1) table.move(p, 1, 2, 2) return table.concat(log, ' ')",
             "table.insert(setmetatable({}, {__index = {}}), 1)",
             "table.insert('x', 1)",
             // The charged library functions keep their results and errors.
             "return ('hello'):byte(2, -2)",
             "return ('hello'):byte(10)",
             "return ('hello'):byte(-100, 100)",
             "return table.unpack({1, 2, 3}, 2)",
             "return table.unpack({1, 2, 3}, -1, 1)",
             "return table.unpack({}, 1, 1e7)",
             "return table.concat({1, 2, 3}, '-', 2, 3)",
             "return table.concat({1, 2, 3}, '-', 1, 5)",
             "local t = {3, 1, 2} table.sort(t) return table.concat(t)",
             "local t = {3, 1, 2} table.sort(t, function(a, b) return a > b end) return table.concat(t)",
             "table.sort({1, 'x'})",
             "return tonumber('0x10'), tonumber('z', 36), tonumber('  12  '), tonumber({})",
             "return tonumber('1', 99)",
             "return utf8.len('h\\195\\169llo'), utf8.len('\\255'), utf8.codepoint('h\\195\\169', 1, -1)",
             "return utf8.offset('h\\195\\169llo', 3), utf8.codepoint('abc', 4)",
             "return collectgarbage('count') > 0, collectgarbage('isrunning'), collectgarbage('step')",
             "return collectgarbage('nonsense')",
             "return string.byte()",
         }) {
        // Values that differ between two states by nature have to be reduced inside the body, as
        // with collectgarbage('count') > 0, where only the comparison is returned and not the
        // amount of memory.
        EXPECT_EQ(Session(session, body), Stock(body)) << body;
    }
}

} // namespace
} // namespace wq5test
