// The framework menu of an application, as the installation defines it: "<application>.menu" in
// the setup folder, in the configuration store's text form. A section [Menu] and a section
// [Toolbar] name the two bars and their icons; every section whose name begins with "Entry " is
// one menu entry, in file order. docs/framework-ui.md describes the file and its words.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::catalog::config {

// The menu bar or the toolbar: its name and its three icons (empty when the file names none).
struct MenuBar {
    std::u16string name, smallIcon, largeIcon, extraLargeIcon;
    bool operator==(const MenuBar&) const = default;
};

// One entry. A property the file gives no line for is absent, and the framework's entry object then
// has no readable property of that name.
struct MenuEntry {
    std::u16string section; // the section's label after "Entry "
    std::optional<int32_t> key;
    std::optional<std::u16string> displayText, displayShortText, helpText, smallIcon, largeIcon,
        extraLargeIcon, parent, callback;
    std::optional<bool> separator;
    // The lists the entry appears in ("menu", "toolbar", "context", ...) and the context words in
    // which it may run ("app", "part", "asm").
    std::vector<std::u16string> lists, contexts;
    bool operator==(const MenuEntry&) const = default;
};

class MenuDefinition {
public:
    // The text form (UTF-8); never fails. Values that do not fit their property (a key that is no
    // 32-bit decimal integer, a separator that is not 0, 1, true or false, an array where a text
    // belongs) leave the property absent and are counted.
    static MenuDefinition Parse(std::string_view bytes);
    // nullopt when the file is missing, unreadable or too large.
    static std::optional<MenuDefinition> Load(const std::filesystem::path& file);

    const MenuBar& menu() const { return menu_; }
    const MenuBar& toolbar() const { return toolbar_; }
    const std::vector<MenuEntry>& entries() const { return entries_; }
    // The entries of a list of the framework, in file order: the environment "" is the list "menu",
    // "app" the entries of "menu" that may run in the context word "app", any other environment the
    // list of that name.
    std::vector<const MenuEntry*> list(std::u16string_view environment) const;
    // The first entry with the key; null when none has it.
    const MenuEntry* byKey(int32_t key) const;
    size_t skippedValues() const { return skipped_; }
    size_t skippedLines() const { return skippedLines_; }

private:
    MenuBar menu_, toolbar_;
    std::vector<MenuEntry> entries_;
    size_t skipped_ = 0;
    size_t skippedLines_ = 0;
};

// Whether the word is one of the entry's context words.
bool RunsIn(const MenuEntry& entry, std::u16string_view word);
// "<application>.menu" in the setup folder.
std::filesystem::path MenuFile(const std::filesystem::path& setupFolder, std::u16string_view application);

} // namespace platform::catalog::config
