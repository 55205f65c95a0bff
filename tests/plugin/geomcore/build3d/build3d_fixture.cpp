/*
 * Composes neutral part documents as text, runs them through the 3D build and collects what came
 * out. The text helpers nest: a rectangle goes into a sketch, and sketches and settings go into a
 * part document. Session writes its callback configuration on construction, before any build;
 * Document parses and keeps a text, Build leaves its results in options and failure, and
 * EventsFrom reads the journal. Items skips the whole-part build: it prepares a work part and a
 * reader itself, and Run must come before Built because it creates the context Built reads.
 */
#include "tests/plugin/geomcore/build3d/build3d_fixture.h"

#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/measure.h"
#include "plugin/TviaCadXchg/bindings/cadException.h"
#include "tests/platform/nxopen/fixture.h"

#include <cctype>

namespace buildtest {

// Each line starts where the previous one ended and the last returns to the start, so the loop is
// closed. For 0, 10, 0, 20 the corners run (0,0), (10,0), (10,20), (0,20), counter-clockwise when
// x0 < x1 and y0 < y1. std::to_string keeps six decimals; finer coordinates are rounded.
std::string Rectangle(double x0, double x1, double y0, double y1) {
    auto p = [](double x, double y) { return "POINT{" + std::to_string(x) + " " + std::to_string(y) + "}"; };
    return "LOOP{LINE{" + p(x0, y0) + " " + p(x1, y0) + "} LINE{" + p(x1, y0) + " " + p(x1, y1) + "} LINE{" +
           p(x1, y1) + " " + p(x0, y1) + "} LINE{" + p(x0, y1) + " " + p(x0, y0) + "}}";
}

// MAT is written in rows of four: the first three are the identity axes and the last is the
// translation, so height stands in the fifteenth place as the z offset.
std::string SketchXY(const std::string& name, double x0, double x1, double y0, double y1, double height) {
    return "SKETCH{NAME{\"" + name + "\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 " +
           std::to_string(height) + " 1.0} " + Rectangle(x0, x1, y0, y1) + "}";
}

std::string Settings(const std::vector<std::pair<std::string, std::string>>& settings) {
    std::string out;
    for (const auto& [key, value] : settings) {
        std::string upper = key;
        // Keys are written in capitals, FileName as FILENAME. The cast matters because toupper is
        // undefined for negative char values.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The value goes in unescaped, so it must not contain a double quote.
        out += "CREAOPTSET{KEY{\"" + upper + "\"} VAL{\"" + value + "\"}} ";
    }
    return out;
}

std::string PartText(const std::string& name,
                     const std::vector<std::pair<std::string, std::string>>& settings,
                     const std::string& items, const std::string& members, double unitBase) {
    return "PART{NAME{\"" + name + "\"} MIDENT{\"" + name + "-ident\"} DESIGNUNITBASE{" +
           std::to_string(unitBase) + "} CREAOPTS{CREAOPTSETS{" + Settings(settings) + "}} ITEMS{" + items +
           "} " + members + "}";
}

std::string ClassifiedAttributes(const std::string& node, const std::string& system, const char* mass,
                                 const char* density, const char* volume) {
    // This list is itself a quoted string inside the document, so its inner quotes need a
    // backslash in the text: VARNAME{\"VLTDENSITY\"}.
    auto var = [](const char* name, const char* value) {
        return std::string("DOCCLASSIFYVARINFO{VARNAME{\\\"") + name + "\\\"} VALUE{\\\"" + value + "\\\"}} ";
    };
    return node + "{CLASSIFICATIONINFO{\"DOCCLASSIFYLIST{DOCCLASSIFYINFO{NAME{\\\"" + system +
           "\\\"} DOCCLASSIFYIDLIST{DOCCLASSIFYIDINFO{CLASSID{\\\"VLTPHYPROP\\\"} DOCCLASSIFYVARLIST{" +
           var("VLTMASSEXACT", mass) + var("VLTDENSITY", density) + var("VLTVOLUMEEXACT", volume) +
           "}}}}}\"}}";
}

Session::Session() {
    std::string callbacks = "[INTERFACE]\nAllowDocumentScripts = 0\n\n[Callbacks]\n";
    // Each code gets a configuration line, such as evAppBefore = onAppBeforeCreate, and a scripted
    // answer of true.
    for (const auto& [event, code] : kEventCodes) {
        callbacks += code + " = on" + event + "\n";
        core.control()->setScriptAnswer("callback", code.c_str(), "bool:true");
    }
    // evRaise is an extra callback whose answer raises. It is not in kEventCodes, so EventsFrom
    // does not report it.
    callbacks += "evRaise = onRaise\n\n[CreationOptions]\nConfigured = 1\n";
    core.control()->setScriptAnswer("callback", "evRaise", "raise:boom");
    WriteSetupFile("cadlink.cfg", callbacks);
}

metaObjectC& Session::Document(const std::string& text) {
    // The vector holds pointers, so references returned earlier stay valid when it grows.
    documents_.push_back(std::make_unique<metaObjectC>(mzComStringC::fromUtf8(text.c_str()), 1, 0));
    EXPECT_TRUE(documents_.back()->isValid()) << text;
    return *documents_.back();
}

int Session::Build(metaObjectC& document) {
    // Options are replaced before local is built on them, so no result of an earlier build
    // remains. The failure fields are written only when a build throws; read them after catching.
    options = nxCreation3dS::createForLocal();
    localData3dC local(options);
    try {
        return build3d(document.getNode(), local);
    } catch (const cadExceptionC& e) {
        failure = e.getCategory().toUtf8() + ": " + e.getText().toUtf8();
        failureCode = e.getCode();
        // Rethrown unchanged, so the test can still catch the original type.
        throw;
    } catch (...) {
        failure = options.errorText.toUtf8();
        throw;
    }
}

std::vector<std::string> Session::EventsFrom(size_t from) const {
    std::vector<std::string> out;
    // Journal order is kept and a repeated call gives a repeated name. The code is matched with
    // its parenthesis and both quotes, so it must be the complete first argument.
    for (const std::string& line : Journal(from, {"call xchgservice ExecuteCallback("}))
        for (const auto& [event, code] : kEventCodes)
            if (line.find("(\"" + code + "\"") != std::string::npos) out.push_back(event);
    return out;
}

Items::Items() {
    part = nxtest::NewPart((dir.path() / "items.prt").string());
    NXOpen::Session::GetSession()->Parts()->SetWork(part);
    reader.addCommand(new meta3dComPartItemsC);
    reader.addCommand(new meta3dComPlaneC);
    reader.addCommand(new meta3dComSketchC);
    reader.addCommand(new meta3dComFeatBaseC);
    reader.addCommand(new meta3dComFeatCutC);
    reader.addCommand(new meta3dComFeatDrillingC);
    reader.addCommand(new meta3dComFeatDrillingHistoryC);
}

void Items::FreshPart(const std::string& name, bool cube) {
    // The old session goes first; the part pointer is then set to a part of the new one.
    nxopen::test::Reset();
    part = nxtest::NewPart((dir.path() / (name + ".prt")).string());
    NXOpen::Session::GetSession()->Parts()->SetWork(part);
    if (cube) nxtest::Block(part, 0, 0, 0, 10, 10, 10);
}

void Items::Run(const std::string& items, const std::vector<std::pair<std::string, std::string>>& settings) {
    metaObjectC& document = Document(PartText("P", settings, items));
    context = std::make_unique<ugPartC>(document.getNode(), 0);
    // Set by hand because no PART command runs here to provide the part.
    context->ugActivePart = part->Tag();
    reader.exeNode(document.getChild("ITEMS"), context.get(), 0);
}

std::vector<std::string> Items::Built() const {
    std::vector<std::string> out;
    for (int64_t i = 0; i < context->builtFeatures.count(); ++i)
        out.push_back(context->builtFeatures.at(i).feature.getNameValue().toUtf8());
    return out;
}

double Items::Volume() const {
    return BodiesVolume(part);
}

double BodiesVolume(NXOpen::Part* part) {
    const std::vector<NXOpen::Body*> bodies = part->Bodies()->ToArray();
    // A part without bodies counts as 0 and is not measured.
    if (bodies.empty()) return 0;
    return part->MeasureManager()->NewMassProperties({}, 0.99, bodies)->Volume();
}

} // namespace buildtest
