/*
 * Runs a registrar script in stages: placeholders are replaced, the text is cut into tokens, the
 * tokens are parsed into a tree of keys and values, and the tree is walked to add or remove them
 * in the registry. The whole script is parsed before the first registry call, so a malformed one
 * changes nothing. The walk itself has no rollback: it stops at the first error it reports and
 * keeps what it has done so far. All work happens below the current user's hive, where the classes
 * root is mapped to Software\Classes.
 */
#include "platform/atl/registrar.h"

#include "platform/com/variant.h"
#include "platform/win32/registry.h"

#include <cctype>
#include <cerrno>

#include <cstdlib>

namespace platform::atl {
namespace {

// How a key is treated in each direction. kPlain is removed on unregistering if nothing is left in
// it; kNoRemove stays, though its children are still processed; kForceRemove is deleted with its
// whole tree on unregistering and also before it is registered afresh; kDelete is deleted on
// registering and ignored on unregistering.
enum class Removal { kPlain, kNoRemove, kForceRemove, kDelete };

// One entry of the script. For a val entry, name is the value's name within the parent key; for a
// key, a value given after = becomes the key's default value. The type and value fields count only
// when hasValue is set.
struct Node {
    std::string name;
    bool isValue = false; // a `val` entry
    Removal removal = Removal::kPlain;
    bool hasValue = false;
    char type = 's';
    std::string value;
    std::vector<Node> children;
};

struct Root {
    HKEY hive;
    std::string prefix; // below the hive
    std::vector<Node> keys;
};

// Words, quoted texts and the three punctuation marks.
struct Token {
    std::string text;
    bool quoted = false;
};

// Inside quotes a doubled quote stands for one, so 'it''s' gives it's. An unquoted word ends only
// at white space or a quote: s'text' makes two tokens, but Key{ stays one word, so braces and =
// need white space around them.
bool Tokenize(std::string_view text, std::vector<Token>* out) {
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        Token t;
        if (c == '\'') {
            t.quoted = true;
            ++i;
            for (;;) {
                if (i >= text.size()) return false; // unterminated
                if (text[i] == '\'') {
                    if (i + 1 < text.size() && text[i + 1] == '\'') {
                        t.text += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += text[i++];
            }
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' &&
                   text[i] != '\n' && text[i] != '\'')
                t.text += text[i++];
        }
        out->push_back(std::move(t));
    }
    return true;
}

// Quoted tokens match no word, so a key can be called 'Delete' or '}' if it is quoted.
bool Is(const Token& t, std::string_view word) {
    if (t.quoted || t.text.size() != word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(t.text[i])) !=
            std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

// A number for d (decimal or 0x hex, 32 bits), pairs of hex digits for b.
bool ValidValue(const Node& node) {
    if (node.type == 'd') {
        char* end = nullptr;
        errno = 0;
        const unsigned long long n = std::strtoull(node.value.c_str(), &end, 0);
        // The minus sign is refused because strtoull would accept it and wrap the number round.
        // 4294967295 passes and 0x100000000 does not. Base 0 also reads a leading 0 as octal, so
        // 010 is 8.
        return !node.value.empty() && node.value[0] != '-' && *end == '\0' && errno == 0 &&
               n <= 0xFFFFFFFFull;
    }
    if (node.type == 'b') {
        if (node.value.size() % 2 != 0) return false;
        for (char c : node.value)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Recursive descent over the tokens with one shared position: Keys and Key call each other for
// nested braces. The tokens are held by reference and must outlive the parser. After a false
// result the output may be partly filled and must not be used.
class Parser {
public:
    explicit Parser(const std::vector<Token>& tokens) : tokens_(tokens) {}

    bool Script(std::vector<Root>* roots) {
        while (pos_ < tokens_.size()) {
            Root root;
            if (!RootKey(tokens_[pos_++], &root)) return false;
            if (!Expect("{") || !Keys(&root.keys)) return false;
            roots->push_back(std::move(root));
        }
        return true;
    }

    bool refused = false; // a root outside the current user's hive

private:
    bool RootKey(const Token& t, Root* root) {
        if (Is(t, "HKCR") || Is(t, "HKEY_CLASSES_ROOT")) {
            root->hive = HKEY_CURRENT_USER;
            root->prefix = "Software\\Classes";
            return true;
        }
        if (Is(t, "HKCU") || Is(t, "HKEY_CURRENT_USER")) {
            root->hive = HKEY_CURRENT_USER;
            return true;
        }
        if (Is(t, "HKLM") || Is(t, "HKEY_LOCAL_MACHINE") || Is(t, "HKU") || Is(t, "HKEY_USERS")) {
            // Parsing goes on, so a script that also has a syntax error reports that error and not
            // the refusal.
            refused = true;
            root->hive = HKEY_CURRENT_USER;
            return true;
        }
        return false;
    }
    bool Peek(std::string_view word) const { return pos_ < tokens_.size() && Is(tokens_[pos_], word); }
    bool Expect(std::string_view word) {
        if (!Peek(word)) return false;
        ++pos_;
        return true;
    }
    // Keys up to and including the closing brace.
    bool Keys(std::vector<Node>* keys) {
        for (;;) {
            if (pos_ >= tokens_.size()) return false;
            if (Expect("}")) return true;
            Node node;
            if (!Key(&node)) return false;
            keys->push_back(std::move(node));
        }
    }
    bool Key(Node* node) {
        // At most one modifier is taken, and it must come before val, as in NoRemove CLSID or val
        // Name = s 'text'.
        if (Expect("NoRemove"))
            node->removal = Removal::kNoRemove;
        else if (Expect("ForceRemove"))
            node->removal = Removal::kForceRemove;
        else if (Expect("Delete"))
            node->removal = Removal::kDelete;
        if (Expect("val")) node->isValue = true;
        if (pos_ >= tokens_.size()) return false;
        const Token& name = tokens_[pos_++];
        if (!name.quoted && (name.text == "{" || name.text == "}" || name.text == "=")) return false;
        // A name is a single level; nested keys are written with braces, not with a path.
        if (name.text.empty() || name.text.find('\\') != std::string::npos) return false;
        node->name = name.text;
        if (Expect("=")) {
            // After = come an unquoted type letter and a quoted value, as in = d '5'. Both tokens
            // must exist before either is looked at.
            if (pos_ + 1 >= tokens_.size() || tokens_[pos_].quoted || !tokens_[pos_ + 1].quoted) return false;
            const std::string& type = tokens_[pos_].text;
            if (type.size() != 1 || (type[0] != 's' && type[0] != 'd' && type[0] != 'b')) return false;
            node->type = type[0];
            node->value = tokens_[pos_ + 1].text;
            node->hasValue = true;
            pos_ += 2;
            if (!ValidValue(*node)) return false;
        } else if (node->isValue) {
            return false;
        }
        if (Expect("{")) {
            if (node->isValue) return false;
            if (!Keys(&node->children)) return false;
        }
        return true;
    }

    const std::vector<Token>& tokens_;
    size_t pos_ = 0;
};

// %NAME% replaced, quotes of the replacement doubled; false for an unknown name or a lone %.
bool Substitute(std::string_view script, const Replacements& replacements, std::string* out) {
    for (size_t i = 0; i < script.size(); ++i) {
        if (script[i] != '%') {
            *out += script[i];
            continue;
        }
        // For %MODULE% at the start of the script, end is 7 and the name is the 6 characters
        // between; the scan goes on after the second %. An empty name, %%, gives a single %.
        const size_t end = script.find('%', i + 1);
        if (end == std::string_view::npos) return false;
        const std::string_view name = script.substr(i + 1, end - i - 1);
        if (name.empty()) {
            *out += '%';
        } else {
            bool found = false;
            for (const auto& [key, value] : replacements) {
                if (key.size() != name.size()) continue;
                bool same = true;
                for (size_t k = 0; k < key.size() && same; ++k)
                    same = std::tolower(static_cast<unsigned char>(key[k])) ==
                           std::tolower(static_cast<unsigned char>(name[k]));
                if (!same) continue;
                // The quotes are doubled because Tokenize runs afterwards and folds them back, so
                // a path with a quote in it does not end the quoted text early. A % in the
                // replacement is copied as it is, not expanded again.
                for (char c : value) {
                    *out += c;
                    if (c == '\'') *out += '\'';
                }
                found = true;
                break;
            }
            if (!found) return false;
        }
        i = end;
    }
    return true;
}

HRESULT FromStatus(LONG status) {
    return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(static_cast<DWORD>(status));
}

// The current user's root has an empty prefix, and its keys must not start with a backslash.
std::string Join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "\\" + name;
}

// A null name sets the key's default value. The conversions check nothing, because ValidValue has
// already passed the text while parsing.
HRESULT SetValue(HKEY key, const char* name, const Node& node) {
    switch (node.type) {
    case 'd': {
        const DWORD v =
            static_cast<DWORD>(std::strtoull(node.value.c_str(), nullptr, 0)); // checked on parsing
        return FromStatus(
            RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v));
    }
    case 'b': {
        std::vector<BYTE> bytes;
        // Two hex digits make one byte: 0aff gives 0x0A, 0xFF.
        for (size_t i = 0; i < node.value.size(); i += 2) {
            const char pair[3] = {node.value[i], node.value[i + 1], 0};
            bytes.push_back(static_cast<BYTE>(std::strtoul(pair, nullptr, 16)));
        }
        return FromStatus(
            RegSetValueExA(key, name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())));
    }
    default:
        return FromStatus(RegSetValueExA(key, name, 0, REG_SZ,
                                         reinterpret_cast<const BYTE*>(node.value.c_str()),
                                         static_cast<DWORD>(node.value.size() + 1)));
    }
}

HRESULT Register(HKEY hive, const std::string& parent, const std::vector<Node>& nodes) {
    HKEY key = nullptr;
    // The parent's named values first, then its subkeys.
    for (const Node& node : nodes) {
        if (!node.isValue) continue;
        // The key is opened at the first named value and reused for the rest; a list without named
        // values does not open it.
        if (!key) {
            const LONG rc =
                RegCreateKeyExA(hive, parent.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
            if (rc != ERROR_SUCCESS) return FromStatus(rc);
        }
        const HRESULT hr = SetValue(key, node.name.c_str(), node);
        if (FAILED(hr)) {
            RegCloseKey(key);
            return hr;
        }
    }
    if (key) RegCloseKey(key);
    for (const Node& node : nodes) {
        if (node.isValue) continue;
        const std::string path = Join(parent, node.name);
        if (node.removal == Removal::kForceRemove || node.removal == Removal::kDelete) {
            // The old tree goes first so that no stale subkeys or values survive into the new
            // registration. A key that was never there is no error.
            const LONG rc = RegDeleteTreeA(hive, path.c_str());
            if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return FromStatus(rc);
            if (node.removal == Removal::kDelete) continue;
        }
        HKEY child = nullptr;
        LONG rc =
            RegCreateKeyExA(hive, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr);
        if (rc != ERROR_SUCCESS) return FromStatus(rc);
        HRESULT hr = node.hasValue ? SetValue(child, nullptr, node) : S_OK;
        RegCloseKey(child);
        if (FAILED(hr)) return hr;
        hr = Register(hive, path, node.children);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// Whether the key holds subkeys or values other than its default value.
bool HoldsSomething(HKEY hive, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(hive, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD subKeys = 0, values = 0;
    bool holds = true;
    if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                         nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
        // If the query fails, holds keeps its initial true, so a key that cannot be examined is
        // kept.
        holds = subKeys > 0;
        for (DWORD i = 0; i < values && !holds; ++i) {
            char name[256];
            DWORD length = sizeof name;
            // A name too long for the buffer also fails here, and counts as something held.
            if (RegEnumValueA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
                holds = true;
                break;
            }
            if (length > 0) holds = true; // a named value
        }
    }
    RegCloseKey(key);
    return holds;
}

// Undoes Register. Named values are removed whatever their modifier, and a missing key or value is
// passed over, so a script can be unregistered twice.
HRESULT Unregister(HKEY hive, const std::string& parent, const std::vector<Node>& nodes) {
    for (const Node& node : nodes) {
        if (!node.isValue) continue;
        HKEY key = nullptr;
        if (RegOpenKeyExA(hive, parent.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) continue;
        RegDeleteValueA(key, node.name.c_str());
        RegCloseKey(key);
    }
    for (const Node& node : nodes) {
        if (node.isValue || node.removal == Removal::kDelete) continue;
        const std::string path = Join(parent, node.name);
        if (node.removal == Removal::kForceRemove) {
            const LONG rc = RegDeleteTreeA(hive, path.c_str());
            if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return FromStatus(rc);
            continue;
        }
        HKEY probe = nullptr;
        if (RegOpenKeyExA(hive, path.c_str(), 0, KEY_READ, &probe) != ERROR_SUCCESS) continue;
        RegCloseKey(probe);
        // Children go first, so the test below sees what is left after the script's own entries
        // are gone.
        const HRESULT hr = Unregister(hive, path, node.children);
        if (FAILED(hr)) return hr;
        // A plain key shared with others, such as CLSID, stays while it has other subkeys or named
        // values. A default value alone does not keep it.
        if (node.removal == Removal::kPlain && !HoldsSomething(hive, path)) {
            const LONG rc = RegDeleteKeyA(hive, path.c_str());
            if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return FromStatus(rc);
        }
    }
    return S_OK;
}

} // namespace

HRESULT RunRegistrarScript(std::string_view script, const Replacements& replacements, bool registering) {
    std::string text;
    std::vector<Token> tokens;
    if (!Substitute(script, replacements, &text) || !Tokenize(text, &tokens)) return DISP_E_EXCEPTION;
    std::vector<Root> roots;
    Parser parser(tokens);
    if (!parser.Script(&roots)) return DISP_E_EXCEPTION;
    // Checked before the walk, so one refused root stops the whole script, including its permitted
    // roots.
    if (parser.refused) return E_ACCESSDENIED;
    for (const Root& root : roots) {
        const HRESULT hr = registering ? Register(root.hive, root.prefix, root.keys)
                                       : Unregister(root.hive, root.prefix, root.keys);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

} // namespace platform::atl
