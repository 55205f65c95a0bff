// The started plug-in beside a framework that has the meta tree and the catalog's script package:
// the catalog's commands run on a proxy of the test's own, their argument records are the
// package's, and the neutral documents are files in the test folder.
#pragma once

#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "plugin/TviaCadComm/TviaCadCommVBS.h"
#include "plugin/cadlink/myAppProxy.h"
#include "tests/plugin/cadlink/plugin_fixture.h"

#include <string>
#include <utility>
#include <vector>

namespace cadlinktest {

// A part document of a block from the origin to (x, y, z), saved as <name>.prt; extra settings go
// into its creation options.
inline std::string BlockDocument(const std::string& name, double x = 10, double y = 20, double z = 30,
                                 const std::string& settings = "") {
    auto p = [](double a, double b) { return "POINT{" + std::to_string(a) + " " + std::to_string(b) + "}"; };
    return "PART{NAME{\"" + name + "\"} MIDENT{\"" + name +
           "-ident\"} DESIGNUNITBASE{1.0} CREAOPTS{CREAOPTSETS{" + "CREAOPTSET{KEY{\"FILENAME\"} VAL{\"" +
           name + ".prt\"}} " + settings +
           "}} ITEMS{SKETCH{NAME{\"S1\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 "
           "1.0} " +
           "LOOP{LINE{" + p(0, 0) + " " + p(x, 0) + "} LINE{" + p(x, 0) + " " + p(x, y) + "} LINE{" +
           p(x, y) + " " + p(0, y) + "} LINE{" + p(0, y) + " " + p(0, 0) +
           "}}} BASE{NAME{\"B1\"} USED{\"S1\"} TYP{EXTRUDE} PARAM{" + std::to_string(z) + " 0.0 0.0}}}}";
}

class CommandsTest : public PluginTest {
public:
    CommandsTest() : work(core.root() / "work") {
        fs::copy_file(WQ5_TEST_METATREE_MODULE,
                      core.root() / "inst" / "bin" / "x86" / "64" / "TviaMetaApi.dll");
        fs::create_directories(setupFolder / "scripts");
        fs::copy(fs::path(WQ5_SOURCE_DIR) / "platform/catalog/script/package",
                 setupFolder / "scripts" / "package", fs::copy_options::recursive);
        fs::create_directories(work);
        // Builds need the configuration's creation-option set.
        WriteFile(setupFolder / "cadlink.cfg",
                  ReadFile(setupFolder / "cadlink.cfg") + "\n[CreationOptions]\nConfigured = 1\n");
        Start();
        EXPECT_TRUE(cadlink::started());
        core.control()->addMetaObjectClass("PART");
        EXPECT_TRUE(
            TviaCadComm::loadVBSModule(mzComStringC("package.cadproxy.core"), mzComStringC("cadproxy")));
        cadlink::checkinStandIn() = cadlink::checkinAnswersS();
        cadlink::scriptingRootStandIn().results.clear();
        cadlink::scriptingRootStandIn().during.clear();
        cadlink::seamRecord().calls.clear();
    }
    ~CommandsTest() override {
        cadlink::checkinStandIn() = cadlink::checkinAnswersS();
        cadlink::scriptingRootStandIn().results.clear();
        cadlink::scriptingRootStandIn().during.clear();
    }

    // A script method of the proxy by name; the call's status in *status when asked.
    mzComVariantC Call(const char* name, std::vector<mzComVariantC> arguments = {},
                       mzStatus* status = nullptr) {
        mzComVariantArrayC args;
        for (const mzComVariantC& a : arguments)
            args.append(a);
        mzComVariantC result;
        const mzStatus s = mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(proxy.get())))
                               .invokeByName(mzComStringC(name), kInvokeMethod, args, result);
        if (status) *status = s;
        return result;
    }
    int CallInt(const char* name, std::vector<mzComVariantC> arguments = {}) {
        mzStatus status = 99;
        int32_t value = -1;
        Call(name, std::move(arguments), &status).toInt(value);
        EXPECT_EQ(status, 0u) << name;
        return value;
    }

    // A batch argument record of the package holding the values.
    static mzIDispatchC Record(const std::vector<std::pair<const char*, mzComVariantC>>& values) {
        const mzIDispatchC record = mzIDispatchC::create("vuredoru.batcharguments");
        EXPECT_TRUE(record);
        for (const auto& [key, value] : values) {
            mzComVariantArrayC args;
            args.append(mzComVariantC(mzComStringC(key)));
            args.append(value);
            mzComVariantC ignored;
            EXPECT_EQ(record.invokeByName(mzComStringC("Add"), kInvokeMethod, args, ignored), 0u);
        }
        return record;
    }
    static mzComVariantC Item(const mzIDispatchC& record, const char* key) {
        mzComVariantArrayC args;
        args.append(mzComVariantC(mzComStringC(key)));
        mzComVariantC value;
        EXPECT_EQ(record.invokeByName(mzComStringC("Item"), kInvokeMethod, args, value), 0u);
        return value;
    }
    static std::string ItemText(const mzIDispatchC& record, const char* key) {
        return Item(record, key).asString().toUtf8();
    }
    // ConvertFile on the record; the script's status in *status when asked.
    int Convert(const mzIDispatchC& record, mzStatus* status = nullptr) {
        mzComVariantC argument;
        argument = record.get();
        mzStatus s = 99;
        int32_t value = -1;
        Call("ConvertFile", {argument}, &s).toInt(value);
        if (status)
            *status = s;
        else
            EXPECT_EQ(s, 0u);
        return value;
    }

    // A document file in the work folder.
    std::string Document(const std::string& file, const std::string& text) const {
        const fs::path path = work / file;
        WriteFile(path, text);
        return path.string();
    }

    static NXOpen::PartCollection* Parts() { return NXOpen::Session::GetSession()->Parts(); }
    // A new part saved in the work folder, displayed and work.
    NXOpen::Part* UserPart(const std::string& name) const {
        NXOpen::Part* part = Parts()->NewDisplay((work / (name + ".prt")).string(), 1);
        part->Save(NXOpen::BasePart::SaveComponentsTrue, NXOpen::BasePart::CloseAfterSaveFalse);
        return part;
    }

    fs::path work;
    mzComPtrT<myAppProxy> proxy{new myAppProxy};
};

} // namespace cadlinktest
