// User types, misc status and verbs read from a class's key, with damaged verb entries skipped.
#include "platform/com/objbase.h"
#include "platform/com/olereg.h"
#include "platform/win32/registry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr CLSID kClass{0x0A11CE00, 0x1111, 0x2222, {0x33, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66}};
// Differs from kClass in its first field and is never written, so it stands for an unregistered
// class.
constexpr CLSID kUnknown{0x0A11CE01, 0x1111, 0x2222, {0x33, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66}};
const std::string kKey = "CLSID\\{0A11CE00-1111-2222-3333-444455556666}";

// Writes the default value of a key, creating the key if needed. A failed ASSERT leaves only this
// helper, so the calling test goes on.
void Set(const std::string& key, const std::string& value) {
    ASSERT_EQ(
        RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), static_cast<DWORD>(value.size())),
        ERROR_SUCCESS);
}

// Copies and frees a returned string, so the pointer is dead afterwards. Null gives an empty
// result, and the narrowing suits ASCII text only.
std::string Take(LPOLESTR text) {
    std::string out;
    for (LPOLESTR c = text; c && *c; ++c)
        out += static_cast<char>(*c);
    CoTaskMemFree(text);
    return out;
}

TEST(OleRegistry, UserTypesAndMiscStatus) {
    Set(kKey, "Test Control");
    Set(kKey + "\\AuxUserType\\2", "TestCtl");
    Set(kKey + "\\MiscStatus", "131473");
    Set(kKey + "\\MiscStatus\\1", "200");
    Set(kKey + "\\MiscStatus\\4", "12x"); // not a number: the default applies

    LPOLESTR name = nullptr;
    ASSERT_EQ(OleRegGetUserType(kClass, USERCLASSTYPE_FULL, &name), S_OK);
    EXPECT_EQ(Take(name), "Test Control");
    ASSERT_EQ(OleRegGetUserType(kClass, USERCLASSTYPE_SHORT, &name), S_OK);
    EXPECT_EQ(Take(name), "TestCtl");
    // Only AuxUserType\2, the short name, was written.
    ASSERT_EQ(OleRegGetUserType(kClass, USERCLASSTYPE_APPNAME, &name), S_OK); // falls back to the full name
    EXPECT_EQ(Take(name), "Test Control");
    EXPECT_EQ(OleRegGetUserType(kUnknown, USERCLASSTYPE_FULL, &name), REGDB_E_CLASSNOTREG);

    DWORD status = 7;
    EXPECT_EQ(OleRegGetMiscStatus(kClass, 1, &status), S_OK);
    EXPECT_EQ(status, 200u);
    // Aspect 2 has no subkey, so the value of MiscStatus itself answers.
    EXPECT_EQ(OleRegGetMiscStatus(kClass, 2, &status), S_OK);
    EXPECT_EQ(status, 131473u);
    EXPECT_EQ(OleRegGetMiscStatus(kClass, 4, &status), S_OK);
    EXPECT_EQ(status, 131473u);
    EXPECT_EQ(OleRegGetMiscStatus(kUnknown, 1, &status), REGDB_E_CLASSNOTREG);
    // A failed lookup still writes the output: the 131473 from before becomes 0.
    EXPECT_EQ(status, 0u);
}

TEST(OleRegistry, VerbsInNumberOrderWithBadEntriesSkipped) {
    Set(kKey, "Test Control");
    IEnumOLEVERB* e = nullptr;
    // Must come before the Verb keys are written: the class is known but has no verbs yet, which
    // is a different error from an unknown class.
    EXPECT_EQ(OleRegEnumVerbs(kClass, &e), OLEOBJ_E_NOVERBS);
    Set(kKey + "\\Verb\\0", "&Edit,0,2");
    Set(kKey + "\\Verb\\-3", "Hide, it,0,1"); // a comma in the name
    Set(kKey + "\\Verb\\1", "&Properties...,0,2");
    Set(kKey + "\\Verb\\x", "Bad,0,0");
    Set(kKey + "\\Verb\\2", "Missing fields");
    Set(kKey + "\\Verb\\3", "Bad flags,a,0");
    ASSERT_EQ(OleRegEnumVerbs(kClass, &e), S_OK);
    OLEVERB verbs[5] = {};
    ULONG got = 0;
    EXPECT_EQ(e->Next(5, verbs, &got), S_FALSE);
    ASSERT_EQ(got, 3u);
    // Sorted as numbers, giving -3, 0, 1, whatever order the keys were written in.
    EXPECT_EQ(verbs[0].lVerb, -3);
    EXPECT_EQ(verbs[0].grfAttribs, 1u);
    // The last two comma-separated fields are the flags and attributes, and the rest is the name:
    // "Hide, it,0,1" splits into "Hide, it", 0 and 1.
    EXPECT_EQ(Take(verbs[0].lpszVerbName), "Hide, it");
    EXPECT_EQ(verbs[1].lVerb, 0);
    EXPECT_EQ(Take(verbs[1].lpszVerbName), "&Edit");
    EXPECT_EQ(verbs[2].lVerb, 1);
    EXPECT_EQ(verbs[2].grfAttribs, 2u);
    EXPECT_EQ(Take(verbs[2].lpszVerbName), "&Properties...");
    e->Release();
    EXPECT_EQ(OleRegEnumVerbs(kUnknown, &e), REGDB_E_CLASSNOTREG);
}

} // namespace
