// The configuration store of the framework: one file per application in the installation's setup
// folder, "<name>.cfg", with sections, keys, values and arrays. The text form is described in
// docs/framework-connection.md; reading never fails: lines that do not fit the form are skipped and
// counted, and a file that is missing or too large reads as an empty store.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::catalog::config {

// Files above this size are not read.
constexpr size_t kMaxConfigFileBytes = 1u << 20;

struct Option {
    std::u16string key;
    bool isArray = false;
    // A value; the empty text is an option without a value.
    std::u16string text;
    std::vector<std::u16string> elements;
    bool operator==(const Option&) const = default;
};

struct Section {
    std::u16string name;
    std::vector<Option> options;
    bool operator==(const Section&) const = default;
};

class Store {
public:
    // The text form (UTF-8; bytes that are not UTF-8 read as U+FFFD).
    static Store Parse(std::string_view bytes);
    // nullopt when the file is missing, unreadable or larger than kMaxConfigFileBytes.
    static std::optional<Store> Load(const std::filesystem::path& file);
    // The text form that Parse reads back to an equal store.
    std::string text() const;

    // Sections and keys are compared without regard to ASCII case. Null when absent.
    const Section* section(std::u16string_view name) const;
    const Option* find(std::u16string_view section, std::u16string_view key) const;

    // A key already present keeps its place and takes the new value; sections and keys are added
    // at the end.
    void setText(std::u16string_view section, std::u16string_view key, std::u16string_view text);
    void setArray(std::u16string_view section, std::u16string_view key, std::vector<std::u16string> elements);
    // One element at the end of an array (the option becomes an array when it is none).
    void append(std::u16string_view section, std::u16string_view key, std::u16string_view element);

    const std::vector<Section>& sections() const { return sections_; }
    size_t skippedLines() const { return skipped_; }
    bool operator==(const Store& other) const { return sections_ == other.sections_; }

private:
    Option& option(std::u16string_view section, std::u16string_view key);

    std::vector<Section> sections_;
    size_t skipped_ = 0;
};

// The bytes of a file of the setup folder; nullopt when it is missing, unreadable or larger than
// kMaxConfigFileBytes.
std::optional<std::string> ReadSetupBytes(const std::filesystem::path& file);

// Whether two names are equal as the store compares sections and keys (without regard to ASCII
// case); the readers built on the store compare their words the same way.
bool SameName(std::u16string_view a, std::u16string_view b);

// A name that may name a file of the setup folder: 1 to 64 letters, digits, '_', '-' and '.', not
// beginning with '.'. Names come from scripts, so nothing else may reach the file system.
bool IsConfigName(std::u16string_view name);
// "<name><extension>" in the setup folder; ConfigFile is the configuration's ".cfg".
std::filesystem::path SetupFile(const std::filesystem::path& setupFolder, std::u16string_view name,
                                std::string_view extension);
std::filesystem::path ConfigFile(const std::filesystem::path& setupFolder, std::u16string_view name);

} // namespace platform::catalog::config
