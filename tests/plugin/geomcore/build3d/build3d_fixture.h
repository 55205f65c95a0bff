// A fresh NX session for 3D builds: neutral part documents made from a few pieces of text, the
// creation events answered by configured callbacks, and what a build left behind.
#pragma once

#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "plugin/geomcore/build3d/build3d.h"
#include "plugin/geomcore/build3d/buildfeatures3d.h"
#include "plugin/geomcore/build3d/buildsketch3d.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace buildtest {

// The codes of the events, each a callback of the configuration answering true.
inline const std::vector<std::pair<std::string, std::string>> kEventCodes = {
    {"AppBeforeCreate", "evAppBefore"},     {"DocBeforeCreate", "evDocBeforeCreate"},
    {"DocAfterCreate", "evDocAfterCreate"}, {"DocBeforeSave", "evDocBeforeSave"},
    {"DocOnSave", "evDocOnSave"},           {"DocAfterSave", "evDocAfterSave"},
    {"AppAfterCreate", "evAppAfter"}};

// "LOOP{...}" of the rectangle [x0, x1] × [y0, y1].
std::string Rectangle(double x0, double x1, double y0, double y1);
// A sketch on the plane z = height, parallel to XY.
std::string SketchXY(const std::string& name, double x0, double x1, double y0, double y1, double height = 0);
// A SETTING list for CREAOPTSETS.
std::string Settings(const std::vector<std::pair<std::string, std::string>>& settings);
// A part document: NAME, MIDENT, the design unit (millimetres), the settings and the items.
std::string PartText(const std::string& name,
                     const std::vector<std::pair<std::string, std::string>>& settings,
                     const std::string& items, const std::string& members = "", double unitBase = 1.0);

// Document attributes (PARTATTR, ASMATTR) holding a classification of the system (usually "vlt")
// with one VLTPHYPROP entry of the three values.
std::string ClassifiedAttributes(const std::string& node, const std::string& system, const char* mass,
                                 const char* density, const char* volume);

class Session : public cdlktest::Session {
public:
    Session();

    // A document of the text, kept for the test.
    metaObjectC& Document(const std::string& text);
    // build3d of the document with fresh options.
    int Build(metaObjectC& document);
    // The events fired since the journal position, by their names.
    std::vector<std::string> EventsFrom(size_t from) const;
    std::string Pool() const { return (dir.path() / "pool").string(); }

    nxCreation3dS options;
    // What the last build raised as cadExceptionC.
    std::string failure;
    int failureCode = 0;

private:
    std::vector<std::unique_ptr<metaObjectC>> documents_;
};

// A part of the session as the work part, a part context on a document and a 3D reader with the
// item commands, for running items without the PART command.
class Items : public Session {
public:
    Items();
    // A new session whose work part is a new part of the name, holding a 10 mm cube when asked.
    void FreshPart(const std::string& name, bool cube);
    // Runs the document's ITEMS through the reader.
    void Run(const std::string& items, const std::vector<std::pair<std::string, std::string>>& settings = {});
    // The NAMEs of the recorded features, in recording order.
    std::vector<std::string> Built() const;
    double Volume() const;

    NXOpen::Part* part = nullptr;
    localData3dC local{options};
    ugReader3dC reader{local};
    std::unique_ptr<ugPartC> context;
};

double BodiesVolume(NXOpen::Part* part);

} // namespace buildtest
