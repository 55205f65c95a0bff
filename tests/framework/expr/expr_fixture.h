// The English language library as the resource handle, a chosen user locale and, on demand, an
// application whose profile holds the dot option.
#pragma once

#include "framework/expr/evaluator.h"
#include "platform/mfc/winapp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace exprtest {

class ExprTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Switches the user locale ("en_US", "de_DE", "fr_FR") and reads the separators again.
    void UseLocale(const char* name);
    // An application with a profile file of its own; dotOption < 0 leaves the option unset.
    void StartApp(int dotOption = -1);
    CWinApp* app() { return app_.get(); }

private:
    HMODULE language_ = nullptr;
    std::unique_ptr<CWinApp> app_;
    std::string profile_;
};

} // namespace exprtest
