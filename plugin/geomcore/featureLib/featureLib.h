// The feature library: a catalog user-defined feature (UDF) inserted into NX's work part. The
// catalog hands over a shell document naming the UDF part (CADIDENT below the creation option
// "poolPath") with the values of its variables; the insertion opens the UDF part, asks the user for
// the geometry of each reference (parent), fills the expressions and instantiates the UDF.
#pragma once

#include "platform/nxopen/uf_ui.h"
#include "plugin/TviaCore/mzcompath.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/geomcore/featureLib/ugarrays.h"
#include "plugin/meta/auxiliary/shelldoc.h"

#include <cstddef>

class featLib {
public:
    // Results of startFeatLib.
    enum result : int {
        resultCancelled = 0, // a selection or prompt cancelled, the lock or the instantiation refused
        resultInserted = 1,
        resultNothing = 2, // no work part, the UDF part unreadable or without a definition
    };

    // Reads the shell document at the path: the UDF part path and a copy of its variable set.
    explicit featLib(const mzComPathC& shellFile);
    featLib(const featLib&) = delete;
    featLib& operator=(const featLib&) = delete;
    ~featLib() = default;

    int startFeatLib();

    // What the insertion takes from a shell document: the "poolPath" setting as written, CADIDENT
    // and a copy of CURVARSET (owned by the view; no node when the document has none). False for a
    // view without document.
    static bool readShellDocument(const pShellDocBaseC& document, mzComStringC& poolPath,
                                  mzComStringC& cadIdent, pShellCurVarSetC& variables);

    // The UDF part's path in the path service's form ("" for an unreadable shell document).
    const mzComStringC& udfPartPath() const { return udfPartPath_; }
    // The UDF's graphics file: the part path with the file name's ".prt" suffix replaced by ".cgm",
    // or ".cgm" appended.
    static mzComStringC cgmNameOf(const mzComStringC& udfPartPath);

    // --- Selection helpers, each over NX's checked calls.
    static int setUndoMark(const mzComStringC& label);
    // The first live feature of the type after feat (0: from the start); 0 when there is none.
    static tag_t askNextFeatureOfType(tag_t part, const mzComStringC& type, tag_t feat);
    // One object (body, face, edge, ...) of the work part; 0 when none was selected.
    static tag_t selectAnything(const mzComStringC& prompt);
    // Curves anywhere in the assembly, edges of the work part; the count selected.
    static int selectCurves(const mzComStringC& prompt, ArrayHelper<tag_t>& curves);
    static int selectEdges(const mzComStringC& prompt, ArrayHelper<tag_t>& edges);
    // A section of one rule over the curves or edges; 0 for none or on failure.
    static tag_t createDumbCurveSection(int nCurves, const tag_t* curves);
    static tag_t createDumbEdgeSection(int n_edges, const tag_t* edges);
    // A menu of two items (each cut to 37 characters) with choice highlighted; true and choice 1 or
    // 2 when one was chosen, false with choice unchanged otherwise.
    static bool pickOneOfTwoChoices(const mzComStringC& prompt, const mzComStringC& option_one,
                                    const mzComStringC& option_two, int& choice);
    // NX's text prompt showing the buffer's text; the answer replaces it (cut to the buffer). True
    // for OK or an entered text.
    static bool promptForText(const mzComStringC& prompt, char* text, size_t size);
    // Selection-dialog initialisations: UF_UI_SEL_SUCCESS when the mask was set.
    static int maskAddFacesAndEdges(UF_UI_selection_p_t select, void* type);
    static int maskForCurves(UF_UI_selection_p_t select, void* type);
    static int maskForEdges(UF_UI_selection_p_t select, void* type);

private:
    struct workingDataS;
    int insert(workingDataS& data);
    // The value of the catalog variable of the expression's name ("" when there is none).
    mzComStringC variableValue(const char* expressionName) const;

    mzComStringC udfPartPath_;
    pShellCurVarSetC variables_; // owned copy
};
