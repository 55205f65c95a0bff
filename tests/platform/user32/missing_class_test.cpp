// Classes made on demand: a window of a class that is not registered asks the handler first, and
// the handler is not asked for classes that exist.
#include "platform/user32/seams.h"
#include "platform/user32/user32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_asked;

void MakeOnDemand(const char* name) {
    g_asked.emplace_back(name);
    if (std::strncmp(name, "OnDemand", 8) != 0) return;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

TEST(MissingClass, TheHandlerMayRegisterTheClassBeforeCreationGivesUp) {
    g_asked.clear();
    EXPECT_EQ(CreateWindowExA(0, "OnDemandA", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    platform::user32::SetMissingClassHandler(&MakeOnDemand);
    HWND made =
        CreateWindowExA(0, "OnDemandA", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(made, nullptr);
    HWND again =
        CreateWindowExA(0, "OnDemandA", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(CreateWindowExA(0, "Unknown", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
    platform::user32::SetMissingClassHandler(nullptr);
    EXPECT_EQ(g_asked, (std::vector<std::string>{"OnDemandA", "Unknown"})); // not asked once the class exists
    DestroyWindow(made);
    DestroyWindow(again);
}

} // namespace
