// The library functions whose work the instruction count does not see. Lua's count hook fires
// only between instructions of Lua code, never inside a native function, so a pattern that
// backtracks exponentially, string.rep of an empty string a billion times or table.move over 2^62
// slots would run on under one instruction. The pattern functions (find, match, gmatch, gsub),
// string.rep and table.insert, remove and move are the session's own, charging every step to the
// call's budget; the other functions that loop in native code over their arguments are charged
// for that work before they run. Allocations are charged by the allocator (lua_session.cpp).
#include "platform/catalog/script/session_state.h"

#include <lauxlib.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::catalog::script {

namespace {

// --- Patterns

constexpr int kMaxCaptures = 32;
// Nesting of backtracking points (captures, optional and repeated items) in one match.
constexpr int kMaxMatchDepth = 200;
constexpr ptrdiff_t kUnclosed = -1;
constexpr ptrdiff_t kPosition = -2;
constexpr char kEscape = '%';
// Steps are handed to the budget in batches: one call into the session state per batch.
constexpr uint64_t kStepBatch = 1024;

unsigned char U(char c) {
    return static_cast<unsigned char>(c);
}

bool MatchClass(int c, int cls) {
    bool result = false;
    switch (std::tolower(cls)) {
    case 'a':
        result = std::isalpha(c);
        break;
    case 'c':
        result = std::iscntrl(c);
        break;
    case 'd':
        result = std::isdigit(c);
        break;
    case 'g':
        result = std::isgraph(c);
        break;
    case 'l':
        result = std::islower(c);
        break;
    case 'p':
        result = std::ispunct(c);
        break;
    case 's':
        result = std::isspace(c);
        break;
    case 'u':
        result = std::isupper(c);
        break;
    case 'w':
        result = std::isalnum(c);
        break;
    case 'x':
        result = std::isxdigit(c);
        break;
    case 'z': // the old name of "\0"
        result = c == 0;
        break;
    default:
        return cls == c; // an escaped character stands for itself
    }
    return std::isupper(cls) ? !result : result;
}

class Matcher {
public:
    Matcher(lua_State* L, const char* subject, size_t subjectLength, const char* pattern,
            size_t patternLength)
        : L_(L), src_(subject), srcEnd_(subject + subjectLength), patEnd_(pattern + patternLength) {}

    const char* SubjectEnd() const { return srcEnd_; }

    // Before each attempt at another start.
    void Reset() {
        level_ = 0;
        depth_ = kMaxMatchDepth;
    }

    // The end of a match of the pattern from p at s, or null.
    const char* Match(const char* s, const char* p) {
        if (depth_-- == 0) luaL_error(L_, "pattern too complex");
        const char* end = Run(s, p);
        ++depth_;
        return end;
    }

    // Hands the steps not yet charged to the budget.
    void Flush() {
        if (steps_ == 0) return;
        const uint64_t steps = steps_;
        steps_ = 0;
        ChargeWork(L_, steps);
    }

    // Pushes the captures of the match [s, e) (the whole match when there are none and s is given);
    // the number pushed.
    int PushCaptures(const char* s, const char* e) {
        const int count = (level_ == 0 && s) ? 1 : level_;
        luaL_checkstack(L_, count, "too many captures");
        for (int i = 0; i < count; ++i)
            PushCapture(i, s, e);
        return count;
    }

    // Capture i of the match [s, e): its text in *text with its length, or kPosition with the
    // position pushed.
    ptrdiff_t Capture(int i, const char* s, const char* e, const char** text) {
        if (i >= level_) {
            if (i != 0) luaL_error(L_, "invalid capture index %%%d", i + 1);
            *text = s;
            return e - s;
        }
        const ptrdiff_t length = captures_[i].length;
        *text = captures_[i].start;
        if (length == kUnclosed) luaL_error(L_, "unfinished capture");
        if (length == kPosition) lua_pushinteger(L_, (captures_[i].start - src_) + 1);
        return length;
    }

    void PushCapture(int i, const char* s, const char* e) {
        const char* text = nullptr;
        const ptrdiff_t length = Capture(i, s, e, &text);
        if (length != kPosition) lua_pushlstring(L_, text, static_cast<size_t>(length));
    }

private:
    struct CaptureSpan {
        const char* start = nullptr;
        ptrdiff_t length = 0;
    };

    void Step(uint64_t n = 1) {
        steps_ += n;
        if (steps_ >= kStepBatch) Flush();
    }

    // The end of the single-character class at p.
    const char* ClassEnd(const char* p) {
        const char c = *p++;
        if (c == kEscape) {
            if (p >= patEnd_) luaL_error(L_, "malformed pattern (ends with '%%')");
            return p + 1;
        }
        if (c == '[') {
            if (p < patEnd_ && *p == '^') ++p;
            // The first character of a set is a member even when it is ']'.
            do {
                if (p >= patEnd_) luaL_error(L_, "malformed pattern (missing ']')");
                if (*p++ == kEscape && p < patEnd_) ++p;
            } while (p >= patEnd_ || *p != ']');
            return p + 1;
        }
        return p;
    }

    // Whether c is in the set [p, close] (p at '[', close at its ']').
    bool MatchSet(int c, const char* p, const char* close) {
        bool member = true;
        if (p[1] == '^') {
            member = false;
            ++p;
        }
        while (++p < close) {
            Step();
            if (*p == kEscape) {
                ++p;
                if (MatchClass(c, U(*p))) return member;
            } else if (p[1] == '-' && p + 2 < close) {
                p += 2;
                if (U(p[-2]) <= c && c <= U(*p)) return member;
            } else if (U(*p) == c) {
                return member;
            }
        }
        return !member;
    }

    bool SingleMatch(const char* s, const char* p, const char* ep) {
        if (s >= srcEnd_) return false;
        const int c = U(*s);
        switch (*p) {
        case '.':
            return true;
        case kEscape:
            return MatchClass(c, U(p[1]));
        case '[':
            return MatchSet(c, p, ep - 1);
        default:
            return U(*p) == c;
        }
    }

    const char* Balance(const char* s, const char* p) {
        if (p + 1 >= patEnd_) luaL_error(L_, "malformed pattern (missing arguments to '%%b')");
        if (s >= srcEnd_ || *s != *p) return nullptr;
        const char open = p[0], close = p[1];
        int depth = 1;
        while (++s < srcEnd_) {
            Step();
            if (*s == close) {
                if (--depth == 0) return s + 1;
            } else if (*s == open) {
                ++depth;
            }
        }
        return nullptr;
    }

    const char* Frontier(const char* s, const char* p, const char** next) {
        if (p >= patEnd_ || *p != '[') luaL_error(L_, "missing '[' after '%%f' in pattern");
        const char* ep = ClassEnd(p);
        const int previous = s == src_ ? 0 : U(s[-1]);
        const int current = s < srcEnd_ ? U(*s) : 0;
        *next = ep;
        return !MatchSet(previous, p, ep - 1) && MatchSet(current, p, ep - 1) ? s : nullptr;
    }

    const char* BackReference(const char* s, char digit) {
        const int i = digit - '1';
        if (i < 0 || i >= level_ || captures_[i].length == kUnclosed)
            luaL_error(L_, "invalid capture index %%%d", i + 1);
        const ptrdiff_t length = captures_[i].length;
        // A position capture matches no text.
        if (length < 0 || srcEnd_ - s < length) return nullptr;
        Step(static_cast<uint64_t>(length) / kBytesPerWorkUnit);
        return std::memcmp(captures_[i].start, s, static_cast<size_t>(length)) == 0 ? s + length : nullptr;
    }

    const char* StartCapture(const char* s, const char* p, ptrdiff_t what) {
        if (level_ >= kMaxCaptures) luaL_error(L_, "too many captures");
        captures_[level_] = {s, what};
        ++level_;
        const char* end = Match(s, p);
        if (!end) --level_;
        return end;
    }

    const char* EndCapture(const char* s, const char* p) {
        int open = level_ - 1;
        while (open >= 0 && captures_[open].length != kUnclosed)
            --open;
        if (open < 0) luaL_error(L_, "invalid pattern capture");
        captures_[open].length = s - captures_[open].start;
        const char* end = Match(s, p);
        if (!end) captures_[open].length = kUnclosed;
        return end;
    }

    // The longest run first, giving back one character at a time.
    const char* Longest(const char* s, const char* p, const char* ep) {
        ptrdiff_t count = 0;
        while (SingleMatch(s + count, p, ep)) {
            Step();
            ++count;
        }
        for (; count >= 0; --count) {
            Step();
            if (const char* end = Match(s + count, ep + 1)) return end;
        }
        return nullptr;
    }

    // The shortest run first, taking one more character at a time.
    const char* Shortest(const char* s, const char* p, const char* ep) {
        for (;;) {
            Step();
            if (const char* end = Match(s, ep + 1)) return end;
            if (!SingleMatch(s, p, ep)) return nullptr;
            ++s;
        }
    }

    const char* Run(const char* s, const char* p) {
        for (;;) {
            Step();
            if (p == patEnd_) return s;
            switch (*p) {
            case '(':
                if (p + 1 < patEnd_ && p[1] == ')') return StartCapture(s, p + 2, kPosition);
                return StartCapture(s, p + 1, kUnclosed);
            case ')':
                return EndCapture(s, p + 1);
            case '$':
                if (p + 1 == patEnd_) return s == srcEnd_ ? s : nullptr;
                break;
            case kEscape:
                if (p + 1 < patEnd_) {
                    if (p[1] == 'b') {
                        s = Balance(s, p + 2);
                        if (!s) return nullptr;
                        p += 4;
                        continue;
                    }
                    if (p[1] == 'f') {
                        const char* next = nullptr;
                        s = Frontier(s, p + 2, &next);
                        if (!s) return nullptr;
                        p = next;
                        continue;
                    }
                    if (std::isdigit(U(p[1]))) {
                        s = BackReference(s, p[1]);
                        if (!s) return nullptr;
                        p += 2;
                        continue;
                    }
                }
                break;
            default:
                break;
            }
            const char* ep = ClassEnd(p);
            const char suffix = ep < patEnd_ ? *ep : '\0';
            if (!SingleMatch(s, p, ep)) {
                if (suffix == '*' || suffix == '?' || suffix == '-') {
                    p = ep + 1; // the item may match nothing
                    continue;
                }
                return nullptr;
            }
            switch (suffix) {
            case '?':
                if (const char* end = Match(s + 1, ep + 1)) return end;
                p = ep + 1;
                continue;
            case '+':
                return Longest(s + 1, p, ep);
            case '*':
                return Longest(s, p, ep);
            case '-':
                return Shortest(s, p, ep);
            default:
                ++s;
                p = ep;
                continue;
            }
        }
    }

    lua_State* L_;
    const char* src_;
    const char* srcEnd_;
    const char* patEnd_;
    int level_ = 0;
    int depth_ = kMaxMatchDepth;
    uint64_t steps_ = 0;
    CaptureSpan captures_[kMaxCaptures];
};

// A start position as the string functions take it: negative from the end, clamped to 1.
size_t StartPosition(lua_Integer position, size_t length) {
    if (position > 0) return static_cast<size_t>(position);
    if (position == 0) return 1;
    if (position < -static_cast<lua_Integer>(length)) return 1;
    return length + static_cast<size_t>(position) + 1;
}

bool HasSpecials(const char* p, size_t length) {
    static constexpr char kSpecials[] = "^$*+?.([%-";
    return std::find_first_of(p, p + length, kSpecials, kSpecials + sizeof kSpecials - 1) != p + length;
}

int FindOrMatch(lua_State* L, bool find) {
    size_t ls = 0, lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    const size_t init = StartPosition(luaL_optinteger(L, 3, 1), ls) - 1;
    if (init > ls) {
        luaL_pushfail(L);
        return 1;
    }
    if (find && (lua_toboolean(L, 4) || !HasSpecials(p, lp))) {
        // glibc's memmem is linear in both lengths.
        ChargeWork(L, (ls - init + lp) / 2);
        if (const void* at = memmem(s + init, ls - init, p, lp)) {
            const size_t start = static_cast<size_t>(static_cast<const char*>(at) - s);
            lua_pushinteger(L, static_cast<lua_Integer>(start + 1));
            lua_pushinteger(L, static_cast<lua_Integer>(start + lp));
            return 2;
        }
        luaL_pushfail(L);
        return 1;
    }
    const bool anchored = lp > 0 && *p == '^';
    if (anchored) {
        ++p;
        --lp;
    }
    Matcher matcher(L, s, ls, p, lp);
    const char* from = s + init;
    do {
        matcher.Reset();
        if (const char* end = matcher.Match(from, p)) {
            matcher.Flush();
            if (!find) return matcher.PushCaptures(from, end);
            lua_pushinteger(L, (from - s) + 1);
            lua_pushinteger(L, end - s);
            return matcher.PushCaptures(nullptr, nullptr) + 2;
        }
    } while (from++ < matcher.SubjectEnd() && !anchored);
    matcher.Flush();
    luaL_pushfail(L);
    return 1;
}

int Find(lua_State* L) {
    return FindOrMatch(L, true);
}

int MatchFirst(lua_State* L) {
    return FindOrMatch(L, false);
}

// gmatch's iterator: the subject and pattern are its first two upvalues, the place it goes on
// from the third.
struct MatchIteration {
    size_t from = 0;
    size_t lastEnd = SIZE_MAX; // of the previous match: an empty match there is skipped
};

int NextMatch(lua_State* L) {
    size_t ls = 0, lp = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
    const char* p = lua_tolstring(L, lua_upvalueindex(2), &lp);
    auto* iteration = static_cast<MatchIteration*>(lua_touserdata(L, lua_upvalueindex(3)));
    Matcher matcher(L, s, ls, p, lp);
    for (size_t from = iteration->from; from <= ls; ++from) {
        matcher.Reset();
        const char* end = matcher.Match(s + from, p);
        if (end && static_cast<size_t>(end - s) != iteration->lastEnd) {
            iteration->from = iteration->lastEnd = static_cast<size_t>(end - s);
            matcher.Flush();
            return matcher.PushCaptures(s + from, end);
        }
    }
    iteration->from = ls + 1;
    matcher.Flush();
    return 0;
}

int MatchAll(lua_State* L) {
    size_t ls = 0;
    luaL_checklstring(L, 1, &ls);
    luaL_checkstring(L, 2);
    size_t init = StartPosition(luaL_optinteger(L, 3, 1), ls) - 1;
    lua_settop(L, 2);
    auto* iteration = static_cast<MatchIteration*>(lua_newuserdatauv(L, sizeof(MatchIteration), 0));
    if (init > ls) init = ls + 1;
    *iteration = MatchIteration{init, SIZE_MAX};
    lua_pushcclosure(L, NextMatch, 3);
    return 1;
}

// The replacement text of a gsub match, its % items expanded.
void AddReplacementText(lua_State* L, Matcher& matcher, luaL_Buffer* b, const char* s, const char* e) {
    size_t length = 0;
    const char* text = lua_tolstring(L, 3, &length);
    const char* end = text + length;
    while (const char* escape = static_cast<const char*>(std::memchr(text, kEscape, end - text))) {
        luaL_addlstring(b, text, escape - text);
        const char item = escape + 1 < end ? escape[1] : '\0';
        if (item == kEscape) {
            luaL_addchar(b, kEscape);
        } else if (item == '0') {
            luaL_addlstring(b, s, e - s);
        } else if (std::isdigit(U(item))) {
            const char* capture = nullptr;
            const ptrdiff_t captured = matcher.Capture(item - '1', s, e, &capture);
            if (captured == kPosition)
                luaL_addvalue(b);
            else
                luaL_addlstring(b, capture, static_cast<size_t>(captured));
        } else {
            luaL_error(L, "invalid use of '%c' in replacement string", kEscape);
        }
        text = escape + 2;
    }
    luaL_addlstring(b, text, end - text);
}

// Adds the replacement of the match [s, e); whether it changed the text.
bool AddReplacement(lua_State* L, Matcher& matcher, luaL_Buffer* b, const char* s, const char* e, int kind) {
    if (kind == LUA_TFUNCTION) {
        lua_pushvalue(L, 3);
        const int n = matcher.PushCaptures(s, e);
        lua_call(L, n, 1);
    } else if (kind == LUA_TTABLE) {
        matcher.PushCapture(0, s, e);
        lua_gettable(L, 3);
    } else {
        AddReplacementText(L, matcher, b, s, e);
        return true;
    }
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        luaL_addlstring(b, s, e - s); // false or nil keeps the match
        return false;
    }
    if (!lua_isstring(L, -1)) return luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    luaL_addvalue(b);
    return true;
}

int Substitute(lua_State* L) {
    size_t ls = 0, lp = 0;
    const char* src = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    const int kind = lua_type(L, 3);
    const lua_Integer most = luaL_optinteger(L, 4, static_cast<lua_Integer>(ls) + 1);
    luaL_argexpected(
        L, kind == LUA_TNUMBER || kind == LUA_TSTRING || kind == LUA_TFUNCTION || kind == LUA_TTABLE, 3,
        "string/function/table");
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    const bool anchored = lp > 0 && *p == '^';
    if (anchored) {
        ++p;
        --lp;
    }
    Matcher matcher(L, src, ls, p, lp);
    const char* lastEnd = nullptr;
    lua_Integer count = 0;
    bool changed = false;
    while (count < most) {
        matcher.Reset();
        const char* end = matcher.Match(src, p);
        if (end && end != lastEnd) {
            ++count;
            matcher.Flush(); // before a replacement function runs under the budget
            changed = AddReplacement(L, matcher, &b, src, end, kind) || changed;
            src = lastEnd = end;
        } else if (src < matcher.SubjectEnd()) {
            luaL_addchar(&b, *src++);
        } else {
            break;
        }
        if (anchored) break;
    }
    matcher.Flush();
    if (!changed) {
        lua_pushvalue(L, 1);
    } else {
        luaL_addlstring(&b, src, matcher.SubjectEnd() - src);
        luaL_pushresult(&b);
    }
    lua_pushinteger(L, count);
    return 2;
}

// string.rep, charged for the copies it makes before it makes them; copies of nothing take no time.
int Repeat(lua_State* L) {
    size_t l = 0, lsep = 0;
    const char* s = luaL_checklstring(L, 1, &l);
    const lua_Integer n = luaL_checkinteger(L, 2);
    const char* sep = luaL_optlstring(L, 3, "", &lsep);
    if (n <= 0 || l + lsep == 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    constexpr size_t kMaxResult = INT_MAX;
    if (l + lsep < l || l + lsep > kMaxResult / static_cast<size_t>(n))
        return luaL_error(L, "resulting string too large");
    const size_t count = static_cast<size_t>(n);
    const size_t total = count * l + (count - 1) * lsep;
    luaL_Buffer b;
    char* out = luaL_buffinitsize(L, &b, total); // more than the allowance fails here
    ChargeWork(L, total / kBytesPerWorkUnit + 2 * count);
    for (size_t i = 0; i < count; ++i) {
        if (l) std::memcpy(out, s, l);
        out += l;
        if (lsep && i + 1 < count) {
            std::memcpy(out, sep, lsep);
            out += lsep;
        }
    }
    luaL_pushresultsize(&b, total);
    return 1;
}

// --- Tables: insert, remove and move of the session's own, each element moved charged.

constexpr int kRead = 1, kWrite = 2, kLength = 4;

// A table, or a value whose metatable gives what the operation uses.
void CheckTable(lua_State* L, int arg, int what) {
    if (lua_type(L, arg) == LUA_TTABLE) return;
    int pushed = 1; // the metatable, then each field looked up
    const auto has = [&](const char* field) {
        ++pushed;
        lua_pushstring(L, field);
        return lua_rawget(L, -pushed) != LUA_TNIL;
    };
    if (lua_getmetatable(L, arg) && (!(what & kRead) || has("__index")) &&
        (!(what & kWrite) || has("__newindex")) && (!(what & kLength) || has("__len"))) {
        lua_pop(L, pushed);
        return;
    }
    luaL_checktype(L, arg, LUA_TTABLE);
}

lua_Integer LengthOf(lua_State* L, int arg, int what) {
    CheckTable(L, arg, what | kLength);
    return luaL_len(L, arg);
}

// Counts moved elements (a read and a write each: two units) and hands them to the budget in
// batches.
class MoveCharge {
public:
    explicit MoveCharge(lua_State* L) : L_(L) {}
    void One() {
        pending_ += 2;
        if (pending_ >= kStepBatch) Flush();
    }
    void Flush() {
        const uint64_t n = pending_;
        pending_ = 0;
        if (n) ChargeWork(L_, n);
    }

private:
    lua_State* L_;
    uint64_t pending_ = 0;
};

int TableInsert(lua_State* L) {
    const lua_Integer e = luaL_intop(+, LengthOf(L, 1, kRead | kWrite), 1); // the first empty slot
    lua_Integer pos = e;
    switch (lua_gettop(L)) {
    case 2:
        break;
    case 3: {
        pos = luaL_checkinteger(L, 2);
        luaL_argcheck(L, static_cast<lua_Unsigned>(pos) - 1u < static_cast<lua_Unsigned>(e), 2,
                      "position out of bounds");
        MoveCharge charge(L);
        for (lua_Integer i = e; i > pos; --i) {
            charge.One();
            lua_geti(L, 1, i - 1);
            lua_seti(L, 1, i);
        }
        charge.Flush();
        break;
    }
    default:
        return luaL_error(L, "wrong number of arguments to 'insert'");
    }
    lua_seti(L, 1, pos);
    return 0;
}

int TableRemove(lua_State* L) {
    const lua_Integer size = LengthOf(L, 1, kRead | kWrite);
    lua_Integer pos = luaL_optinteger(L, 2, size);
    if (pos != size)
        // The library names the table as the bad argument here; so do we.
        luaL_argcheck(L, static_cast<lua_Unsigned>(pos) - 1u <= static_cast<lua_Unsigned>(size), 1,
                      "position out of bounds");
    lua_geti(L, 1, pos);
    MoveCharge charge(L);
    for (; pos < size; ++pos) {
        charge.One();
        lua_geti(L, 1, pos + 1);
        lua_seti(L, 1, pos);
    }
    charge.Flush();
    lua_pushnil(L);
    lua_seti(L, 1, pos);
    return 1;
}

int TableMove(lua_State* L) {
    const lua_Integer f = luaL_checkinteger(L, 2);
    const lua_Integer e = luaL_checkinteger(L, 3);
    const lua_Integer t = luaL_checkinteger(L, 4);
    const int target = !lua_isnoneornil(L, 5) ? 5 : 1;
    CheckTable(L, 1, kRead);
    CheckTable(L, target, kWrite);
    if (e >= f) {
        luaL_argcheck(L, f > 0 || e < LUA_MAXINTEGER + f, 3, "too many elements to move");
        const lua_Integer n = e - f + 1;
        luaL_argcheck(L, t <= LUA_MAXINTEGER - n + 1, 4, "destination wrap around");
        MoveCharge charge(L);
        // Backwards when the ranges overlap with the destination after the source.
        if (t > e || t <= f || (target != 1 && !lua_compare(L, 1, target, LUA_OPEQ))) {
            for (lua_Integer i = 0; i < n; ++i) {
                charge.One();
                lua_geti(L, 1, f + i);
                lua_seti(L, target, t + i);
            }
        } else {
            for (lua_Integer i = n - 1; i >= 0; --i) {
                charge.One();
                lua_geti(L, 1, f + i);
                lua_seti(L, target, t + i);
            }
        }
        charge.Flush();
    }
    lua_pushvalue(L, target);
    return 1;
}

// --- Library functions charged before they run. Each wrapper calls the library's function in its
// own frame, so the function's argument errors name it as before; the charge is an estimate from
// the arguments that stays within what the function accepts, so that a call it refuses still
// gets its own error.

constexpr uint64_t kMaxStackCharge = 1'000'000; // results beyond this the function refuses itself

size_t StringLength(lua_State* L, int arg) {
    size_t length = 0;
    if (lua_type(L, arg) == LUA_TSTRING) lua_tolstring(L, arg, &length);
    return length;
}

lua_Integer IntegerOr(lua_State* L, int arg, lua_Integer fallback) {
    int isInteger = 0;
    const lua_Integer value = lua_tointegerx(L, arg, &isInteger);
    return isInteger ? value : fallback;
}

// The elements of [i, j], at most the cap.
uint64_t RangeCount(lua_Integer i, lua_Integer j, uint64_t cap) {
    if (i > j) return 0;
    const lua_Unsigned n = static_cast<lua_Unsigned>(j) - static_cast<lua_Unsigned>(i) + 1u;
    return n == 0 ? cap : std::min<uint64_t>(n, cap);
}

// string.byte(s, i, j) pushes a result per byte.
uint64_t ByteCost(lua_State* L) {
    const size_t length = StringLength(L, 1);
    const lua_Integer i = IntegerOr(L, 2, 1);
    const lua_Integer j = IntegerOr(L, 3, i);
    const auto at = [&](lua_Integer p) -> lua_Integer {
        if (p >= 0) return p;
        return -p > static_cast<lua_Integer>(length) ? 0 : static_cast<lua_Integer>(length) + p + 1;
    };
    return RangeCount(std::max<lua_Integer>(at(i), 1), std::min<lua_Integer>(at(j), length), kMaxStackCharge);
}

// utf8.codepoint pushes a result per character; len and offset walk the bytes.
uint64_t CodepointCost(lua_State* L) {
    return std::min<uint64_t>(StringLength(L, 1), kMaxStackCharge);
}
uint64_t WalkCost(lua_State* L) {
    return StringLength(L, 1) / 2;
}

// table.unpack(t, i, j) pushes a result per element; table.concat reads each (a missing one ends
// it at once, so the charge stops at the table's own elements).
uint64_t UnpackCost(lua_State* L) {
    const lua_Integer length = lua_type(L, 1) == LUA_TTABLE ? static_cast<lua_Integer>(lua_rawlen(L, 1)) : 0;
    return RangeCount(IntegerOr(L, 2, 1), IntegerOr(L, 3, length), kMaxStackCharge);
}
uint64_t ConcatCost(lua_State* L) {
    if (lua_type(L, 1) != LUA_TTABLE) return 0;
    const lua_Integer length = static_cast<lua_Integer>(lua_rawlen(L, 1));
    return 3 * RangeCount(IntegerOr(L, 3, 1), IntegerOr(L, 4, length), static_cast<uint64_t>(length) + 1);
}

// table.sort: n log n comparisons.
uint64_t SortCost(lua_State* L) {
    if (lua_type(L, 1) != LUA_TTABLE) return 0;
    const uint64_t n = lua_rawlen(L, 1);
    uint64_t log = 1;
    while ((uint64_t{1} << log) < n && log < 63)
        ++log;
    return 2 * n * log;
}

// Conversions and compilation read their text.
uint64_t TextCost(lua_State* L) {
    return StringLength(L, 1) / kBytesPerWorkUnit;
}

// A collection walks the state's memory.
uint64_t CollectCost(lua_State* L) {
    const char* option = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : "collect";
    if (std::strcmp(option, "collect") != 0 && std::strcmp(option, "step") != 0) return 0;
    return StateOf(L).used / kBytesPerWorkUnit;
}

using CostOf = uint64_t (*)(lua_State*);

template <CostOf cost> int Charged(lua_State* L) {
    ChargeWork(L, cost(L));
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

// Replaces t[name] (t at the top) by the wrapper around it.
void Wrap(lua_State* L, const char* name, lua_CFunction wrapper) {
    if (lua_getfield(L, -1, name) != LUA_TFUNCTION || !lua_tocfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushcclosure(L, wrapper, 1);
    lua_setfield(L, -2, name);
}

void Replace(lua_State* L, const char* name, lua_CFunction function) {
    lua_pushcfunction(L, function);
    lua_setfield(L, -2, name);
}

} // namespace

void OpenBoundedLibrary(lua_State* L) {
    lua_getglobal(L, "string");
    Replace(L, "find", Find);
    Replace(L, "match", MatchFirst);
    Replace(L, "gmatch", MatchAll);
    Replace(L, "gsub", Substitute);
    Replace(L, "rep", Repeat);
    Wrap(L, "byte", Charged<ByteCost>);
    lua_pop(L, 1);

    lua_getglobal(L, "table");
    Replace(L, "insert", TableInsert);
    Replace(L, "remove", TableRemove);
    Replace(L, "move", TableMove);
    Wrap(L, "unpack", Charged<UnpackCost>);
    Wrap(L, "concat", Charged<ConcatCost>);
    Wrap(L, "sort", Charged<SortCost>);
    lua_pop(L, 1);

    lua_getglobal(L, "utf8");
    Wrap(L, "codepoint", Charged<CodepointCost>);
    Wrap(L, "len", Charged<WalkCost>);
    Wrap(L, "offset", Charged<WalkCost>);
    lua_pop(L, 1);

    lua_pushglobaltable(L);
    Wrap(L, "tonumber", Charged<TextCost>);
    Wrap(L, "collectgarbage", Charged<CollectCost>);
    lua_pop(L, 1);
}

} // namespace platform::catalog::script
