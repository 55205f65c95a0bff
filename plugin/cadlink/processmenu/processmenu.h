// The writer of NX's menu, start-up hook, ribbon and toolbar files from the framework's menu lists.
// NX reads the files once, at its start; the plug-in rewrites them at every start-up.
#pragma once

#include "plugin/TviaCadComm/TviaCadCommUI.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One entry as the files use it; texts in UTF-8, CR and LF already made blanks.
struct menuEntryS {
    uint32_t key = 0;
    std::string displayText, helpText, icon, parent;
};

// The entries of a framework list, in list order.
std::vector<menuEntryS> readMenuEntries(const TviaCadComm::cadIfaceUIEntriesC& list);
// The text with every CR and LF made a blank, so that no text can start a line of its own.
std::string menuText(std::string text);
// "a, B ,c" -> {"A", "B", "C"}: split at each comma, upper case, trimmed; empty tokens kept.
std::vector<std::string> splitApplicationList(const std::string& list);

// Where and whether the files are written: the options "PrepareMenu" and "PrepareMenuPath" of the
// application "cadlink", section "UI", and the folder of the installation's own copies.
struct menuOptionsS {
    bool prepareMenu = true;        // a missing option counts as true
    std::string targetFolder;       // PrepareMenuPath, expanded
    std::string installationFolder; // the folder holding the plug-in module's folder
};
menuOptionsS readMenuOptions();

class processMenuC {
public:
    explicit processMenuC(menuOptionsS options) : options_(std::move(options)) {}

    // The absolute path to write the relative file to ("\" and "/" both separate), or "" when the
    // file is not to be written; creates a missing target folder (with the restart message).
    std::string initStream(const std::string& relative);

    // Each returns 1 when its file (all files) was written, 0 otherwise.
    int writeMenuStartupHookFile(const std::string& menuName, const std::string& applicationList);
    int writeMenuFile(const std::vector<menuEntryS>& entries, const std::string& relative,
                      const std::string& menuName);
    int writeRibbonFile(const std::vector<menuEntryS>& entries, const std::string& relative,
                        const std::string& title);
    int writeToolbarFile(const std::vector<menuEntryS>& entries, const std::string& toolbarName);

    // The files' texts, as written.
    static std::string hookText(const std::string& menuName, const std::string& applicationList);
    std::string menuText(const std::vector<menuEntryS>& entries, const std::string& menuName);
    static std::string ribbonText(const std::vector<menuEntryS>& entries, const std::string& title);

    // Display text -> the key of the first menu button written with it.
    const std::map<std::string, uint32_t>& buttons() const { return buttons_; }

private:
    // Writes the text under a temporary name beside the target and renames it; reports a failure
    // in the listing window. 1 or 0.
    int writeFile(const std::string& relative, const std::string& text);

    menuOptionsS options_;
    std::map<std::string, uint32_t> buttons_;
};

// What the menu step reads of the framework menu: the lists "" (the menu), "app" and "toolbar",
// the menu's and the toolbar's names.
struct menuListsS {
    std::vector<menuEntryS> menu, app, toolbar;
    std::string menuName, toolbarName;
};
menuListsS readMenuLists(const TviaCadComm::cadIfaceUIC& menu);

// The menu step of the start-up: every file in the order and under the conditions of the file set.
void writeMenuFiles(processMenuC& writer, const menuListsS& lists, const std::string& applicationList);
