/*
 * Turns the text of a script into the list of steps that are played on a dialog. ParseScript cuts
 * the text into lines and the lines into parts at ';', and Line reads a verb from each part and
 * passes its operands to Target, KeyOf or Number. The helpers work on views into the caller's
 * text, with Word taking one word at a time off the front. Parsing stops at the first bad step
 * with its line number, and the steps read before it stay in the list.
 */
#include "tools/dialogview/script.h"

#include "platform/user32/user32.h"

#include <cctype>
#include <charconv>

namespace dialogview {
namespace {

constexpr int kMaxCoordinate = 100000;
// One day in milliseconds, 86,400,000, which fits the uint32_t that Line stores it in.
constexpr uint32_t kMaxWait = 24u * 3600u * 1000u;

// The result is a view into the same text, empty when there are only blanks. The casts are needed
// because isspace is undefined for negative char values.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The next blank-separated word, taken off the front.
std::string_view Word(std::string_view* rest) {
    *rest = Trim(*rest);
    // The blank that ends the word stays in rest, which the "type" step relies on. With no word
    // left the result is empty, and Number or the caller turns that down.
    size_t n = 0;
    while (n < rest->size() && !std::isspace(static_cast<unsigned char>((*rest)[n])))
        ++n;
    const std::string_view w = rest->substr(0, n);
    rest->remove_prefix(n);
    return w;
}

// Accepts only text that is a number from end to end and within the limits: "-5" can pass, while
// "12px", "+5" and an empty text fail. On failure out is left as it was.
bool Number(std::string_view s, long long low, long long high, long long* out) {
    long long v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < low || v > high) return false;
    *out = v;
    return true;
}

// Expects the name in lower case and returns 0 for an unknown one, which Line reports as an error.
int KeyOf(const std::string& name) {
    struct Named {
        const char* name;
        int key;
    };
    static const Named kKeys[] = {{"tab", VK_TAB},       {"return", VK_RETURN}, {"enter", VK_RETURN},
                                  {"escape", VK_ESCAPE}, {"esc", VK_ESCAPE},    {"space", VK_SPACE},
                                  {"up", VK_UP},         {"down", VK_DOWN},     {"left", VK_LEFT},
                                  {"right", VK_RIGHT},   {"home", VK_HOME},     {"end", VK_END},
                                  {"pageup", VK_PRIOR},  {"pagedown", VK_NEXT}, {"delete", VK_DELETE},
                                  {"back", VK_BACK},     {"backspace", VK_BACK}};
    for (const Named& k : kKeys)
        if (name == k.name) return k.key;
    // The virtual key codes of letters and digits are their upper-case ASCII codes, so "a" gives
    // 'A'. A lone "f" is caught here as the letter, before the function keys are tried.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return std::toupper(static_cast<unsigned char>(name[0]));
    // "f10" gives n = 10 and VK_F1 + 9; "f13" is out of range and ends as unknown.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        long long n = 0;
        if (Number(std::string_view(name).substr(1), 1, 12, &n)) return VK_F1 + static_cast<int>(n) - 1;
    }
    return 0;
}

// Reads either "#12", a control id, or "10 20", a point that may be negative. The comma
// expressions set the reason and then yield false.
bool Target(std::string_view rest, Step* step, std::string* why) {
    const std::string_view first = Word(&rest);
    long long v = 0;
    if (!first.empty() && first[0] == '#') {
        if (!Number(first.substr(1), 0, 0xFFFF, &v)) return (*why = "bad control id", false);
        step->control = static_cast<int>(v);
    } else {
        long long y = 0;
        // The operands run from left to right, so the second word is taken only after the first
        // has proved to be a number. A missing Y is an empty word and fails.
        if (!Number(first, -kMaxCoordinate, kMaxCoordinate, &v) ||
            !Number(Word(&rest), -kMaxCoordinate, kMaxCoordinate, &y))
            return (*why = "expected X Y or #ID", false);
        step->x = static_cast<int>(v);
        step->y = static_cast<int>(y);
    }
    if (!Trim(rest).empty()) return (*why = "unexpected text after the target", false);
    return true;
}

// Adds at most one step. A blank or comment-only part adds none and still counts as success.
bool Line(std::string_view line, std::vector<Step>* steps, std::string* why) {
    const size_t hash = line.find('#');
    // A '#' starts a comment unless it names a control ("#12" right after a blank).
    for (size_t at = hash; at != std::string_view::npos; at = line.find('#', at + 1)) {
        // In "click #12 # ok" the first '#' has a blank before and a digit after it, so it stays;
        // the second is followed by a blank, so the text is cut there. The cut comes before the
        // verb is read and so holds for typed text too: "type a#b" types "a".
        const bool id = at + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[at + 1])) &&
                        at > 0 && std::isspace(static_cast<unsigned char>(line[at - 1]));
        if (!id) {
            line = line.substr(0, at);
            break;
        }
    }
    std::string_view rest = line;
    const std::string verb = Lower(Word(&rest));
    if (verb.empty()) return true;
    Step step;
    if (verb == "click" || verb == "dblclick") {
        step.kind = verb == "click" ? Step::Kind::Click : Step::Kind::DoubleClick;
        if (!Target(rest, &step, why)) return false;
    } else if (verb == "key") {
        step.kind = Step::Kind::Key;
        std::string name = Lower(Word(&rest));
        if (!Trim(rest).empty()) return (*why = "one key a step", false);
        // Passes repeat until one finds no prefix, so modifiers may come in any order. For
        // "shift+ctrl+a" the first pass takes "shift+", the second "ctrl+", and the third finds
        // nothing and leaves "a".
        for (bool more = true; more;) {
            more = false;
            for (const char* prefix : {"ctrl+", "shift+", "alt+"}) {
                const std::string p = prefix;
                // The name must be longer than the prefix, so "ctrl+" alone is kept whole and
                // reported as an unknown key.
                if (name.size() > p.size() && name.compare(0, p.size(), p) == 0) {
                    (p == "ctrl+" ? step.control_key : p == "shift+" ? step.shift : step.alt) = true;
                    name.erase(0, p.size());
                    more = true;
                }
            }
        }
        step.key = KeyOf(name);
        if (!step.key) return (*why = "unknown key '" + name + "'", false);
    } else if (verb == "type") {
        step.kind = Step::Kind::Type;
        // Only one blank is dropped, so "type  a" with two blanks types " a", and blanks at the
        // end are typed as well. The test for empty matters because substr(1) throws on an empty
        // view.
        rest = rest.empty() ? rest : rest.substr(1); // the one blank after the verb
        step.text.assign(rest);
        if (step.text.empty()) return (*why = "nothing to type", false);
    } else if (verb == "wait") {
        step.kind = Step::Kind::Wait;
        long long ms = 0;
        if (!Number(Word(&rest), 0, kMaxWait, &ms) || !Trim(rest).empty())
            return (*why = "expected milliseconds", false);
        step.ms = static_cast<uint32_t>(ms);
    } else {
        return (*why = "unknown step '" + verb + "'", false);
    }
    steps->push_back(std::move(step));
    return true;
}

} // namespace

bool ParseScript(std::string_view text, std::vector<Step>* steps, std::string* error) {
    steps->clear();
    if (text.size() > kMaxScriptBytes) {
        *error = "the script is longer than " + std::to_string(kMaxScriptBytes) + " bytes";
        return false;
    }
    size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        // On a last line without a line break end is npos, and substr then takes all that is left.
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Steps of one line may be separated by ';' (typed text keeps its ';').
        while (true) {
            std::string_view part = line;
            const std::string_view head = Trim(line);
            // Tested again for each part, so "click 1 2; type a;b" gives a click and then the text
            // "a;b". Typing therefore takes the rest of its line.
            const bool typing = head.size() >= 4 && Lower(head.substr(0, 4)) == "type";
            const size_t semi = typing ? std::string_view::npos : line.find(';');
            if (semi != std::string_view::npos) part = line.substr(0, semi);
            std::string why;
            if (!Line(part, steps, &why)) {
                *error = "line " + std::to_string(lineNumber) + ": " + why;
                return false;
            }
            // A ';' at the end of a line leaves an empty part for one more turn, which Line
            // accepts without adding a step.
            if (semi == std::string_view::npos) break;
            line = line.substr(semi + 1);
        }
    }
    return true;
}

} // namespace dialogview
