// The resource texts of a module: "<module>.texts" in the setup folder, in the configuration
// store's text form, one section per language (ISO 639 code such as "de" or "en") whose keys are
// message identifiers and whose values are their texts in that language. docs/framework-ui.md
// describes the file.
#pragma once

#include "platform/catalog/config/config_store.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::catalog::config {

class ResourceTexts {
public:
    // The text form (UTF-8); never fails. An identifier given as an array is no text and is counted.
    static ResourceTexts Parse(std::string_view bytes);
    // nullopt when the file is missing, unreadable or too large.
    static std::optional<ResourceTexts> Load(const std::filesystem::path& file);

    // The identifier's text in the language, else in English; null when neither has it.
    // Identifiers and languages compare as the store's keys and sections do.
    const std::u16string* find(std::u16string_view language, std::u16string_view id) const;
    size_t skipped() const { return skipped_; }

private:
    const std::u16string* in(std::u16string_view language, std::u16string_view id) const;

    Store store_;
    size_t skipped_ = 0;
};

// "<module>.texts" in the setup folder.
std::filesystem::path ResourceTextFile(const std::filesystem::path& setupFolder, std::u16string_view module);

} // namespace platform::catalog::config
