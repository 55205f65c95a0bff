// What the framework's scripts answer. The framework objects that run script code (expressions,
// callbacks, menu entries, module loading, the seamless dialog, the geometric search) ask the
// script host for the outcome; the host here answers from a table that a test fills, and a host
// that runs real scripts takes its place behind the same interface. The modal-answer seam beside
// it says what the user answers in the framework's modal dialogs.
#pragma once

#include "platform/catalog/core/values.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::catalog::core {

// Kinds of script code.
inline constexpr char kScriptExpression[] = "expression"; // code: the expression
inline constexpr char kScriptCallback[] = "callback";     // code: the callback code; argument: the dictionary
inline constexpr char kScriptMenu[] = "menu";             // code: the entry's callback; argument: its key
inline constexpr char kScriptLoad[] = "load";             // code: what to load; argument: the module name
inline constexpr char kScriptSeamless[] = "seamless"; // code: "StartSeamlessDialog" or "CloseSeamlessDialog"
inline constexpr char kScriptGeoSearch[] = "geosearch"; // code: the file name; argument: the start folder
// code: "ExportFileFromDexmara", "NativeCheckin" or "postProcessNativeCheckin"; arguments: the call's
inline constexpr char kScriptExchange[] = "exchange";

struct ScriptOutcome {
    enum class Kind { unknown, answered, raised };
    Kind kind = Kind::unknown; // unknown: the host has no script for the code
    ScriptValue value;
    std::u16string error;
};

class ScriptHost {
public:
    virtual ScriptOutcome run(std::string_view kind, std::u16string_view code,
                              const std::vector<ScriptValue>& arguments) = 0;

protected:
    ~ScriptHost() = default;
};

ScriptHost& TheScriptHost();

// A row of the table host. The answer is "bool:true", "bool:false", "int:<decimal>", "text:<text>",
// "empty" or "raise:<message>"; false (and no row) for any other form. A null answer removes the row.
bool SetScriptAnswer(const char* kind, const char* code, const char* answer);

// The answer of the framework's modal dialogs of a kind ("openFileDialog", "ConfirmUI") from now on;
// without one a dialog answers the empty text (closed without a choice). Null removes it.
void SetModalAnswer(const char* dialog, const char* answer);
std::u16string ModalAnswer(std::string_view dialog);

// An object of a class that a script registered (RegisterClass(name, factory): the factory's
// "Create" makes it); false when no script registered the class.
bool CreateScriptClassObject(const mzIIDS& classId, mzComPtrT<mzIUnknown>& out);

// Runs script code of the kind; the unknown outcome takes the fallback (an answer, or a failure when
// the fallback is null).
mzStatus RunScript(std::string_view kind, std::u16string_view code, std::vector<ScriptValue> arguments,
                   const ScriptValue* fallback, ScriptValue& result, std::u16string& error);

void ResetScriptHost();

} // namespace platform::catalog::core
