#include "platform/catalog/config/resource_texts.h"

namespace platform::catalog::config {

ResourceTexts ResourceTexts::Parse(std::string_view bytes) {
    ResourceTexts out;
    out.store_ = Store::Parse(bytes);
    out.skipped_ = out.store_.skippedLines();
    for (const Section& s : out.store_.sections())
        for (const Option& o : s.options)
            if (o.isArray) ++out.skipped_;
    return out;
}

std::optional<ResourceTexts> ResourceTexts::Load(const std::filesystem::path& file) {
    std::optional<std::string> bytes = ReadSetupBytes(file);
    if (!bytes) return std::nullopt;
    return Parse(*bytes);
}

const std::u16string* ResourceTexts::in(std::u16string_view language, std::u16string_view id) const {
    const Option* o = store_.find(language, id);
    return o && !o->isArray ? &o->text : nullptr;
}

const std::u16string* ResourceTexts::find(std::u16string_view language, std::u16string_view id) const {
    if (const std::u16string* text = in(language, id)) return text;
    return in(u"en", id);
}

std::filesystem::path ResourceTextFile(const std::filesystem::path& setupFolder, std::u16string_view module) {
    return SetupFile(setupFolder, module, ".texts");
}

} // namespace platform::catalog::config
