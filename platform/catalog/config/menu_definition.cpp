#include "platform/catalog/config/menu_definition.h"

#include "platform/catalog/config/config_store.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace platform::catalog::config {

namespace {

constexpr std::u16string_view kEntryPrefix = u"Entry ";

// The text properties of an entry by their keys.
const std::pair<std::u16string_view, std::optional<std::u16string> MenuEntry::*> kEntryTexts[] = {
    {u"DisplayText", &MenuEntry::displayText}, {u"DisplayShortText", &MenuEntry::displayShortText},
    {u"HelpText", &MenuEntry::helpText},       {u"SmallIcon", &MenuEntry::smallIcon},
    {u"LargeIcon", &MenuEntry::largeIcon},     {u"ExtraLargeIcon", &MenuEntry::extraLargeIcon},
    {u"Parent", &MenuEntry::parent},           {u"Callback", &MenuEntry::callback},
};

bool StartsWithName(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && SameName(text.substr(0, prefix.size()), prefix);
}

bool Contains(const std::vector<std::u16string>& words, std::u16string_view word) {
    return std::any_of(words.begin(), words.end(),
                       [&](const std::u16string& w) { return SameName(w, word); });
}

// Reads the properties of one section; counts what does not fit.
class SectionReader {
public:
    SectionReader(const Section& section, size_t& skipped) : section_(section), skipped_(skipped) {}

    void text(std::u16string_view key, std::optional<std::u16string>& out) const {
        if (const Option* o = find(key)) {
            if (o->isArray)
                ++skipped_;
            else
                out = o->text;
        }
    }
    void text(std::u16string_view key, std::u16string& out) const {
        std::optional<std::u16string> value;
        text(key, value);
        if (value) out = *value;
    }
    void words(std::u16string_view key, std::vector<std::u16string>& out) const {
        if (const Option* o = find(key)) {
            if (o->isArray)
                out = o->elements;
            else
                ++skipped_;
        }
    }
    void integer(std::u16string_view key, std::optional<int32_t>& out) const {
        std::optional<std::u16string> value;
        text(key, value);
        if (!value) return;
        std::string digits;
        for (char16_t c : *value) {
            if (c > 0x7F) {
                digits.clear();
                break;
            }
            digits += static_cast<char>(c);
        }
        int32_t number = 0;
        const char* end = digits.data() + digits.size();
        const auto [stop, error] = std::from_chars(digits.data(), end, number);
        if (digits.empty() || error != std::errc() || stop != end)
            ++skipped_;
        else
            out = number;
    }
    void flag(std::u16string_view key, std::optional<bool>& out) const {
        std::optional<std::u16string> value;
        text(key, value);
        if (!value) return;
        if (*value == u"1" || SameName(*value, u"true"))
            out = true;
        else if (*value == u"0" || SameName(*value, u"false"))
            out = false;
        else
            ++skipped_;
    }
    void bar(MenuBar& out) const {
        text(u"Name", out.name);
        text(u"SmallIcon", out.smallIcon);
        text(u"LargeIcon", out.largeIcon);
        text(u"ExtraLargeIcon", out.extraLargeIcon);
    }

private:
    const Option* find(std::u16string_view key) const {
        for (const Option& o : section_.options)
            if (SameName(o.key, key)) return &o;
        return nullptr;
    }

    const Section& section_;
    size_t& skipped_;
};

} // namespace

MenuDefinition MenuDefinition::Parse(std::string_view bytes) {
    const Store store = Store::Parse(bytes);
    MenuDefinition out;
    out.skippedLines_ = store.skippedLines();
    for (const Section& section : store.sections()) {
        const SectionReader read(section, out.skipped_);
        if (SameName(section.name, u"Menu")) {
            read.bar(out.menu_);
        } else if (SameName(section.name, u"Toolbar")) {
            read.bar(out.toolbar_);
        } else if (StartsWithName(section.name, kEntryPrefix)) {
            MenuEntry& e = out.entries_.emplace_back();
            e.section = section.name.substr(kEntryPrefix.size());
            read.integer(u"Key", e.key);
            for (const auto& [key, member] : kEntryTexts)
                read.text(key, e.*member);
            read.flag(u"Separator", e.separator);
            read.words(u"Lists", e.lists);
            read.words(u"Contexts", e.contexts);
        }
    }
    return out;
}

std::optional<MenuDefinition> MenuDefinition::Load(const std::filesystem::path& file) {
    std::optional<std::string> bytes = ReadSetupBytes(file);
    if (!bytes) return std::nullopt;
    return Parse(*bytes);
}

std::vector<const MenuEntry*> MenuDefinition::list(std::u16string_view environment) const {
    const bool appOnly = SameName(environment, u"app");
    const std::u16string_view name = environment.empty() || appOnly ? u"menu" : environment;
    std::vector<const MenuEntry*> out;
    for (const MenuEntry& e : entries_)
        if (Contains(e.lists, name) && (!appOnly || RunsIn(e, u"app"))) out.push_back(&e);
    return out;
}

const MenuEntry* MenuDefinition::byKey(int32_t key) const {
    for (const MenuEntry& e : entries_)
        if (e.key == key) return &e;
    return nullptr;
}

bool RunsIn(const MenuEntry& entry, std::u16string_view word) {
    return Contains(entry.contexts, word);
}

std::filesystem::path MenuFile(const std::filesystem::path& setupFolder, std::u16string_view application) {
    return SetupFile(setupFolder, application, ".menu");
}

} // namespace platform::catalog::config
