// A user-function library for nxhost's test: at start it registers the action of its one button
// and writes the menu files that put the button into NX's menu, as the plug-in does; pressed, the
// button writes its name into the listing window.
#include "platform/nxopen/nxopen/menubar.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_ui.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

NXOpen::MenuBar::MenuBarManager::CallbackStatus Pressed(NXOpen::MenuBar::MenuButtonEvent* event) {
    UF_UI_open_listing_window();
    const std::string line = "pressed " + event->ActiveButton()->ButtonName().str() + "\n";
    UF_UI_write_listing_window(line.c_str());
    return NXOpen::MenuBar::MenuBarManager::CallbackStatusContinue;
}

} // namespace

extern "C" void ufsta(char*, int*, int) {
    UF_initialize();
    NXOpen::Session::GetSession()->MenuBarManager()->AddMenuAction("callback_7", Pressed);
    char* folder = nullptr;
    UF_translate_variable("TEST_MENU_FOLDER", &folder);
    if (!folder) return;
    const std::filesystem::path root(folder);
    std::filesystem::create_directories(root / "startup");
    std::filesystem::create_directories(root / "application");
    std::ofstream(root / "startup" / "test.men")
        << "VERSION 120\r\nEDIT UG_GATEWAY_MAIN_MENUBAR\r\n\r\nMODIFY\r\n"
           "APPLICATION_BUTTON UG_APP_NOPART\r\nMENU_FILES test.men\r\n\r\n"
           "END_OF_MODIFY";
    std::ofstream(root / "application" / "test.men")
        << "VERSION 120\r\nEDIT UG_GATEWAY_MAIN_MENUBAR\r\n\r\n"
           "AFTER UG_APPLICATION\r\nCASCADE_BUTTON TEST_POOL\r\n"
           "LABEL Test\r\nEND_OF_AFTER\r\n\r\nMENU TEST_POOL\r\n"
           "BUTTON VLT_BTN7\r\nLABEL Seven\r\nMESSAGE The seventh\r\n"
           "BITMAP seven.bmp\r\nACTIONS callback_7\r\nEND_OF_MENU\r\n";
    UF_terminate();
}

extern "C" void ufusr(char* param, int*, int) {
    UF_UI_open_listing_window();
    UF_UI_write_listing_window(("ufusr " + std::string(param) + "\n").c_str());
}

extern "C" int ufusr_ask_unload(void) {
    return 3;
}

extern "C" void ufusr_cleanup(void) {
    UF_print_syslog("cleanup", false);
}
