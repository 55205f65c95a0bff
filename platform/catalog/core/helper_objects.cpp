/*
 * Makes four kinds of script objects by class name and decides which of those names are on offer.
 * HelperClassName matches an id against the names still offered, and CreateHelperObject then
 * builds the object. A script call lands in the object's call() with the member in lower case; the
 * digest, path and conversion objects ask the script host for a row first and do their own work
 * only when it has none, while the array answers by itself. The set of withdrawn names is shared
 * under one mutex, and path objects draw their number from an atomic counter.
 */
#include "platform/catalog/core/helper_objects.h"

#include "platform/catalog/core/script_host.h"
#include "platform/catalog/core/script_objects.h"
#include "platform/catalog/core/stl_scale.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

namespace platform::catalog::core {

namespace {

constexpr const char* kHelperClasses[] = {"vuredoru.helpfu", "vuredoru.pathname", "vuredoru.geoformatmgr",
                                          "vuredoru.array"};

std::mutex g_mutex;
std::atomic<int> g_pathNames{0};

// Holds the names withdrawn from offer, so an empty set means that all are offered. Callers hold
// g_mutex while they use it. The set is never destroyed, so it stays usable during program exit.
std::set<std::string>& Unregistered() {
    static auto* names = new std::set<std::string>;
    return *names;
}

// A test's row for the member; unknown when there is none.
ScriptOutcome Row(std::string_view kind, std::u16string_view code, const std::vector<ScriptValue>& args) {
    return TheScriptHost().run(kind, code, args);
}

// Applies a row: true when it decided the call (answer or failure).
bool Answered(const ScriptOutcome& outcome, ScriptValue& result, std::u16string& error, mzStatus& status) {
    switch (outcome.kind) {
    case ScriptOutcome::Kind::answered:
        result = outcome.value;
        status = mzStatusOk;
        return true;
    case ScriptOutcome::Kind::raised:
        error = outcome.error;
        status = mzStatusFailed;
        return true;
    // Result, error and status stay untouched here, so the caller can go on with its own
    // computation.
    case ScriptOutcome::Kind::unknown:
        break;
    }
    return false;
}

bool IsSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}

// "MD5Calculate": the stand-in's own digest of the text, `length` characters of the alphabet (the
// catalog's encoding is its own affair; callers rely on the name only being stable).
std::u16string Digest(const std::u16string& text, const std::u16string& alphabet, int64_t length) {
    std::u16string out;
    // An empty alphabet must stop here, since the index below is taken modulo its size.
    if (alphabet.empty() || length <= 0) return out;
    // Each character is mixed in by xor and multiplication; the unsigned arithmetic wraps by
    // definition, so the same text gives the same state on each run.
    uint64_t h = 1469598103934665603ull;
    for (char16_t c : text)
        h = (h ^ c) * 1099511628211ull;
    // The position is mixed in per output character, so a digest may be longer than the text. The
    // length is not mixed in: for the same text and alphabet, 8 characters are the first 8 of a
    // 16-character digest. Lengths above 4096 yield 4096 characters.
    for (int64_t i = 0; i < length && i < 4096; ++i) {
        h = (h ^ static_cast<uint64_t>(i)) * 1099511628211ull;
        out.push_back(alphabet[static_cast<size_t>((h >> 17) % alphabet.size())]);
    }
    return out;
}

class HelpfuObject final : public ScriptObject {
public:
    HelpfuObject() : ScriptObject("helpfu") {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        if (member != "md5calculate") return NotMember();
        mzStatus status = mzStatusOk;
        // The row is asked before the arguments are checked, so a row can answer a call with any
        // arguments.
        if (Answered(Row(kScriptHelpfu, u"MD5Calculate", args), result, error, status)) return status;
        int64_t length = 0;
        // A length passed as text is refused before toInt is tried. Zero or a negative length is
        // accepted and gives an empty digest.
        if (args.size() != 3 || args[0].kind != kVariantString || args[1].kind != kVariantString ||
            args[2].kind == kVariantString || !args[2].toInt(length))
            return WrongArguments(error);
        result = ScriptValue::Text(Digest(args[0].text, args[1].text, length));
        return mzStatusOk;
    }
};

// The value of "Path" and "Name": an object whose default member is the text.
class PathPartObject final : public ScriptObject {
public:
    explicit PathPartObject(std::u16string text) : ScriptObject("pathpart"), text_(std::move(text)) {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>&, ScriptValue& result,
                  std::u16string&) override {
        // An empty member name stands for the default member, so using the object as a value and
        // reading "value" give the same text.
        if (!member.empty() && member != "value") return NotMember();
        result = ScriptValue::Text(text_);
        return mzStatusOk;
    }

private:
    std::u16string text_;
};

class PathNameObject final : public ScriptObject {
public:
    // The first object is "pathname1", the next "pathname2". The counter is atomic because
    // construction takes no lock.
    PathNameObject() : ScriptObject("pathname" + std::to_string(++g_pathNames)) {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        mzStatus status = mzStatusOk;
        // Unknown names are turned away before the script host is asked, so a row cannot add a
        // member. A new member needs its name here as well as a branch below.
        if (member == "append" || member == "ext" || member == "native" || member == "unlink" ||
            member == "path" || member == "name") {
            if (Answered(Row(kScriptPathName, U16(member), args), result, error, status)) return status;
        } else {
            return NotMember();
        }
        const size_t cut = FileNameStart();
        if (member == "append") {
            if (args.size() != 1 || args[0].kind != kVariantString) return WrongArguments(error);
            const std::u16string& part = args[0].text;
            // An empty part changes nothing and answers 0, which also keeps front() below from
            // being called on empty text.
            if (part.empty()) {
                result = ScriptValue::Int(0);
                return mzStatusOk;
            }
            // A separator is added only when neither side has one: "C:/out" and "a.stl" give
            // "C:/out/a.stl". If both sides have one, both stay.
            if (!path_.empty() && !IsSeparator(path_.back()) && !IsSeparator(part.front())) path_ += u'/';
            path_ += part;
            result = ScriptValue::Int(1);
        } else if (member == "ext") {
            // A dot before the file name belongs to a folder and does not count: "C:/v1.2/part"
            // has its last dot at 5 and its name at 8, so the answer is empty. "a.tar.gz" gives
            // ".gz".
            const size_t dot = path_.rfind(u'.');
            result = ScriptValue::Text(dot == std::u16string::npos || dot < cut ? std::u16string()
                                                                                : path_.substr(dot));
        } else if (member == "native") {
            result = ScriptValue::Text(path_);
        } else if (member == "unlink") {
            // With the error code passed in, a failed removal answers 0 instead of throwing. The
            // stored path text stays as it was.
            std::error_code ignored;
            const bool removed =
                !path_.empty() && std::filesystem::remove(std::filesystem::path(U8(path_)), ignored);
            result = ScriptValue::Int(removed ? 1 : 0);
        } else {
            // For "C:/out/a.stl" the name starts at 7, so "path" is the first 6 characters,
            // "C:/out", and "name" is "a.stl". With no separator the start is 0, and subtracting 1
            // would wrap and return the whole text as the folder. The part is a copy, so a later
            // "append" does not change it.
            std::u16string part =
                member == "path" ? path_.substr(0, cut == 0 ? 0 : cut - 1) : path_.substr(cut);
            result = ObjectValue(new PathPartObject(std::move(part)));
        }
        return mzStatusOk;
    }

private:
    // Gives the index just after the last separator of either kind, or 0 without one. After a
    // trailing separator it equals the text's length, which substr still accepts and which makes
    // the name empty.
    size_t FileNameStart() const {
        size_t start = 0;
        for (size_t i = 0; i < path_.size(); ++i)
            if (IsSeparator(path_[i])) start = i + 1;
        return start;
    }

    std::u16string path_;
};

// "ConvertFile": four arguments (source, target, format, options) or five (source, target, source
// format, target format, options). Without a test's row, the five-argument form from "STLFILE" to
// "STL" with the option ";MESHROTATIONPAGE.scale=<factor>" really rescales the STL file and answers
// 1 (0 when it cannot); everything else converts nothing and answers 0.
class GeoFormatManagerObject final : public ScriptObject {
public:
    GeoFormatManagerObject() : ScriptObject("geoformatmgr") {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        if (member != "convertfile") return NotMember();
        // The count is checked before the row is asked, because it decides which argument holds
        // the format the row is looked up by: index 3 of five, index 2 of four.
        if (args.size() != 4 && args.size() != 5) return WrongArguments(error);
        const bool fromTo = args.size() == 5;
        mzStatus status = mzStatusOk;
        if (Answered(Row(kScriptGeoFormat, TextArgument(args, fromTo ? 3 : 2), args), result, error, status))
            return status;
        result = ScriptValue::Int(fromTo ? RescaleStl(args) : 0);
        return mzStatusOk;
    }

private:
    static int32_t RescaleStl(const std::vector<ScriptValue>& args) {
        if (Lower(U8(TextArgument(args, 2))) != "stlfile" || Lower(U8(TextArgument(args, 3))) != "stl")
            return 0;
        const std::string options = U8(TextArgument(args, 4));
        static constexpr char kScale[] = "MESHROTATIONPAGE.scale=";
        const size_t at = options.find(kScale);
        if (at == std::string::npos) return 0;
        // In ";MESHROTATIONPAGE.scale=2.5;x" the key is at 1 and is 23 long, so the number starts
        // at 24 and the next ';' at 27 leaves 3 characters. Without a closing ';' the count
        // becomes huge and substr stops at the end of the text.
        const std::string number =
            options.substr(at + sizeof kScale - 1, options.find(';', at) - at - (sizeof kScale - 1));
        char* end = nullptr;
        const double factor = std::strtod(number.c_str(), &end);
        // The whole text must be a number, so "2.5mm" answers 0. Empty text needs its own test, as
        // strtod then stops at the start, which is also the end.
        if (number.empty() || end != number.c_str() + number.size()) return 0;
        std::string failure;
        return ScaleStlFile(U8(TextArgument(args, 0)), U8(TextArgument(args, 1)), factor, failure) ? 1 : 0;
    }
};

// The framework's script array: "Add" appends, "Count" and "Item" (0-based) read back.
class ArrayObject final : public ScriptObject {
public:
    ArrayObject() : ScriptObject("array") {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        // Each array has its own lock, held for the whole call, so the bounds check and the read
        // of an item see the same list.
        std::lock_guard lock(mutex_);
        if (member == "add") {
            if (args.size() != 1) return WrongArguments(error);
            // The value is moved out of the caller's argument list, which must not be read for it
            // afterwards.
            items_.push_back(std::move(args[0]));
            return mzStatusOk;
        }
        if (member == "count") {
            if (!args.empty()) return WrongArguments(error);
            result = ScriptValue::Int(static_cast<int32_t>(items_.size()));
            return mzStatusOk;
        }
        if (member == "item") {
            int64_t index = -1;
            if (args.size() != 1 || !args[0].toInt(index) || index < 0 ||
                static_cast<size_t>(index) >= items_.size())
                return WrongArguments(error);
            // The item is copied out and stays in the array, so it can be read again.
            result = items_[static_cast<size_t>(index)];
            return mzStatusOk;
        }
        return NotMember();
    }

private:
    std::mutex mutex_;
    std::vector<ScriptValue> items_;
};

} // namespace

std::span<const char* const> HelperClassNames() {
    return kHelperClasses;
}

// The returned pointer is to the constant table, so it stays valid after the lock is released and
// after the class is withdrawn.
const char* HelperClassName(const mzIIDS& classId) {
    std::lock_guard lock(g_mutex);
    for (const char* name : kHelperClasses)
        if (classId.isNamed(name) && !Unregistered().contains(name)) return name;
    return nullptr;
}

// Compares names exactly and does not look at the withdrawn set; that check belongs to
// HelperClassName. An unknown name gives null.
mzIUnknown* CreateHelperObject(std::string_view className) {
    mzIDispatch* made = nullptr;
    if (className == "vuredoru.helpfu")
        made = new HelpfuObject;
    else if (className == "vuredoru.pathname")
        made = new PathNameObject;
    else if (className == "vuredoru.geoformatmgr")
        made = new GeoFormatManagerObject;
    else if (className == "vuredoru.array")
        made = new ArrayObject;
    return made;
}

bool SetHelperClassRegistered(const char* name, bool registered) {
    // Null becomes empty text, which matches no class and so answers false.
    const std::string_view wanted = name ? name : "";
    for (const char* known : kHelperClasses) {
        if (wanted != known) continue;
        // Repeating the same setting has no further effect, as the set holds a name at most once.
        std::lock_guard lock(g_mutex);
        if (registered)
            Unregistered().erase(known);
        else
            Unregistered().insert(known);
        return true;
    }
    return false;
}

// Offers all classes again and restarts the numbering at 1. Path objects that are still alive keep
// their names, so a later one can carry the same number.
void ResetHelperObjects() {
    std::lock_guard lock(g_mutex);
    Unregistered().clear();
    g_pathNames.store(0);
}

} // namespace platform::catalog::core
