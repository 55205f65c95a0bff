// The placement manager against a stand-in of the catalog's place-manager dialog behind the seam:
// the commands it runs with their parameters, the answers it reads, the choice questions, the
// dialog's call back, and the strategy's preselections as selection proxies.
#include "plugin/TviaCadXchg/bindings/model_forwarding.h"
#include "plugin/TviaCadXchg/bindings/selection_forwarding.h"
#include "tests/plugin/TviaCadXchg/place_manager_dialog.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace placementtest;

// --- Documents, definitions and representations of the CAD side.

class representationC : public TviaCadProxies::cadModelRepresentationVBST<cadModelRepresentationC> {
public:
    representationC() : cadModelRepresentationVBST(mzIDispatchC()) {}
};
class definitionC : public TviaCadProxies::cadModelDefinitionVBST<cadModelDefinitionC> {
public:
    definitionC() : cadModelDefinitionVBST(mzIDispatchC()), representation(new representationC) {}
    ProxyPtrT<cadModelRepresentationC> GetDefaultRepresentation() override { return representation; }
    ProxyPtrT<cadModelRepresentationC> representation;
};
class documentC : public TviaCadProxies::cadDocumentVBST<cadDocumentC> {
public:
    documentC() : cadDocumentVBST(mzIDispatchC()), definition(new definitionC) {}
    ProxyPtrT<cadModelDefinitionC> GetRootModelDefinition() override { return definition; }
    ProxyPtrT<definitionC> definition;
};

TEST_F(PlacementManager, InitialisingConfiguresTheDialogWithThePreviewOptionAndItself) {
    struct Case {
        const char* name;
        std::optional<std::string> option;
        int32_t display;
    } cases[] = {
        {"1", "1", 1},
        {"true", "true", 0},
        {"01", "01", 0},
        {"unset", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.runs.clear();
        dialog.previewOption = c.option;
        EXPECT_EQ(manager->InternalInitialize(root, 2, 3), 0u);
        ASSERT_EQ(dialog.runs.size(), 1u);
        const auto& run = dialog.runs[0];
        EXPECT_EQ(run.command, "ConfigurePlaceManagerDialog");
        EXPECT_EQ(run.names(), (std::vector<std::string>{"AllowAutoRepeat", "NegativePartsHandlingMode",
                                                         "DisplayPreviewImages", "Callback"}));
        EXPECT_EQ(IntOf(run.parameter("AllowAutoRepeat")), 2);
        EXPECT_EQ(IntOf(run.parameter("NegativePartsHandlingMode")), 3);
        EXPECT_EQ(IntOf(run.parameter("DisplayPreviewImages")), c.display);
        EXPECT_EQ(ObjectOf(run.parameter("Callback")),
                  ObjectOf(&static_cast<const mzComVariantC&>(Object(manager.get()))));
        EXPECT_EQ(dialog.roots.back(), root.get()) << "commands are asked with the held root";
    }
}

TEST_F(PlacementManager, DeinitialisingUnregistersLastFirstAndResetsTheConfiguration) {
    manager->InternalInitialize(root, 1, 1);
    std::vector<ProxyPtrT<testStrategyC>> strategies;
    for (int i = 0; i < 3; ++i) {
        strategies.emplace_back(new testStrategyC);
        EXPECT_EQ(manager->RegisterStrategy(ProxyPtrT<cadPlacementStrategyC>(strategies.back().get())), 0u);
    }
    ASSERT_EQ(dialog.strategies.size(), 3u);
    for (bool answersCount : {true, false}) {
        SCOPED_TRACE(answersCount ? "three strategies" : "no Count answered");
        dialog.runs.clear();
        dialog.answersCount = answersCount;
        const size_t held = dialog.strategies.size();
        EXPECT_EQ(manager->InternalDeinitialize(), 0u);
        std::vector<std::string> order;
        std::vector<mzIUnknown*> unregistered;
        for (const auto& run : dialog.runs) {
            order.push_back(run.command);
            if (run.command == "UnregisterPlacementStrategy")
                unregistered.push_back(ObjectOf(run.parameter("Strategy")));
        }
        std::vector<std::string> expected = {"GetCountPlacementStrategies"};
        if (answersCount)
            for (int i = 0; i < 3; ++i) {
                expected.push_back("GetPlacementStrategyByIndex");
                expected.push_back("UnregisterPlacementStrategy");
            }
        expected.push_back("ConfigurePlaceManagerDialog");
        EXPECT_EQ(order, expected);
        if (answersCount) {
            ASSERT_EQ(unregistered.size(), 3u);
            for (int i = 0; i < 3; ++i) {
                const mzComVariantC own = Object(strategies[2 - i].get());
                EXPECT_EQ(unregistered[i], ObjectOf(&own)) << "index " << 2 - i;
            }
            EXPECT_TRUE(dialog.strategies.empty());
        } else {
            EXPECT_EQ(dialog.strategies.size(), held);
        }
        const auto& configure = dialog.runs.back();
        EXPECT_EQ(configure.names(),
                  (std::vector<std::string>{"AllowAutoRepeat", "NegativePartsHandlingMode", "Callback"}));
        EXPECT_EQ(IntOf(configure.parameter("AllowAutoRepeat")), 0);
        EXPECT_EQ(IntOf(configure.parameter("NegativePartsHandlingMode")), 0);
        EXPECT_TRUE(configure.parameter("Callback")->isEmpty());
        manager->InternalInitialize(root, 1, 1);
    }
}

TEST_F(PlacementManager, CommandsQueriesAndTheirFallbacks) {
    manager->InternalInitialize(root, 0, 0);
    const ProxyPtrT<documentC> document(new documentC);
    dialog.results["GetPlaceManagerPlacedDocument"]["CadDocument"] = Object(document.get());
    dialog.results["GetPlaceManagerPlacedDocument"]["CadDocumentFileName"] = mzComVariantC("plate.prt");
    dialog.results["GetPlaceManagerTargetAssembly"]["CadDocument"] = Object(document.get());
    dialog.results["GetPlaceManagerState"]["IsLocked"] = mzComVariantC(int32_t{1});

    EXPECT_EQ(manager->GetCadPlacedDocument().get(), document.get());
    EXPECT_EQ(manager->GetCadPlacedDocumentFileName().toUtf8(), "plate.prt");
    EXPECT_EQ(manager->GetCadPlacedModelDefinition().get(), document->definition.get());
    EXPECT_EQ(manager->GetCadPlacedModelRepresentation().get(), document->definition->representation.get())
        << "from the document alone: its root definition's default representation";
    EXPECT_EQ(manager->GetCadPlacedModelRepresentationName().toUtf8(), "");
    EXPECT_EQ(manager->GetCadTargetAssemblyDocument().get(), document.get());
    EXPECT_FALSE(manager->GetCadTargetAssemblyModelDefinition()) << "no fallback for the target";
    EXPECT_FALSE(manager->GetCadTargetAssemblyModelRepresentation());
    EXPECT_FALSE(manager->isPlaceManagerOpen());
    EXPECT_TRUE(manager->isPlaceManagerLocked());

    const ProxyPtrT<definitionC> definition(new definitionC);
    dialog.results["GetPlaceManagerPlacedDocument"]["CadModelDefinition"] = Object(definition.get());
    EXPECT_EQ(manager->GetCadPlacedModelRepresentation().get(), definition->representation.get());

    dialog.runs.clear();
    EXPECT_EQ(manager->LockUI(), 0u);
    EXPECT_EQ(manager->UnlockUI(), 0u);
    EXPECT_EQ(manager->EndPlace(), 0u);
    EXPECT_EQ(manager->NotifyPlacementFinished(1), 0u);
    std::vector<std::string> order;
    for (const auto& run : dialog.runs)
        order.push_back(run.command);
    EXPECT_EQ(order, (std::vector<std::string>{"LockPlaceManagerDialog", "UnlockPlaceManagerDialog",
                                               "ClosePlaceManagerDialog", "NotifyPlacementFinished"}));
    EXPECT_EQ(IntOf(dialog.runs.back().parameter("Success")), 1);

    // A command the dialog does not know runs nothing and says so.
    dialog.known.erase("LockPlaceManagerDialog");
    EXPECT_EQ(manager->LockUI(), 1u);
}

TEST_F(PlacementManager, ChoiceQuestionsAnswerInOneTable) {
    manager->InternalInitialize(root, 0, 0);
    struct Case {
        const char* name;
        int32_t executed;
        const char* option;
        bool none;
        int choice;
    } cases[] = {
        {"Yes", 1, "Yes", false, 1},          {"No", 1, "No", false, 0},
        {"Abort", 1, "Abort", true, -1},      {"other", 1, "yes", true, -1},
        {"not executed", 0, "Yes", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.runs.clear();
        dialog.executeAnswers["DisplayChoiceDialog2"] = c.executed;
        dialog.results["DisplayChoiceDialog2"]["Option"] = mzComVariantC(c.option);
        int choice = 7;
        EXPECT_EQ(manager->askFillPattern(choice), c.none);
        EXPECT_EQ(choice, c.choice);
        ASSERT_EQ(dialog.runs.size(), 1u);
        const auto& run = dialog.runs[0];
        EXPECT_EQ(run.read.empty(), c.executed == 0) << "Option is read only after an executed dialog";
        EXPECT_EQ(run.names(),
                  (std::vector<std::string>{"Title", "SidePanelText", "NoOKCancel", "AllowPersistence",
                                            "Persistence", "Options", "OptionTexts", "OptionIcons"}));
    }
    dialog.runs.clear();
    int choice = 0;
    manager->askCreateDrillings(choice);
    const auto& run = dialog.runs[0];
    mzComStringC title, question;
    run.parameter("Title")->toString(title);
    run.parameter("SidePanelText")->toString(question);
    EXPECT_EQ(title.toUtf8(), German("Bauteil platzieren"));
    EXPECT_EQ(question.toUtf8(), German("Möchten Sie in der Baugruppe Bohrlöcher erzeugen?"));
    EXPECT_EQ(TextsOf(run.parameter("Options")), (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(TextsOf(run.parameter("OptionTexts")),
              (std::vector<std::string>{German("Bohrungen erzeugen"), German("Bohrungen nicht erzeugen")}));
    EXPECT_EQ(TextsOf(run.parameter("OptionIcons")),
              (std::vector<std::string>{":dlgchoice/choice.png", ":dlgchoice/choice.png"}));
    for (const char* flag : {"NoOKCancel", "AllowPersistence", "Persistence"})
        EXPECT_EQ(IntOf(run.parameter(flag)), 0);
}

TEST_F(PlacementManager, TheDialogsCallBackAnswersOneOrTheError) {
    mzIDispatchC object(static_cast<mzIDispatch*>(manager.get()));
    for (unsigned int answer : {0u, 1u}) {
        SCOPED_TRACE(answer);
        manager->answer = answer;
        mzComVariantC result;
        const mzStatus status =
            object.invokeByName(mzComStringC("OnDialogClosed"), kInvokeMethod, mzComVariantArrayC(), result);
        if (answer == 0) {
            ASSERT_EQ(status, mzStatusOk);
            int32_t value = 0;
            result.getInt(value);
            EXPECT_EQ(value, 1);
        } else {
            EXPECT_NE(status, mzStatusOk);
            mzComStringC text;
            if (const mzComPtrT<mzIException> e = mzComGetLastError()) e->getMessage(text);
            EXPECT_EQ(text.toUtf8(), "Error in OnDialogClosed");
        }
    }
}

TEST_F(PlacementManager, PreselectionsBecomeSelectionProxiesInPages) {
    testStrategyC* strategy = new testStrategyC;
    const ProxyPtrT<testStrategyC> held(strategy);
    const ProxyPtrT<TviaCadProxies::cadSelectionC> native(
        new TviaCadProxies::cadSelectionVBST<TviaCadProxies::cadSelectionC>(mzIDispatchC()));
    mzComVariantArrayC array;
    for (int i = 0; i < 9; ++i)
        array.append(i == 8 ? Object(native.get()) : mzComVariantC());
    strategy->SetPreselections(array);
    pageMemC<ProxyPtrT<TviaCadProxies::cadSelectionC>> out;
    EXPECT_EQ(strategy->GetPreselections(out), 0u);
    ASSERT_EQ(out.count(), 9);
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(out[i]);
    EXPECT_EQ(out[8].get(), native.get()) << "a native selection is that very object";
}

} // namespace
