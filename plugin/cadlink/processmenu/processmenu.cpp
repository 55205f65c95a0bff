/*
 * Turns the framework's menu lists into the text files NX loads for its menus, ribbons and
 * toolbars, and writes them below a configured folder. writeMenuFiles drives a run: a builder
 * makes a file's text, writeFile asks initStream for the path, and an empty path means that
 * nothing is written. The menu builder also records display texts and keys in buttons_, where
 * writeToolbarFile looks its buttons up, so menus must be built before toolbars on the same
 * processMenuC. The name VLT_BTN plus key ties a button together across the files.
 */
#include "plugin/cadlink/processmenu/processmenu.h"

#include "platform/nxopen/uf_ui.h"
#include "plugin/TviaCore/TviaCadSystem/TviaCadSystem.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr char kTraceFile[] = "cadlink\\processmenu";
#define TRACE(level, message) TVIA_TRACE(kTraceFile, level, message)

constexpr char kCrLf[] = "\r\n";

// "\" and "/" both separate; the files are written with "/".
std::string Slashed(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    // "startup//T.tbr" names a file of "startup".
    std::string out;
    for (char c : path)
        if (!(c == '/' && !out.empty() && out.back() == '/')) out += c;
    return out;
}

std::string DirectoryPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string FilePart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Join(const std::string& folder, const std::string& child) {
    if (folder.empty()) return child;
    if (child.empty()) return folder;
    return folder.back() == '/' ? folder + child : folder + "/" + child;
}

void WriteListing(const std::string& text) {
    UF_CALL(UF_UI_write_listing_window((text + "\n").c_str()));
}

bool ListingOpen() {
    logical open = false;
    UF_CALL(UF_UI_is_listing_window_open(&open));
    return open;
}

// Tries the folder by creating a small file in it, since seeing a directory does not prove that
// files can be made there. The probe is removed again, and a failure to remove it is ignored.
bool Writable(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return false;
    const fs::path probe = folder / ".cadlink-probe";
    {
        std::ofstream out(probe, std::ios::binary);
        if (!out) return false;
    }
    fs::remove(probe, ec);
    return true;
}

// The number comes separately from the entry because writeToolbarFile passes the key of the
// matching menu button. The menu builder appends its own ACTIONS line after the block.
void AddButtonBlock(std::string& out, const menuEntryS& e, uint32_t n) {
    out += "BUTTON VLT_BTN" + std::to_string(n) + kCrLf;
    out += "LABEL " + e.displayText + kCrLf;
    out += "MESSAGE " + e.helpText + kCrLf;
    out += "BITMAP " + e.icon + kCrLf;
}

// The sub-menu entries grouped by parent text, each group's positions in list order; groups in the
// order of their first member's position.
std::vector<std::vector<size_t>> Groups(const std::vector<menuEntryS>& entries) {
    std::vector<std::vector<size_t>> groups;
    std::map<std::string, size_t> index;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].parent.empty()) continue;
        // emplace leaves a known parent's index alone, so a new group starts just at a parent's
        // first entry and is never empty. Parents A, B, A at positions 0, 1, 2 give {0, 2} and
        // {1}.
        auto [it, added] = index.emplace(entries[i].parent, groups.size());
        if (added) groups.emplace_back();
        groups[it->second].push_back(i);
    }
    return groups;
}

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Trimmed(const std::string& s) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t b = 0, e = s.size();
    while (b < e && blank(s[b]))
        ++b;
    while (e > b && blank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Accepts a word, a number or a native boolean, and gives true when the option is missing or
// cannot be read. " off " and "0" give false, "12" gives true; text such as "2x", neither a known
// word nor a whole number, goes on to toBool.
bool OptionFlag(const mzComVariantC& value) {
    if (value.isEmpty()) return true;
    const std::string text = Upper(Trimmed(value.asString().toUtf8()));
    if (!text.empty()) {
        if (text == "FALSE" || text == "NO" || text == "OFF") return false;
        if (text == "TRUE" || text == "YES" || text == "ON") return true;
        char* end = nullptr;
        const long n = std::strtol(text.c_str(), &end, 10);
        if (end && *end == '\0') return n != 0;
    }
    bool flag = true;
    return value.toBool(flag) == 0 ? flag : true;
}

} // namespace

std::string menuText(std::string text) {
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

std::vector<menuEntryS> readMenuEntries(const TviaCadComm::cadIfaceUIEntriesC& list) {
    std::vector<menuEntryS> out;
    const int32_t count = list.count();
    out.reserve(count > 0 ? static_cast<size_t>(count) : 0);
    for (int32_t i = 0; i < count; ++i) {
        const TviaCadComm::cadIfaceUIEntryC entry = list.item(i);
        menuEntryS e;
        e.key = static_cast<uint32_t>(entry.getKey());
        e.displayText = menuText(entry.getDisplayText().toUtf8());
        e.helpText = menuText(entry.getHelpText().toUtf8());
        e.icon = menuText(entry.getExtraLargeIcon().toUtf8());
        e.parent = menuText(entry.getParent().toUtf8());
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<std::string> splitApplicationList(const std::string& list) {
    std::vector<std::string> out;
    if (list.empty()) return out;
    size_t from = 0;
    // A trailing comma leads to one more round: "a," gives "A" and an empty token, because the
    // loop ends when no comma is left and not when the text is used up.
    while (true) {
        const size_t comma = list.find(',', from);
        out.push_back(
            Trimmed(Upper(list.substr(from, comma == std::string::npos ? std::string::npos : comma - from))));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return out;
}

menuOptionsS readMenuOptions() {
    menuOptionsS o;
    const TviaCadComm::globalOptionsC options = TviaCadComm::getGlobalOptions(mzComStringC("cadlink"));
    o.prepareMenu =
        OptionFlag(options.getOption(mzComStringC("UI"), mzComStringC("PrepareMenu"), mzComVariantC()));
    const mzComVariantC path = options.getOption(mzComStringC("UI"), mzComStringC("PrepareMenuPath"),
                                                 mzComVariantC(mzComStringC("")));
    o.targetFolder = Slashed(TviaCadSystem::resolveEnvironment(path.asString()).toUtf8());
    // Two steps up from the module file: "X/bin/m.dll" becomes "X/bin" and then "X".
    o.installationFolder = DirectoryPart(DirectoryPart(Slashed(TviaCadSystem::currentModulPath().toUtf8())));
    return o;
}

// Checks in order whether writing is switched off, whether the installation supplies the file, and
// whether the folder is usable; a failed check gives an empty path, which writeFile takes as
// nothing to do. With the target folder "D:/nx", "startup//T.tbr" gives "D:/nx/startup/T.tbr".
std::string processMenuC::initStream(const std::string& relativeText) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "processMenuC::initStream"};
    return traceRoutine(site, [&]() -> std::string {
        const std::string relative = Slashed(relativeText);
        std::error_code ec;
        if (!options_.prepareMenu) return {};
        if (!options_.installationFolder.empty() &&
            fs::exists(Join(options_.installationFolder, relative), ec)) {
            TRACE(kTraceLevelInfo,
                  mzComStringC::fromUtf8(("the installation has its own " + relative).c_str()));
            return {};
        }
        const std::string folder = Join(options_.targetFolder, DirectoryPart(relative));
        // A file in the folder's place counts as a folder that cannot be made.
        if (!folder.empty() && !fs::is_directory(folder, ec)) {
            // The directory check and the probe below decide, not this call's result. A folder
            // that already exists skips the probe, so missing write access there shows up later,
            // in writeFile.
            fs::create_directories(folder, ec);
            if (fs::is_directory(folder, ec) && Writable(folder)) {
                // An open listing window suppresses the restart message, so a run that creates
                // several folders does not repeat it once the first one has opened the window.
                if (!ListingOpen()) {
                    UF_CALL(UF_UI_open_listing_window());
                    WriteListing(
                        Str2NXStr(zTR("Die Spracheinstellungen wurden angepasst, bitte starten Sie NX neu, "
                                      "um Zugriff auf die Menüs zu erhalten"))
                            .str());
                }
            } else {
                UF_CALL(UF_UI_open_listing_window());
                mzComStringC text =
                    zTR("Fehler beim Erstellen von Menüdateien unter '%1'! Bitte überprüfen Sie "
                        "die Zielpfadangabe in der Konfiguration.");
                std::string message = Str2NXStr(text).str();
                const size_t at = message.find("%1");
                if (at != std::string::npos) message.replace(at, 2, folder);
                WriteListing(message);
                return {};
            }
        }
        return Join(folder, FilePart(relative));
    });
}

// Returns 0 both for a failed write and for a file that initStream says is not wanted; callers
// cannot tell the two apart.
int processMenuC::writeFile(const std::string& relative, const std::string& text) {
    const std::string target = initStream(relative);
    if (target.empty()) return 0;
    // Written beside the target and renamed, so NX never reads a half-written file.
    const std::string temporary = target + ".tmp";
    bool ok = false;
    {
        // Binary mode keeps the builders' CR LF pairs as they are; text mode on Windows would put
        // a second CR before the LF.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            // Closing before the state is read brings errors of the final flush into ok.
            out.close();
            ok = static_cast<bool>(out);
        }
    }
    std::error_code ec;
    if (ok) {
        fs::rename(temporary, target, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(temporary, ec);
        UF_CALL(UF_UI_open_listing_window());
        std::string message = Str2NXStr(zTR("Fehler beim Schreiben der Menüdatei '%1'!")).str();
        const size_t at = message.find("%1");
        if (at != std::string::npos) message.replace(at, 2, target);
        WriteListing(message);
        TRACE(kTraceLevelError, mzComStringC::fromUtf8(("menu file not written: " + target).c_str()));
        return 0;
    }
    return 1;
}

// For the menu name T and the list "a, b" the text names UG_APP_A and UG_APP_B with T.men, then
// UG_APP_NOPART with TNoPart.men; the last pair is written even for an empty list. The file names
// must match those that writeMenuFiles uses below "application".
std::string processMenuC::hookText(const std::string& menuName, const std::string& applicationList) {
    // The :: is needed: inside the class the member menuText hides the free function that blanks
    // line breaks.
    const std::string m = ::menuText(menuName);
    std::string out = std::string("VERSION 120") + kCrLf + "EDIT UG_GATEWAY_MAIN_MENUBAR" + kCrLf + kCrLf +
                      "MODIFY" + kCrLf;
    for (const std::string& a : splitApplicationList(applicationList)) {
        out += "APPLICATION_BUTTON UG_APP_" + ::menuText(a) + kCrLf;
        out += "MENU_FILES " + m + ".men" + kCrLf;
    }
    out += std::string("APPLICATION_BUTTON UG_APP_NOPART") + kCrLf;
    out += "MENU_FILES " + m + "NoPart.men" + kCrLf + kCrLf;
    out += "END_OF_MODIFY";
    return out;
}

// Works in two passes: entries without a parent go straight into VELTRA_POOL, then each parent
// becomes a cascade of its own. Filling buttons_ on the way is why this builder is not static.
std::string processMenuC::menuText(const std::vector<menuEntryS>& entries, const std::string& menuName) {
    const std::string m = ::menuText(menuName);
    std::string out;
    out.reserve(entries.size() * 96 + 256);
    out += std::string("VERSION 120") + kCrLf + "EDIT UG_GATEWAY_MAIN_MENUBAR" + kCrLf + kCrLf;
    out += std::string("AFTER UG_APPLICATION") + kCrLf + "CASCADE_BUTTON VELTRA_POOL" + kCrLf;
    out += "LABEL " + m + kCrLf + "END_OF_AFTER" + kCrLf + kCrLf + "MENU VELTRA_POOL" + kCrLf;
    const menuEntryS* lastTop = nullptr;
    for (size_t i = 0; i < entries.size(); ++i) {
        const menuEntryS& e = entries[i];
        if (!e.parent.empty()) continue;
        AddButtonBlock(out, e, e.key);
        out += "ACTIONS callback_" + std::to_string(e.key) + kCrLf;
        if (i + 1 < entries.size()) out += std::string("SEPARATOR") + kCrLf;
        // emplace keeps the first key for a text: "Open" under 3 and later under 8 stays 3. The
        // map is not cleared between calls, so an earlier menu wins over a later one.
        buttons_.emplace(e.displayText, e.key);
        lastTop = &e;
    }
    out += std::string("END_OF_MENU") + kCrLf;
    std::vector<std::vector<size_t>> groups = Groups(entries);
    // Cascades are ordered by the key of their first member, not by list position; equal keys keep
    // list order through the stable sort.
    std::stable_sort(groups.begin(), groups.end(), [&](const auto& a, const auto& b) {
        return entries[a.front()].key < entries[b.front()].key;
    });
    std::string previous;
    for (const auto& group : groups) {
        // The number is the list position of the group's first entry, which no other group can
        // share. With a top entry of key 5 at 0, parent P with key 9 at 1 and parent Q with key 7
        // at 2, Q comes first: CASCADE2 goes after VLT_BTN5, then CASCADE1 after CASCADE2.
        const std::string cascade = "CASCADE" + std::to_string(group.front());
        // Without top-level entries the first cascade goes beside the plug-in menu itself.
        const std::string anchor = !previous.empty() ? previous
                                   : lastTop         ? "VLT_BTN" + std::to_string(lastTop->key)
                                                     : "VELTRA_POOL";
        out += "AFTER " + anchor + kCrLf;
        out += "CASCADE_BUTTON " + cascade + kCrLf;
        out += "LABEL " + entries[group.front()].parent + kCrLf + "END_OF_AFTER" + kCrLf;
        out += "MENU " + cascade + kCrLf;
        for (size_t i : group) {
            AddButtonBlock(out, entries[i], entries[i].key);
            out += "ACTIONS callback_" + std::to_string(entries[i].key) + kCrLf;
            buttons_.emplace(entries[i].displayText, entries[i].key);
        }
        out += std::string("SEPARATOR") + kCrLf + "END_OF_MENU" + kCrLf;
        previous = cascade;
    }
    return out;
}

// Ribbon buttons carry no ACTIONS line; they reuse the VLT_BTN names of the menu file. Groups stay
// in list order here, unlike the menu's cascades.
std::string processMenuC::ribbonText(const std::vector<menuEntryS>& entries, const std::string& title) {
    const std::string m = ::menuText(title);
    std::string out = "TITLE " + m + kCrLf + "VERSION 170\r\n\n" + "BEGIN_GROUP NX_RBN_TVIA_MAIN" + kCrLf;
    out += "LABEL " + m + kCrLf;
    for (const menuEntryS& e : entries)
        if (e.parent.empty()) AddButtonBlock(out, e, e.key);
    out += "END_GROUP\r\n\n";
    for (const auto& group : Groups(entries)) {
        const std::string& parent = entries[group.front()].parent;
        out += "BEGIN_GROUP " + parent + kCrLf + "LABEL " + parent + kCrLf;
        for (size_t i : group)
            AddButtonBlock(out, entries[i], entries[i].key);
        out += "END_GROUP\r\n\n";
    }
    return out;
}

int processMenuC::writeMenuStartupHookFile(const std::string& menuName, const std::string& applicationList) {
    return writeFile("startup\\" + ::menuText(menuName) + ".men", hookText(menuName, applicationList));
}

int processMenuC::writeMenuFile(const std::vector<menuEntryS>& entries, const std::string& relative,
                                const std::string& menuName) {
    // The text is built before writeFile runs, so buttons_ is filled even if the file is then not
    // written.
    return writeFile(relative, menuText(entries, menuName));
}

int processMenuC::writeRibbonFile(const std::vector<menuEntryS>& entries, const std::string& relative,
                                  const std::string& title) {
    return writeFile(relative, ribbonText(entries, title));
}

// Writes one file for the entries without a parent and one more per parent: T.tbr, T2.tbr, T3.tbr.
// It stops at the first file not written and leaves the earlier ones in place.
int processMenuC::writeToolbarFile(const std::vector<menuEntryS>& entries, const std::string& toolbarName) {
    const std::string t = ::menuText(toolbarName);
    // A toolbar button is the menu button of the same label; an entry without one is left out.
    const auto block = [&](std::string& out, const menuEntryS& e) {
        const auto it = buttons_.find(e.displayText);
        if (it == buttons_.end()) {
            TRACE(kTraceLevelInfo,
                  mzComStringC::fromUtf8(
                      ("toolbar entry without a menu button left out: " + e.displayText).c_str()));
            return;
        }
        // The menu's key goes into the name, not the entry's own, so that the toolbar button
        // refers to the button in the menu file.
        AddButtonBlock(out, e, it->second);
    };
    std::string main = "TITLE " + t + kCrLf + "VERSION 170\r\n\n";
    for (const menuEntryS& e : entries)
        if (e.parent.empty()) block(main, e);
    if (!writeFile("startup//" + t + ".tbr", main)) return 0;
    int k = 2;
    for (const auto& group : Groups(entries)) {
        std::string text = "TITLE " + t + " " + entries[group.front()].parent + kCrLf + "VERSION 170" + kCrLf;
        for (size_t i : group)
            block(text, entries[i]);
        if (!writeFile("startup//" + t + std::to_string(k++) + ".tbr", text)) return 0;
    }
    return 1;
}

menuListsS readMenuLists(const TviaCadComm::cadIfaceUIC& menu) {
    menuListsS lists;
    lists.menu = readMenuEntries(menu.getMenuListForEnvironment(mzComStringC("")));
    lists.toolbar = readMenuEntries(menu.getMenuListForEnvironment(mzComStringC("toolbar")));
    lists.app = readMenuEntries(menu.getMenuListForEnvironment(mzComStringC("app")));
    lists.menuName = menuText(menu.getMenuName().toUtf8());
    lists.toolbarName = menuText(menu.getToolbarName().toUtf8());
    return lists;
}

// The order matters: the menu files fill buttons_ before the toolbars read it. If the main menu
// file is not written, the run ends there; the hook has gone out before that, and its result is
// ignored.
void writeMenuFiles(processMenuC& writer, const menuListsS& lists, const std::string& applicationList) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "writeMenuFiles"};
    traceRoutine(site, [&]() {
        const std::string& m = lists.menuName;
        writer.writeMenuStartupHookFile(m, applicationList);
        if (!writer.writeMenuFile(lists.menu, "application\\" + m + ".men", m)) return;
        if (writer.writeMenuFile(lists.app, "application\\" + m + "NoPart.men", m))
            writer.writeRibbonFile(lists.app, "application\\profiles\\UG_APP_NOPART\\" + m + "NoPart.rtb", m);
        for (const std::string& a : splitApplicationList(applicationList))
            writer.writeRibbonFile(lists.menu, "application\\profiles\\UG_APP_" + a + "\\" + m + ".rtb", m);
        writer.writeToolbarFile(lists.toolbar, lists.toolbarName);
    });
}
