#include "platform/catalog/core/placement_objects.h"

#include "platform/catalog/core/script_objects.h"

#include <mutex>
#include <string>
#include <vector>

namespace platform::catalog::core {

namespace {

constexpr const char* kPlacementClasses[] = {"vuredoru.placement", "vuredoru.placementcollection",
                                             "vuredoru.placementparameter"};

// The name a described object answers by, for the look-ups by name.
class NamedObject {
public:
    std::u16string nameCopy() {
        std::lock_guard lock(lock_);
        return label_;
    }

protected:
    ~NamedObject() = default;
    std::mutex lock_;
    std::u16string label_;
};

// One text member pair ("GetX" answers, "SetX" replaces); false when the member is neither.
bool TextMember(const std::string& member, const char* getter, const char* setter, std::u16string& field,
                std::vector<ScriptValue>& args, ScriptValue& result, mzStatus& status,
                std::u16string& error) {
    if (member == getter) {
        status = args.empty() ? mzStatusOk : mzStatusFailed;
        if (!args.empty()) error = u"wrong number of arguments";
        result = ScriptValue::Text(field);
        return true;
    }
    if (member == setter) {
        status = args.size() == 1 ? mzStatusOk : mzStatusFailed;
        if (args.size() == 1)
            field = TextArgument(args, 0);
        else
            error = u"wrong number of arguments";
        return true;
    }
    return false;
}

// Element `index` of a list into result; false (an error) for an index out of range.
bool ItemAt(const std::vector<ScriptValue>& list, std::vector<ScriptValue>& args, ScriptValue& result,
            std::u16string& error) {
    int64_t index = -1;
    if (args.size() != 1 || !args[0].toInt(index) || index < 0 || static_cast<size_t>(index) >= list.size()) {
        error = u"index out of range";
        return false;
    }
    result = list[static_cast<size_t>(index)];
    return true;
}

// The first element whose object is a described one with the name; empty when none is.
ScriptValue ByName(const std::vector<ScriptValue>& list, const std::u16string& name) {
    for (const ScriptValue& item : list) {
        auto* named = dynamic_cast<NamedObject*>(item.object.get());
        if (named && named->nameCopy() == name) return item;
    }
    return ScriptValue{};
}

class ParameterObject final : public ScriptObject, public NamedObject {
public:
    ParameterObject() : ScriptObject("placementparameter") {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        std::lock_guard lock(lock_);
        mzStatus status = mzStatusOk;
        if (TextMember(member, "getname", "setname", label_, args, result, status, error) ||
            TextMember(member, "gettype", "settype", type_, args, result, status, error))
            return status;
        if (member == "getvalue") {
            result = value_;
            return mzStatusOk;
        }
        if (member == "setvalue") {
            if (args.size() != 1) return WrongArguments(error);
            value_ = std::move(args[0]);
            return mzStatusOk;
        }
        return NotMember();
    }

private:
    std::u16string type_;
    ScriptValue value_;
};

class PlacementObject final : public ScriptObject, public NamedObject {
public:
    PlacementObject() : ScriptObject("placement") {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        if (member == "getparameterbyname") {
            if (args.size() != 1) return WrongArguments(error);
            std::vector<ScriptValue> parameters;
            {
                std::lock_guard lock(lock_);
                parameters = parameters_;
            }
            result = ByName(parameters, TextArgument(args, 0));
            return mzStatusOk;
        }
        std::lock_guard lock(lock_);
        mzStatus status = mzStatusOk;
        if (TextMember(member, "getname", "setname", label_, args, result, status, error) ||
            TextMember(member, "gettype", "settype", type_, args, result, status, error) ||
            TextMember(member, "getpreviewpath", "setpreviewpath", preview_, args, result, status, error))
            return status;
        if (member == "getcountparameters") {
            result = ScriptValue::Int(static_cast<int64_t>(parameters_.size()));
            return mzStatusOk;
        }
        if (member == "getparameter")
            return ItemAt(parameters_, args, result, error) ? mzStatusOk : mzStatusFailed;
        if (member == "addparameter") {
            if (args.size() != 1) return WrongArguments(error);
            parameters_.push_back(std::move(args[0]));
            return mzStatusOk;
        }
        if (member == "getcountcomponentpathentries") {
            result = ScriptValue::Int(static_cast<int64_t>(path_.size()));
            return mzStatusOk;
        }
        if (member == "getcomponentpathentry")
            return ItemAt(path_, args, result, error) ? mzStatusOk : mzStatusFailed;
        if (member == "addcomponentpathentry") {
            int64_t value = 0;
            if (args.size() != 1 || !args[0].toInt(value)) return WrongArguments(error);
            path_.push_back(ScriptValue::Int(value));
            return mzStatusOk;
        }
        return NotMember();
    }

private:
    std::u16string type_, preview_;
    std::vector<ScriptValue> parameters_, path_;
};

class CollectionObject final : public ScriptObject, public NamedObject {
public:
    CollectionObject() : ScriptObject("placementcollection") {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        if (member == "getplacementbyname") {
            if (args.size() != 1) return WrongArguments(error);
            std::vector<ScriptValue> placements;
            {
                std::lock_guard lock(lock_);
                placements = placements_;
            }
            result = ByName(placements, TextArgument(args, 0));
            return mzStatusOk;
        }
        std::lock_guard lock(lock_);
        mzStatus status = mzStatusOk;
        if (TextMember(member, "getname", "setname", label_, args, result, status, error)) return status;
        if (member == "getcountplacements") {
            result = ScriptValue::Int(static_cast<int64_t>(placements_.size()));
            return mzStatusOk;
        }
        if (member == "getplacement")
            return ItemAt(placements_, args, result, error) ? mzStatusOk : mzStatusFailed;
        if (member == "addplacement") {
            if (args.size() != 1) return WrongArguments(error);
            placements_.push_back(std::move(args[0]));
            return mzStatusOk;
        }
        if (member == "clearplacements") {
            placements_.clear();
            return mzStatusOk;
        }
        return NotMember();
    }

private:
    std::vector<ScriptValue> placements_;
};

} // namespace

std::span<const char* const> PlacementClassNames() {
    return kPlacementClasses;
}

const char* PlacementClassName(const mzIIDS& classId) {
    for (const char* name : kPlacementClasses)
        if (classId.isNamed(name)) return name;
    return nullptr;
}

mzIUnknown* CreatePlacementObject(std::string_view className) {
    mzIDispatch* made = nullptr;
    if (className == "vuredoru.placement")
        made = new PlacementObject;
    else if (className == "vuredoru.placementcollection")
        made = new CollectionObject;
    else if (className == "vuredoru.placementparameter")
        made = new ParameterObject;
    return made;
}

} // namespace platform::catalog::core
