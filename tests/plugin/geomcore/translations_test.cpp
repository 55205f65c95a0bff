// The module's translations: texts stay German until the component server starts with the bundles
// and domains registered, then read in the user's language (English for every language but
// German), and fall back to German when the server stops or a registry is missing.
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace wq5test;

std::string ErrorText() {
    // The inputs are fixed, so two results can differ only in the language of the format.
    return formatErrorText(mzComStringC("x"), "f", 7).toUtf8();
}

const char kGerman[] = "Fehler in f ,Zeile 7:\nx\n";
const char kEnglish[] = "Error in f ,Line 7:\nx\n";

class Translations : public ::testing::Test {
public:
    // The core member exists before this body runs, so the module registers with the core already
    // installed.
    Translations() { registerModuleTranslations(); }
    ~Translations() override {
        // An ASSERT that fails between start and shutdown leaves the engine running. The loop
        // takes back every open start while core still exists, as members are destroyed after this
        // body.
        while (mzComEngineStartCount() > 0)
            mzComEngineShutdown();
    }
    InstalledCore core;
};

TEST_F(Translations, TheErrorTextIsGermanUntilTheServerStartsAndAfterItStops) {
    const ScopedEnv locale("LC_ALL", "en_US.UTF-8");
    // The locale is already English here, so German shows that the locale alone does not switch
    // the texts.
    EXPECT_EQ(ErrorText(), kGerman) << "the domain is not registered";
    ASSERT_EQ(mzComEngineStartup(), 0u);
    EXPECT_EQ(ErrorText(), kEnglish);
    // The same German text is looked up in two domains: VorOruStatic_md knows it, while zTR below
    // returns it unchanged.
    EXPECT_EQ(mzComStringC::fromUtf8("Extrusion fehlgeschlagen")
                  .translated(mzComStringC("VorOruStatic_md"))
                  .toUtf8(),
              "Extrusion failed");
    EXPECT_EQ(zTR("Extrusion fehlgeschlagen").toUtf8(), "Extrusion fehlgeschlagen")
        << "another domain's text";
    EXPECT_EQ(zTR("Kein gültiger Sketch").toUtf8(), "No valid sketch");
    // Copied before the shutdown, because the withdrawals are journalled as "resources-" and would
    // pass the prefix filter below too.
    const std::vector<std::string> journal = core.journal();
    const std::vector<std::string> expected = {"resources+ tree,names,payload",
                                               "resources+ tree,names,payload", "translation VorOruStatic_md",
                                               std::string("translation ") + moduleTranslationDomain()};
    // Filtering keeps the journal's order, so the comparison checks the sequence as well as the
    // entries: two bundles, then two domains.
    std::vector<std::string> registrations;
    for (const std::string& line : journal)
        if (line.rfind("resources", 0) == 0 || line.rfind("translation", 0) == 0)
            registrations.push_back(line);
    EXPECT_EQ(registrations, expected) << "bundles (priority 100) before domains (90)";

    mzComEngineShutdown();
    EXPECT_EQ(core.journal("resources-").size(), 2u);
    EXPECT_EQ(ErrorText(), kGerman) << "the bundles are withdrawn";
}

TEST_F(Translations, EachLanguageReadsItsOwnFileAndLanguagesWithoutOneReadEnglish) {
    struct Case {
        const char* locale;
        const char* text;
    } cases[] = {
        {"de_DE.UTF-8", kGerman},  {"en_GB.UTF-8", kEnglish}, {"ja_JP.UTF-8", kEnglish},
        {"cs_CZ.UTF-8", kEnglish}, {"zh_TW.UTF-8", kEnglish}, {"nl_NL.UTF-8", kEnglish},
    };
    // Each locale gets its own start and shutdown, so no row reads texts from a server started
    // under the previous one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const ScopedEnv locale("LC_ALL", c.locale);
        ASSERT_EQ(mzComEngineStartup(), 0u);
        EXPECT_EQ(ErrorText(), c.text);
        mzComEngineShutdown();
    }
}

TEST_F(Translations, WithoutARegistryNothingIsRegisteredAndTextsStayGerman) {
    const ScopedEnv locale("LC_ALL", "en_US.UTF-8");
    struct Case {
        const char* name;
        uint32_t options;
        const char* text;
    } cases[] = {
        {"no resource registry", kCoreEngineNoResourceRegistry, kGerman},
        {"no translation registry", kCoreEngineNoTranslationRegistry, kGerman},
        {"neither", kCoreEngineNoResourceRegistry | kCoreEngineNoTranslationRegistry, kGerman},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One core serves all rows, so each begins with a reset, followed by its own options.
        core.control()->reset();
        core.control()->setEngineOptions(c.options);
        ASSERT_EQ(mzComEngineStartup(), 0u);
        EXPECT_EQ(ErrorText(), c.text);
        // Calling the registrars by hand while the engine runs must also answer 0 and leave the
        // text as it was; a missing registry is not reported as an error.
        EXPECT_EQ(moduleResourceRegistrar().serverInit(), 0u);
        EXPECT_EQ(moduleTranslatorRegistrar().serverInit(), 0u);
        EXPECT_EQ(ErrorText(), c.text) << "asked again";
        mzComEngineShutdown();
    }
}

TEST_F(Translations, WithoutTheEngineTheRegistrarsAnswerZero) {
    core.control()->setEngineOptions(kCoreEngineExportFails);
    mzComPtrT<mzIComEngine> engine;
    // Proves the precondition: without this check the zeros below could come from registrars that
    // did reach an engine.
    ASSERT_NE(mzComGetEngine(engine), 0u) << "no engine";
    for (mzComServerStateEventC* registrar : std::initializer_list<mzComServerStateEventC*>{
             &moduleResourceRegistrar(), &vorOruResourceRegistrar()}) {
        EXPECT_EQ(registrar->serverInit(), 0u);
        EXPECT_EQ(registrar->serverDone(), 0u);
    }
    EXPECT_EQ(moduleTranslatorRegistrar().serverInit(), 0u);
    EXPECT_EQ(vorOruTranslatorRegistrar().serverDone(), 0u);
    // The zeros must not hide a registration: the journal holds no resource line at all.
    EXPECT_TRUE(core.journal("resources").empty());
    EXPECT_EQ(ErrorText(), kGerman);
}

} // namespace
