// The Teamcenter bridge as scripts call it, against a data-management server, and the application
// proxy base that serves it.
#include "plugin/teamcenter/RIVUBaseProxy.h"
#include "plugin/teamcenter/prxNxManager.h"

#include "platform/nxopen/uf_ugmgr.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

namespace {

using nxopen::pdm::Status;

std::string Fail(int code) {
    return ugFailMessage(code).toUtf8();
}

class Bridge : public cdlktest::Session {
public:
    mzIDispatchC NewBridge() {
        mzComPtrT<mzIDispatch> out;
        EXPECT_EQ(proxy_->getObject(mzComStringC("IFACE.TEAMCENTER"), out), 0u);
        return out;
    }
    // The answer of a call by name; status is the call's.
    mzComVariantC Call(const mzIDispatchC& object, const char* name, std::vector<mzComVariantC> arguments,
                       uint32_t kind = kInvokeMethod, mzStatus* status = nullptr) {
        mzComVariantArrayC args;
        for (const mzComVariantC& a : arguments)
            args.append(a);
        mzComVariantC result;
        const mzStatus s = object.invokeByName(mzComStringC(name), kind, args, result);
        if (status)
            *status = s;
        else
            EXPECT_EQ(s, 0u) << name;
        return result;
    }
    static int32_t Int(const mzComVariantC& value) {
        int32_t out = -99;
        EXPECT_EQ(value.toInt(out), 0u);
        return out;
    }
    static mzComPtrT<mzIDispatch> Dispatch(const mzComVariantC& value) {
        mzComPtrT<mzIDispatch> out;
        value.getDispatch(out);
        return out;
    }
    static mzComVariantC S(const char* text) { return mzComVariantC(mzComStringC(text)); }
    static mzComVariantC I(int32_t value) { return mzComVariantC(value); }

    mzComPtrT<RIVUBaseProxyC> proxy_{new RIVUBaseProxyC};
};

TEST_F(Bridge, TheProxyBaseNamesTheSystemAndServesABridgePerRequest) {
    const mzIDispatchC application(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(proxy_.get())));
    EXPECT_EQ(Call(application, "CadName", {}, kInvokeGet).asString().toUtf8(), "RIVU");
    EXPECT_EQ(Call(application, "CadVersion", {}, kInvokeGet).asString().toUtf8(), WQ5_NX_RELEASE);
    const mzIDispatchC first = NewBridge(), second = NewBridge();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second.get());
    mzComPtrT<mzIDispatch> lower;
    EXPECT_EQ(proxy_->getObject(mzComStringC("iface.teamcenter"), lower), 0u);
    EXPECT_TRUE(lower);
    mzComPtrT<mzIDispatch> other;
    EXPECT_NE(proxy_->getObject(mzComStringC("no.such.class"), other), 0u) << "the base's answer";
}

TEST_F(Bridge, NamesItemsAndTheLastErrorThroughTheServer) {
    ConnectTeamcenter();
    ASSERT_EQ(admin->CreateItem({"4711", "Item", "A", "", "", 0, false, "", 0}), Status::kOk);
    ASSERT_EQ(admin->AddRevision("4711", "B"), Status::kOk);
    ASSERT_EQ(admin->StoreBytes("@DB/4711/A", "part\n", 0), Status::kOk);
    ASSERT_EQ(admin->StoreBytes("@DB/4711/A/UGALTREP/light", "light\n", 0), Status::kOk);
    const mzIDispatchC bridge = NewBridge(), second = NewBridge();

    EXPECT_EQ(Call(bridge, "LastError", {}, kInvokeGet).asString().toUtf8(), "");
    EXPECT_EQ(Call(bridge, "EncodePartName", {S("000123"), S("A")}).asString().toUtf8(), "@DB/000123/A");
    EXPECT_EQ(Call(bridge, "DecodePartName", {S("garbage")}).asString().toUtf8(), "");
    const std::string message = Call(bridge, "LastError", {}, kInvokeGet).asString().toUtf8();
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(Call(bridge, "DecodePartRevision", {S("@DB/4711/B")}).asString().toUtf8(), "B");
    EXPECT_EQ(Call(second, "LastError", {}, kInvokeGet).asString().toUtf8(), message) << "kept and shared";

    nxopen::test::FailCall("UF_UGMGR_encode_part_filename", 7);
    mzStatus status = 0;
    Call(bridge, "EncodePartName", {S("x"), S("A")}, kInvokeMethod, &status);
    EXPECT_NE(status, 0u) << "the script's call fails";
    EXPECT_EQ(Call(bridge, "LastError", {}, kInvokeGet).asString().toUtf8(), Fail(7));

    EXPECT_EQ(Int(Call(bridge, "DoesItemExist", {S("@DB/4711/A")})), -1) << "no attributes in the file";
    EXPECT_EQ(Int(Call(bridge, "DoesItemExist", {S("4711"), S("A")})), 1) << "the master";
    EXPECT_EQ(Int(Call(bridge, "DoesItemExist", {S("4711"), S("A"), S("light")})), 1) << "the altrep";
    EXPECT_EQ(Int(Call(bridge, "DoesItemExist", {S("4711"), S("A"), S("gone")})), -2);
    EXPECT_EQ(Int(Call(bridge, "DoesItemExist", {S("4712"), S("A")})), 0);

    const mzIDispatchC revisions(Dispatch(Call(bridge, "ItemRevisions", {S("4711")})));
    ASSERT_TRUE(revisions);
    EXPECT_EQ(Int(Call(revisions, "Count", {})), 2);
    EXPECT_EQ(Call(revisions, "Item", {I(1)}).asString().toUtf8(), "B");
    const mzIDispatchC none(Dispatch(Call(bridge, "ItemRevisions", {S("0000")})));
    ASSERT_TRUE(none) << "an empty array, not nothing";
    EXPECT_EQ(Int(Call(none, "Count", {})), 0);

    const mzIDispatchC dataset(
        Dispatch(Call(bridge, "DecodePartDatasetName", {S("@DB/4711/A/UGALTREP/light")})));
    ASSERT_TRUE(dataset);
    EXPECT_EQ(Call(dataset, "Item", {S("datasetName")}, kInvokeGet).asString().toUtf8(), "light");
    EXPECT_EQ(Call(dataset, "Item", {S("datasetType")}, kInvokeGet).asString().toUtf8(), "UGALTREP");

    EXPECT_EQ(Int(Call(bridge, "AutoLock", {I(2)}, kInvokePut)), 1) << "on, as NX reports it";
    EXPECT_EQ(Int(Call(bridge, "AutoLock", {}, kInvokeGet)), 1);
    EXPECT_EQ(Int(Call(bridge, "AutoLock", {I(0)})), 0);
}

TEST_F(Bridge, TheDefaultItemTypeBelongsToOneBridgeObject) {
    ConnectTeamcenter();
    const mzIDispatchC bridge = NewBridge(), second = NewBridge();
    EXPECT_EQ(Int(Call(bridge, "DefaultItemType", {S("Bolt")})), 1);
    nxopen::test::SetLogging(true);
    Call(bridge, "AssignPartNumber", {});
    Call(second, "AssignPartNumber", {});
    std::vector<std::string> calls;
    for (const auto& call : nxopen::test::Log())
        if (call.name == "UF_UGMGR_assign_part_number") calls.push_back(call.args);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].find("Bolt"), std::string::npos) << calls[0];
    EXPECT_EQ(calls[1].find("Bolt"), std::string::npos) << calls[1];
}

TEST_F(Bridge, ImportFolderWalksThePathAndNamesAMissingFolder) {
    ConnectTeamcenter();
    int64_t root = 0, a = 0, b = 0;
    ASSERT_EQ(admin->RootFolder(&root), Status::kOk);
    ASSERT_EQ(admin->CreateFolder(root, "A", &a), Status::kOk);
    ASSERT_EQ(admin->CreateFolder(a, "B", &b), Status::kOk);
    const mzIDispatchC bridge = NewBridge();
    EXPECT_EQ(Int(Call(bridge, "ImportFolder", {S("A\\B")})), 1);
    int64_t folder = 0;
    ASSERT_EQ(admin->DefaultFolder(&folder), Status::kOk);
    EXPECT_EQ(folder, b);
    EXPECT_EQ(Int(Call(bridge, "ImportFolder", {S("A/")})), 1);
    ASSERT_EQ(admin->DefaultFolder(&folder), Status::kOk);
    EXPECT_EQ(folder, a);

    TviaCadXchg::creationWarningRecorderC warnings;
    EXPECT_EQ(Int(Call(bridge, "ImportFolder", {S("A\\C")})), 0);
    EXPECT_EQ(Call(bridge, "LastError", {}, kInvokeGet).asString().toUtf8(),
              "Der folgende Teamcenter Ordner existiert nicht: C.");
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].level, 50);
    EXPECT_EQ(warnings.warnings()[0].source, "Teamcenter integration");
    EXPECT_EQ(Int(Call(bridge, "ImportFolder", {S("")})), 0);
}

TEST_F(Bridge, OnlyTheSitesPdmFunctionsReachTheServerAndEachCallIsTraced) {
    WriteSetupFile("cadlink.cfg", "[Teamcenter]\nPDMServerFunctions[] = 5\n");
    ConnectTeamcenter();
    const mzIDispatchC bridge = NewBridge();
    nxopen::test::SetLogging(true);
    const size_t from = core.log().size();
    EXPECT_EQ(Int(Call(bridge, "InvokePDMServer", {I(7), S("drop everything")})), 0);
    Call(bridge, "InvokePDMServer", {I(5), S("hello")});
    int calls = 0;
    for (const auto& call : nxopen::test::Log())
        calls += call.name == "UF_UGMGR_invoke_pdm_server";
    EXPECT_EQ(calls, 1) << "function 7 is not the site's";
    const wq5test::Lines errors = TraceAt(kTraceLevelError, from);
    EXPECT_NE(
        std::find(errors.begin(), errors.end(),
                  "InvokePDMServer function 7 refused: not in plugin/cadlink/Teamcenter/PDMServerFunctions"),
        errors.end());
    EXPECT_NE(std::find(errors.begin(), errors.end(), "InvokePDMServer function 5 called"), errors.end());
}

} // namespace
