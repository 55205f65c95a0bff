/*
 * Gives a test its language library as the MFC resource handle, a user locale and, on request, an
 * application with its own profile file. A change of locale or application is followed by
 * ReloadNumberFormat, so that the separators in use match the new state.
 */
#include "tests/framework/expr/expr_fixture.h"

#include "platform/testing/seams.h"
#include "platform/win32/modules.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace exprtest {

void ExprTest::SetUp() {
    language_ = LoadLibraryA(WQ5_LANGUAGE_1033);
    ASSERT_NE(language_, nullptr);
    AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(language_));
    UseLocale("en_US");
}

void ExprTest::TearDown() {
    // The application goes before its profile file is removed and before the final reload.
    app_.reset();
    if (!profile_.empty()) std::filesystem::remove(profile_);
    AfxSetResourceHandle(nullptr);
    if (language_) FreeLibrary(language_);
    ReloadNumberFormat();
}

void ExprTest::UseLocale(const char* name) {
    platform::testing::SetUserLocale(platform::testing::LocaleFromName(name));
    ReloadNumberFormat();
}

void ExprTest::StartApp(int dotOption) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    profile_ = ::testing::TempDir() + "expr_" + info->name() + ".ini";
    // A dot option left by an earlier run must not be read when dotOption is negative.
    std::filesystem::remove(profile_);
    app_ = std::make_unique<CWinApp>("ExprTest");
    app_->m_pszProfileName = strdup(profile_.c_str()); // the application frees it
    if (dotOption >= 0) app_->WriteProfileInt("Numbers", "DotIsDecimalPoint", dotOption);
    ReloadNumberFormat();
}

} // namespace exprtest
