// A stand-in of the catalog's place-manager dialog behind the manager's seam, and the fixture of the
// manager's tests.
#pragma once

#include "platform/catalog/api/application.h"
#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaCadXchg/TviaCadXchgPlacementManager.h"
#include "plugin/TviaCadXchg/bindings/command_forwarding.h"
#include "plugin/TviaCadXchg/bindings/option_forwarding.h"
#include "tests/plugin/TviaCadXchg/exchange_fixture.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace placementtest {

using namespace wq5test;
using namespace TviaCadXchg;
using TviaCadProxies::cadCommandC;

inline const std::set<std::string> kCommands = {
    "ConfigurePlaceManagerDialog", "RegisterPlacementStrategy",     "UnregisterPlacementStrategy",
    "GetCountPlacementStrategies", "GetPlacementStrategyByIndex",   "LockPlaceManagerDialog",
    "UnlockPlaceManagerDialog",    "ClosePlaceManagerDialog",       "NotifyPlacementFinished",
    "GetPlaceManagerState",        "GetPlaceManagerPlacedDocument", "GetPlaceManagerTargetAssembly",
    "DisplayChoiceDialog2"};

// The place-manager dialog: knows its 13 commands (less those the test removes), records every
// command run with its parameters and the results read, keeps the registered strategies and
// answers the other results from the test.
class placeManagerDialogC : public placeManagerSeamC {
public:
    struct Run {
        std::string command;
        std::vector<std::pair<std::string, mzComVariantC>> parameters;
        std::vector<std::string> read;
        const mzComVariantC* parameter(const std::string& name) const {
            for (const auto& [key, value] : parameters)
                if (key == name) return &value;
            return nullptr;
        }
        std::vector<std::string> names() const {
            std::vector<std::string> out;
            for (const auto& p : parameters)
                out.push_back(p.first);
            return out;
        }
    };

    ProxyPtrT<cadCommandManagerC> commandManager(const ProxyPtrT<cadScriptingRootC>& root) override;
    ProxyPtrT<cadOptionManagerC> optionManager(const ProxyPtrT<cadScriptingRootC>& root) override;

    std::vector<Run> runs;
    std::set<std::string> known = kCommands;
    std::map<std::string, std::map<std::string, mzComVariantC>> results;
    std::map<std::string, int32_t> executeAnswers;
    std::vector<mzComVariantC> strategies;
    bool answersCount = true;
    std::optional<std::string> previewOption;
    std::vector<cadScriptingRootC*> roots;

    std::vector<const Run*> RunsOf(const std::string& command) const {
        std::vector<const Run*> out;
        for (const Run& r : runs)
            if (r.command == command) out.push_back(&r);
        return out;
    }
    mzComVariantC Answer(Run& run, const std::string& name) {
        run.read.push_back(name);
        if (run.command == "GetCountPlacementStrategies" && name == "Count" && answersCount)
            return mzComVariantC(static_cast<int32_t>(strategies.size()));
        if (run.command == "GetPlacementStrategyByIndex" && name == "Strategy") {
            int32_t index = -1;
            if (const mzComVariantC* i = run.parameter("Index")) i->toInt(index);
            return index >= 0 && index < static_cast<int32_t>(strategies.size()) ? strategies[index]
                                                                                 : mzComVariantC();
        }
        const auto command = results.find(run.command);
        if (command == results.end()) return mzComVariantC();
        const auto value = command->second.find(name);
        return value == command->second.end() ? mzComVariantC() : value->second;
    }
    int32_t Execute(Run& run) {
        if (run.command == "RegisterPlacementStrategy") strategies.push_back(*run.parameter("Strategy"));
        if (run.command == "UnregisterPlacementStrategy") {
            mzComPtrT<mzIUnknown> gone;
            run.parameter("Strategy")->getObject(gone);
            for (auto it = strategies.begin(); it != strategies.end(); ++it) {
                mzComPtrT<mzIUnknown> held;
                it->getObject(held);
                if (held.get() == gone.get()) {
                    strategies.erase(it);
                    break;
                }
            }
        }
        const auto answer = executeAnswers.find(run.command);
        return answer == executeAnswers.end() ? 1 : answer->second;
    }
};

class dialogCommandC : public TviaCadProxies::cadCommandVBST<cadCommandC> {
public:
    dialogCommandC(placeManagerDialogC* dialog, size_t run)
        : cadCommandVBST(mzIDispatchC()), dialog_(dialog), run_(run) {}
    int32_t SetParameter(mzComStringC name, mzComVariantC value) override {
        dialog_->runs[run_].parameters.emplace_back(name.toUtf8(), value);
        return 1;
    }
    int32_t Execute() override { return dialog_->Execute(dialog_->runs[run_]); }
    mzComVariantC GetResult(mzComStringC name) override {
        return dialog_->Answer(dialog_->runs[run_], name.toUtf8());
    }

private:
    placeManagerDialogC* dialog_;
    size_t run_;
};

class dialogCommandsC : public TviaCadProxies::cadCommandManagerVBST<cadCommandManagerC> {
public:
    explicit dialogCommandsC(placeManagerDialogC* dialog)
        : cadCommandManagerVBST(mzIDispatchC()), dialog_(dialog) {}
    ProxyPtrT<cadCommandC> GetCommand(ProxyPtrT<cadScriptingRootC> root, mzComStringC name) override {
        dialog_->roots.push_back(root.get());
        if (!dialog_->known.count(name.toUtf8())) return ProxyPtrT<cadCommandC>();
        dialog_->runs.push_back({name.toUtf8(), {}, {}});
        return ProxyPtrT<cadCommandC>(new dialogCommandC(dialog_, dialog_->runs.size() - 1));
    }

private:
    placeManagerDialogC* dialog_;
};

class dialogOptionsC : public TviaCadProxies::cadOptionManagerVBST<cadOptionManagerC> {
public:
    explicit dialogOptionsC(placeManagerDialogC* dialog)
        : cadOptionManagerVBST(mzIDispatchC()), dialog_(dialog) {}
    mzComStringC GetStringOption(const mzComStringC& first, const mzComStringC& second) override {
        EXPECT_EQ(first.toUtf8(), "Placement");
        EXPECT_EQ(second.toUtf8(), "PL_DisplayPreviewImages");
        return dialog_->previewOption ? mzComStringC::fromUtf8(dialog_->previewOption->c_str())
                                      : mzComStringC();
    }

private:
    placeManagerDialogC* dialog_;
};

inline ProxyPtrT<cadCommandManagerC>
placeManagerDialogC::commandManager(const ProxyPtrT<cadScriptingRootC>&) {
    return ProxyPtrT<cadCommandManagerC>(new dialogCommandsC(this));
}
inline ProxyPtrT<cadOptionManagerC> placeManagerDialogC::optionManager(const ProxyPtrT<cadScriptingRootC>&) {
    return ProxyPtrT<cadOptionManagerC>(new dialogOptionsC(this));
}

// A script object that counts the calls made on it.
class countingObjectC : public mzComBaseImplT<mzIDispatch> {
public:
    mzStatus invokeByName(const mzComStringC&, uint32_t, const mzComVariantArrayC&, mzComVariantC&,
                          mzComPtrT<mzIException>&) override {
        ++calls;
        return 1;
    }
    int calls = 0;
};

class closingManagerC : public cadPlacementManager2C {
public:
    unsigned int OnDialogClosed() override { return answer; }
    unsigned int answer = 0;
};

class testStrategyC final : public cadPlacementStrategyC {
public:
    unsigned int GetName(mzComStringC& out) override { return out = mzComStringC("S"), 0; }
    unsigned int GetDescription(mzComStringC& out) override { return out = mzComStringC("d"), 0; }
    unsigned int Supports(cadPlacementC, bool& out) override { return out = true, 0; }
    unsigned int PrepareExecute(bool& out) override { return out = true, 0; }
    unsigned int Execute(cadPlacementC, mzComStringC&) override { return 0; }
    unsigned int EndExecute() override { return 0; }
};

inline int32_t IntOf(const mzComVariantC* value) {
    int32_t out = -99;
    if (value) value->getInt(out);
    return out;
}
inline mzIUnknown* ObjectOf(const mzComVariantC* value) {
    mzComPtrT<mzIUnknown> out;
    if (value) value->getObject(out);
    return out.get();
}
inline std::vector<std::string> TextsOf(const mzComVariantC* value) {
    std::vector<std::string> out;
    mzComVariantArrayC array;
    if (!value || value->toVariantArray(array) != 0) return out;
    for (int32_t i = 0; i < array.count(); ++i) {
        mzComStringC text;
        array.at(i).toString(text);
        out.push_back(text.toUtf8());
    }
    return out;
}
inline std::string German(const char* text) {
    return mzComStringC::fromUtf8(text).translated(mzComStringC("VorOruStatic_md")).toUtf8();
}

class PlacementManager : public ExchangeTest {
public:
    PlacementManager()
        : manager(new closingManagerC),
          root(new TviaCadProxies::cadScriptingRootVBST<cadScriptingRootC>(mzIDispatchC())) {
        previous = setPlaceManagerSeam(&dialog);
    }
    ~PlacementManager() override { setPlaceManagerSeam(previous); }

    mzComVariantC Object(proxyObjectC* object) { return mzComVariantC(object); }

    placeManagerDialogC dialog;
    placeManagerSeamC* previous = nullptr;
    ProxyPtrT<closingManagerC> manager;
    ProxyPtrT<cadScriptingRootC> root;
};

} // namespace placementtest
