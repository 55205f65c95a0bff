// The registrar: what scripts write to the current user's classes and what removal keeps.
#include "platform/atl/registrar.h"

#include "platform/com/variant.h"
#include "platform/win32/registry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::atl::RunRegistrarScript;

// A key that cannot be opened gives an empty string, which the tests read as nothing written.
// Whole dumps are compared, so the user's classes must be empty when a test starts.
std::string Dump() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Classes", 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
    std::string dump = platform::win32::DumpRegistry(key);
    RegCloseKey(key);
    return dump;
}

bool Exists(const char* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, (std::string("Software\\Classes\\") + path).c_str(), 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

TEST(Registrar, WritesTypedValuesWithReplacements) {
    // Two quotes inside a string stand for one, and %%1 becomes a literal %1. The quote in O'Neil
    // does not end the string it is inserted into. Numbers may be hexadecimal or decimal: 0x10 is
    // dumped as 00000010 and 42 as 0000002a.
    const char* script = R"(HKCR
{
    'Some Key' = s 'It''s %NAME%'
    {
        val Number = d '0x10'
        val Decimal = d '42'
        val Bytes = b '00FF10'
        Command = s '"%MODULE%" %%1'
    }
})";
    ASSERT_EQ(RunRegistrarScript(script, {{"NAME", "O'Neil"}, {"MODULE", "/opt/x.ocx"}}, true), S_OK);
    // Paths are relative to the classes key and @ is a key's default value. The dump escapes
    // quotes and backslashes itself, hence the doubled escapes here.
    EXPECT_EQ(Dump(), "[\"Some Key\"]\n@=sz:\"It's O'Neil\"\n\"Number\"=dword:00000010\n"
                      "\"Decimal\"=dword:0000002a\n\"Bytes\"=hex(3):00ff10\n"
                      "[\"Some Key\\\\Command\"]\n@=sz:\"\\\"/opt/x.ocx\\\" %1\"\n");
}

TEST(Registrar, RefusesBadScriptsAndOtherHivesWithoutWriting) {
    // Malformed scripts give DISP_E_EXCEPTION and a well-formed one for another hive gives
    // E_ACCESSDENIED. In the last case the HKCR part is fine, yet nothing of it may be written, so
    // the whole script has to be checked before the first write.
    const struct {
        const char* script;
        HRESULT result;
    } cases[] = {
        {"HKCR { A = s 'x' ", DISP_E_EXCEPTION},            // no closing brace
        {"HKCR { A = s 'unterminated }", DISP_E_EXCEPTION}, // open quote
        {"HKCR { A = q 'x' }", DISP_E_EXCEPTION},           // unknown type
        {"HKCR { val A }", DISP_E_EXCEPTION},               // a value without data
        {"HKCR { A = d 'twelve' }", DISP_E_EXCEPTION},      // not a number
        {"HKCR { A = s '%UNKNOWN%' }", DISP_E_EXCEPTION},   // no such replacement
        {"HKCR { 'A\\B' }", DISP_E_EXCEPTION},              // a path in one name
        {"NOWHERE { A }", DISP_E_EXCEPTION},
        {"HKLM { Software { A } }", E_ACCESSDENIED}, // registration writes the current user's hive only
        {"HKCR { A } HKLM { B }", E_ACCESSDENIED},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunRegistrarScript(c.script, {}, true), c.result) << c.script;
        // Nothing is cleaned up between cases, so a key written by one would fail the later ones
        // too.
        EXPECT_EQ(Dump(), "") << c.script;
    }
    HKEY machine = nullptr;
    // Dump sees only the current user's classes, so the machine hive is probed separately.
    EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\A", 0, KEY_READ, &machine), ERROR_SUCCESS);
}

TEST(Registrar, ForceRemoveRewritesAndDeleteOnlyDeletes) {
    // RegSetValueA creates the missing keys on the path, so this makes both Forced and its child
    // Stale.
    ASSERT_EQ(RegSetValueA(HKEY_CURRENT_USER, "Software\\Classes\\Forced\\Stale", REG_SZ, "old", 3),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueA(HKEY_CURRENT_USER, "Software\\Classes\\Gone\\Below", REG_SZ, "old", 3),
              ERROR_SUCCESS);
    // ForceRemove drops the whole tree under Forced before writing it anew, so Stale goes and
    // Fresh appears. Delete takes Gone together with Below and must also succeed on the second
    // run, when Gone no longer exists.
    const char* script = "HKCR { ForceRemove Forced = s 'new' { Fresh } Delete Gone }";
    ASSERT_EQ(RunRegistrarScript(script, {}, true), S_OK);
    EXPECT_FALSE(Exists("Forced\\Stale"));
    EXPECT_TRUE(Exists("Forced\\Fresh"));
    EXPECT_FALSE(Exists("Gone"));
    // Running it twice leaves the same.
    const std::string once = Dump();
    ASSERT_EQ(RunRegistrarScript(script, {}, true), S_OK);
    EXPECT_EQ(Dump(), once);
}

TEST(Registrar, RemovalKeepsNoRemoveKeysAndPlainKeysStillInUse) {
    // Each key shows one rule of removal: Shared is protected, Mine goes with everything below it,
    // and the plain keys go only if nothing foreign is left in them. Plain has a value and a
    // subkey from the script itself, so it counts as unused only once those are removed.
    const char* script = R"(HKCR
{
    NoRemove Shared
    {
        ForceRemove Mine = s 'x' { Deep { Deeper } }
        Plain = s 'p' { val Named = s 'n' Leaf }
        Used = s 'u' { Leaf }
        Valued = s 'v'
    }
})";
    ASSERT_EQ(RunRegistrarScript(script, {}, true), S_OK);
    // Another writer adds a subkey below one plain key and a value to another.
    ASSERT_EQ(RegSetValueA(HKEY_CURRENT_USER, "Software\\Classes\\Shared\\Used\\Other", REG_SZ, "o", 1),
              ERROR_SUCCESS);
    HKEY valued = nullptr;
    // Opens without creating, so it also proves that the script made Valued.
    ASSERT_EQ(
        RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Classes\\Shared\\Valued", 0, KEY_ALL_ACCESS, &valued),
        ERROR_SUCCESS);
    // The length of 2 counts the terminator.
    RegSetValueExA(valued, "Foreign", 0, REG_SZ, reinterpret_cast<const BYTE*>("f"), 2);
    RegCloseKey(valued);

    // The same script with false undoes the registration.
    ASSERT_EQ(RunRegistrarScript(script, {}, false), S_OK);
    // Used stays because of Other and Valued because of its Foreign value, but Leaf below Used
    // still goes: keeping a key does not keep the script's own keys under it.
    const struct {
        const char* key;
        bool kept;
    } cases[] = {
        {"Shared", true},         {"Shared\\Mine", false},       {"Shared\\Plain", false},
        {"Shared\\Used", true},   {"Shared\\Used\\Leaf", false}, {"Shared\\Used\\Other", true},
        {"Shared\\Valued", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Exists(c.key), c.kept) << c.key;
    // Unregistering what is not there is not a failure.
    EXPECT_EQ(RunRegistrarScript(script, {}, false), S_OK);
}

} // namespace
