#include "platform/catalog/core/script_host.h"

#include "platform/catalog/core/script_objects.h"

#include <charconv>
#include <map>
#include <mutex>
#include <utility>

namespace platform::catalog::core {

namespace {

std::mutex g_mutex;

std::map<std::pair<std::string, std::u16string>, ScriptOutcome>& Rows() {
    static auto* rows = new std::map<std::pair<std::string, std::u16string>, ScriptOutcome>;
    return *rows;
}

std::map<std::string, std::u16string>& ModalAnswers() {
    static auto* answers = new std::map<std::string, std::u16string>;
    return *answers;
}

bool ParseAnswer(std::string_view text, ScriptOutcome& out) {
    const auto after = [&](std::string_view prefix, std::string_view& rest) {
        if (!text.starts_with(prefix)) return false;
        rest = text.substr(prefix.size());
        return true;
    };
    std::string_view rest;
    out.kind = ScriptOutcome::Kind::answered;
    if (text == "empty") return true;
    if (text == "bool:true" || text == "bool:false") {
        out.value = ScriptValue::Bool(text == "bool:true");
        return true;
    }
    if (after("int:", rest)) {
        int64_t number = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
        if (rest.empty() || error != std::errc() || end != rest.data() + rest.size()) return false;
        out.value = ScriptValue::Int(number);
        return true;
    }
    if (after("text:", rest)) {
        out.value = ScriptValue::Text(U16(rest));
        return true;
    }
    if (after("raise:", rest)) {
        out.kind = ScriptOutcome::Kind::raised;
        out.error = U16(rest);
        return true;
    }
    return false;
}

// The table host: one outcome per kind and code.
class TableHost final : public ScriptHost {
public:
    ScriptOutcome run(std::string_view kind, std::u16string_view code,
                      const std::vector<ScriptValue>&) override {
        std::lock_guard lock(g_mutex);
        const auto it = Rows().find({std::string(kind), std::u16string(code)});
        return it == Rows().end() ? ScriptOutcome{} : it->second;
    }
};

} // namespace

ScriptHost& TheScriptHost() {
    static auto* host = new TableHost;
    return *host;
}

bool SetScriptAnswer(const char* kind, const char* code, const char* answer) {
    std::pair<std::string, std::u16string> key{kind ? kind : "", U16(code ? code : "")};
    std::lock_guard lock(g_mutex);
    if (!answer) {
        Rows().erase(key);
        return true;
    }
    ScriptOutcome outcome;
    if (!ParseAnswer(answer, outcome)) return false;
    Rows()[std::move(key)] = std::move(outcome);
    return true;
}

void SetModalAnswer(const char* dialog, const char* answer) {
    std::lock_guard lock(g_mutex);
    if (!answer)
        ModalAnswers().erase(dialog ? dialog : "");
    else
        ModalAnswers()[dialog ? dialog : ""] = U16(answer);
}

std::u16string ModalAnswer(std::string_view dialog) {
    std::lock_guard lock(g_mutex);
    const auto it = ModalAnswers().find(std::string(dialog));
    return it == ModalAnswers().end() ? std::u16string() : it->second;
}

void ResetScriptHost() {
    std::lock_guard lock(g_mutex);
    Rows().clear();
    ModalAnswers().clear();
}

} // namespace platform::catalog::core
