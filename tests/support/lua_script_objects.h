// Script objects written in Lua for the binding tests, run by the catalog's script host over the
// services of an installed core module: type answers, wrong-typed answers, nil and Null, and
// raised errors. The session records the calls each object answered
// (platform::catalog::script::RecordedCalls).
#pragma once

#include "platform/catalog/api/handle_cells.h"
#include "platform/catalog/script/lua_session.h"
#include "plugin/TviaCore/mzcomvariant.h"

#include <string>
#include <string_view>
#include <vector>

namespace wq5test {

// A session with the core module's services; the core must be installed.
class LuaScripts {
public:
    LuaScripts() : session_(Services()) { session_.recordCalls(true); }

    // The object a chunk returns (a Dispatch table); empty when the chunk fails.
    mzComPtrT<mzIDispatch> object(std::string_view chunk) {
        mzComVariantC value = run(chunk, {});
        mzComPtrT<mzIDispatch> out;
        value.getDispatch(out);
        return out;
    }
    // Runs a chunk with the values as `...`; its first result, and the error in lastError.
    mzComVariantC run(std::string_view chunk, const std::vector<mzComVariantC>& arguments) {
        std::vector<mzVariantHandle> handles;
        for (const mzComVariantC& a : arguments)
            handles.push_back(a.handle());
        mzVariantHandle made = nullptr;
        lastError.release();
        session_.run(chunk, "test", handles, &made, lastError);
        mzComVariantC value;
        mzVariantHandle& cell = mzHandleCell<mzVariantHandle>(value);
        if (cell) getVariantService()->releaseValue(&cell);
        cell = made;
        return value;
    }
    // The names of the calls a Lua object answered, oldest first.
    static std::vector<std::string> calledNames(mzIUnknown* object) {
        std::vector<std::string> names;
        for (const auto& call : platform::catalog::script::RecordedCalls(object))
            names.push_back(call.name);
        return names;
    }

    mzComPtrT<mzIException> lastError;

private:
    static platform::catalog::script::Services Services() {
        platform::catalog::script::Services s;
        s.strings = getStringService();
        s.variants = getVariantService();
        s.arrays = getVariantArrayService();
        return s;
    }
    platform::catalog::script::Session session_;
};

// Sources of objects (each chunk returns one).
// A CAD object of the type, named Bore and valid.
inline std::string LuaTypedObject(std::string_view type, std::string_view name = "Bore") {
    return "return Dispatch{ GetObjectType = function(self) return '" + std::string(type) +
           "' end, GetName = function(self) return '" + std::string(name) +
           "' end, IsValid = function(self) return true end }";
}
// Wrong-typed answers, nil and Null.
inline constexpr char kLuaWrongTyped[] =
    "return Dispatch{ GetObjectType = function(self) return 5 end, IsValid = function(self) return 'x' end,"
    " GetName = function(self) return nil end, GetAttributes = function(self) return Null end }";
// Raises an Exception with a code, a source and a description.
inline constexpr char kLuaRaising[] = "return Dispatch{ GetName = function(self) error(Exception{Number = 3, "
                                      "Source = 'S', Description = 'D'}) end,"
                                      " GetObjectType = function(self) error('no type') end }";
// An object without a type answer.
inline constexpr char kLuaUntyped[] = "return Dispatch{ GetName = function(self) return 'Untyped' end }";

} // namespace wq5test
