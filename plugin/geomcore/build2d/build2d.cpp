#include "plugin/geomcore/build2d/build2d.h"

#include "platform/nxopen/nxopen/drawings.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/pdm.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_drf.h"
#include "platform/nxopen/uf_group.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_ui.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCadXchg/TviaCadXchgServices.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/cdlklib/ugnames.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/meta/m2d/drawshapes.h"

#include <cmath>
#include <numbers>

namespace {

constexpr char kTraceFile[] = "build2d";
#define TRACE(level, message) TVIA_TRACE(kTraceFile, level, message)

constexpr int kGroupType = 15;
constexpr double kInchUnitBaseTolerance = 1e-8;
// The tessellation that breaks curves of other kinds down into lines, arcs and circles.
constexpr double kTessellationStep = 0.01;
constexpr double kTessellationTolerance = 0.00001;

// Drafting preferences a note changes and puts back.
constexpr int kPrefTextAlignment = 30;
constexpr int kPrefTextKind = 89;
constexpr int kPrefTextAngle = 3;
constexpr int kPrefCharHeight = 44;
constexpr int kPrefCharWidthFactor = 45;

ugReader2dC& Reader2d(metaReaderC& reader) {
    auto* r = dynamic_cast<ugReader2dC*>(&reader);
    if (!r || !r->localData) throw errorC(mzComStringC("The command runs outside a 2D build."));
    return *r;
}

double NumberMember(const metaObjectC& node, const char* key) {
    int32_t ok = 0;
    const double value = metaObjDoubleC(node.findChild(key), 0).getValue(ok);
    return ok ? value : 0.0;
}

vectorC2d<double> PointMember(const metaObjectC& node, const char* key) {
    const metaTreePtrT point = node.findChild(key);
    if (!point) return {0.0, 0.0};
    int32_t ok = 0;
    const vectorC2d<double> value = metaObjPoint2dC(point, 0).getValue(ok);
    return ok ? value : vectorC2d<double>{0.0, 0.0};
}

// One NX group of the tags, named after the text made unique among groups; 0 when none was made.
tag_t MakeGroup(const pageMemC<unsigned int>& tags, const mzComStringC& name, localData2dC& local) {
    if (tags.count() == 0) return 0;
    int status = 0;
    auto* array = static_cast<tag_t*>(
        UF_allocate_memory(static_cast<unsigned int>(sizeof(tag_t) * tags.count()), &status));
    if (!array) return 0;
    for (int64_t i = 0; i < tags.count(); ++i)
        array[i] = tags.at(i);
    tag_t group = 0;
    UF_CALL(UF_GROUP_create_group(array, static_cast<int>(tags.count()), &group));
    UF_free(array);
    if (group == 0) return 0;
    const mzComStringC compact = nxCompactName(name);
    if (compact.length() > 0) {
        int32_t& next = local.nextSuffix[compact.toUtf8()];
        int32_t taken = 0;
        const mzComStringC unique = createUniqueName(compact, kGroupType, next, &taken);
        next = taken + 1;
        UF_OBJ_set_name(group, Str2NXStr(unique).GetText());
    }
    return group;
}

// A one-line note of the text with the lettering of the TEXT; the drafting preferences are the
// same afterwards, also when the note failed.
tag_t MakeNote(const m2dTextC& text) {
    int ints[UF_DRF_INTEGER_PREFS] = {};
    double reals[UF_DRF_REAL_PREFS] = {};
    char radius[27] = {}, diameter[27] = {};
    UF_DRF_ask_preferences(ints, reals, radius, diameter);
    const int alignment = ints[kPrefTextAlignment], kind = ints[kPrefTextKind];
    const double angle = reals[kPrefTextAngle], height = reals[kPrefCharHeight],
                 widthFactor = reals[kPrefCharWidthFactor];

    const mzComStringC content = text.getText();
    const metaObjectC node(text.getNode(), 0);
    const double textHeight = NumberMember(node, "HEIGHT");
    const double boxWidth = NumberMember(node, "TEXTBW");
    ints[kPrefTextAlignment] = metaObjIntC(node.findChild("TEXTRELPOS"), 0).getValue();
    ints[kPrefTextKind] = 3;
    reals[kPrefTextAngle] = NumberMember(node, "ANGLE");
    reals[kPrefCharHeight] = textHeight;
    // The width factor divides by the height: a height of 0 (or a result that is no number) keeps
    // the current factor, so that no NaN or infinity reaches the preferences.
    const double factor = boxWidth / ((content.length() + 1) * textHeight);
    if (textHeight > 0 && std::isfinite(factor)) {
        reals[kPrefCharWidthFactor] = factor;
    } else {
        TviaCadXchg::displayCreationWarningI(
            TviaCadXchg::warnValueReplaced, mzComStringC("Creation engine"),
            mzComStringC("Text '") + content + "' has no usable height; the current character width is kept.",
            mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__, __PRETTY_FUNCTION__, __LINE__);
    }
    UF_DRF_set_preferences(ints, reals, radius, diameter);

    const vectorC2d<double> at = PointMember(node, "POINT");
    double origin[3] = {at.x, at.y, 0.0};
    std::string utf8 = Str2NXStr(content).GetText();
    char* lines[1] = {utf8.data()};
    tag_t note = 0;
    if (UF_CALL(UF_DRF_create_note(1, lines, origin, 0, &note)) != 0) note = 0;

    ints[kPrefTextAlignment] = alignment;
    ints[kPrefTextKind] = kind;
    reals[kPrefTextAngle] = angle;
    reals[kPrefCharHeight] = height;
    reals[kPrefCharWidthFactor] = widthFactor;
    UF_DRF_set_preferences(ints, reals, radius, diameter);
    return note;
}

void Append(pageMemC<unsigned int>& tags, tag_t tag, int font, int width) {
    if (tag == 0) return;
    UF_OBJ_set_font(tag, font);
    UF_OBJ_set_line_width(tag, width);
    tags.push(tag);
}

} // namespace

ugReader2dC::~ugReader2dC() = default;

int nxFontOfShapeType(int32_t shapeType) {
    switch (shapeType) {
    case 1:
        return 2;
    case 2:
        return 4;
    default:
        return 1;
    }
}

int nxWidthOfShapeWidth(int32_t shapeWidth) {
    switch (shapeWidth) {
    case 1:
        return 2;
    case 2:
        return 0;
    default:
        return 1;
    }
}

void meta2dComFigureC::execute(metaReaderC& reader, metaTreePtrT node, void* /*data*/) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "meta2dComFigureC::execute"};
    traceRoutine(site, [&] {
        const metaTreePtrT figureNode = commandNodeOf(node);
        if (!figureNode) return;
        localData2dC& local = *Reader2d(reader).localData;
        const m2dFigureC figure(figureNode, 0);
        const matrixC4x4<double> identity;

        // The shapes of kinds the host has no curve for are broken down; the copies are moved, the
        // figure's own nodes stay as they are.
        m2dFigurItemsC working = m2dFigurItemsC::createDetached(1);
        tagListT kept;
        for (const char* kind : {"SHAPEATTR", "LINE", "ARC", "CIRCLE", "ELLIPSE", "TEXT", "M2DHATCHES"})
            kept.push(mzComStringC(kind));
        if (const metaTreePtrT items = figure.findChild("FIGURITEMS"))
            mBaseShapes2dC(items, 0).tessellate(1, kept, kTessellationStep, kTessellationTolerance, working);

        const metaObjectC insert(figure.findChild("INSERTPOINT"), 0);
        const vectorC2d<double> place = insert.isValid() ? PointMember(insert, "POINT") : vectorC2d<double>{};
        const double angle =
            (insert.isValid() ? NumberMember(insert, "ROTATION") : 0.0) * std::numbers::pi / 180.0;
        matrixC3x3<double> rotation;
        rotation[0] = std::cos(angle);
        rotation[1] = std::sin(angle);
        rotation[3] = -std::sin(angle);
        rotation[4] = std::cos(angle);
        matrixC3x3<double> translation;
        translation[6] = place.x + local.insertPoint.x;
        translation[7] = place.y + local.insertPoint.y;
        working.transform(rotation);
        working.transform(translation);

        pageMemC<unsigned int> tags;
        int font = 1, width = 0;
        for (int32_t i = 0; i < working.elementCount(); ++i) {
            const mBaseShape2dC shape = working.getShapeAt(i);
            const mzComStringC kind = shape.getName();
            const metaTreePtrT n = shape.getNode();
            if (kind == mzComStringC("SHAPEATTR")) {
                const m2dShapeAttrC attr(n, 0);
                int32_t ok = 0;
                font = nxFontOfShapeType(attr.getShapeType(ok));
                width = nxWidthOfShapeWidth(attr.getShapeWidth(ok));
            } else if (kind == mzComStringC("ARC")) {
                const m2dArcC arc(n, 0);
                Append(tags,
                       createUGArc(identity, arc.getStartPoint(), arc.getThroughPoint(), arc.getEndPoint()),
                       font, width);
            } else if (kind == mzComStringC("LINE")) {
                const m2dLineC line(n, 0);
                Append(tags, createUGLine(identity, line.getStartPoint(), line.getEndPoint()), font, width);
            } else if (kind == mzComStringC("CIRCLE")) {
                const m2dCircleC circle(n, 0);
                Append(tags, createUGCircle(identity, circle.getCenter(), circle.getRadius()), font, width);
            } else if (kind == mzComStringC("ELLIPSE")) {
                const m2dEllipseC e(n, 0);
                Append(tags,
                       createUGEllipse(identity, e.getCenter(), e.getAngle(), e.getRadius1(), e.getRadius2(),
                                       0, 360),
                       font, width);
            } else if (kind == mzComStringC("TEXT")) {
                if (const tag_t note = MakeNote(m2dTextC(n, 0))) tags.push(note);
            }
        }

        // Hatch lines lie where the figure stores them.
        if (const metaTreePtrT hatchesNode = figure.findChild("M2DHATCHES")) {
            const m2dHatchesC hatches(hatchesNode, 0);
            for (int32_t h = 0; h < hatches.countHatches(); ++h) {
                const m2dHatchC hatch = hatches.getHatch(h);
                const metaTreePtrT linesNode = hatch.findChild("M2DHATCHLINES");
                if (!linesNode) continue;
                const m2dHatchLinesC lines(linesNode, 0);
                for (int32_t l = 0; l < lines.countLines(); ++l) {
                    const m2dLineC line = lines.getLine(l);
                    Append(tags, createUGLine(identity, line.getStartPoint(), line.getEndPoint()), 1, 2);
                }
            }
        }

        const mzComStringC name = metaObjStrC(figure.findChild("NAME"), 0).getValue();
        if (const tag_t group = MakeGroup(tags, name, local)) local.groups.push(group);
    });
}

void meta2dComDrawingC::execute(metaReaderC& reader, metaTreePtrT node, void* data) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "meta2dComDrawingC::execute"};
    traceRoutine(site, [&] {
        const metaTreePtrT drawingNode = commandNodeOf(node);
        if (!drawingNode) return;
        localData2dC& local = *Reader2d(reader).localData;
        const m2dDrawingC drawing(drawingNode, 0);
        if (const metaTreePtrT itemsNode = drawing.findChild("DRAWINGITEMS")) {
            const m2dDrawingItemsC items(itemsNode, 0);
            for (int32_t i = 0; i < items.countFigures(); ++i)
                reader.exeNode(items.getFigure(i).getNode(), data, 0);
        }
        const mzComStringC name = metaObjStrC(drawing.findChild("NAME"), 0).getValue();
        MakeGroup(local.groups, name, local);
    });
}

namespace {

NXOpen::PartCollection* Parts() {
    return NXOpen::Session::GetSession()->Parts();
}

mzComStringC Setting(const mDocumentCreationOptionsC& options, const char* name) {
    return options.getSetting(mzComStringC(name), 0).getValue();
}

// The drawing sheet or the new drawing file could not be made.
struct sheetFailedS {
    mzComStringC message;
};

// Makes sure there is a drawing to put the figures on.
void EnsureDrawing(const mDocumentCreationOptionsC& options, bool inch, mzComStringC& resultFile) {
    tag_t current = 0;
    UF_CALL(UF_DRAW_ask_current_drawing(&current));
    if (current != 0) return;
    try {
        if (NXOpen::Part* work = Parts()->Work()) {
            NXOpen::Drawings::DrawingSheet* sheet =
                work->DraftingDrawingSheets()->InsertSheet(Str2NXStr(resultFile), inch ? 0 : 8, 1.0, 1.0, 2);
            sheet->Open();
            sheet->ActivateForSketching();
        } else {
            NXOpen::FileNew* builder = Parts()->FileNew();
            builder->SetApplicationName("DrawingTemplate");
            builder->SetUnits(inch ? 0 : 1);
            builder->SetTemplateFileName(Str2NXStr(Setting(options, "TemplateName")));
            resultFile = targetPartName(Setting(options, "FileName"));
            builder->SetNewFileName(Str2NXStr(resultFile));
            builder->Commit();
            builder->Destroy();
            if (NXOpen::Part* made = Parts()->Work()) made->DraftingManager()->EnterDraftingApplication();
        }
    } catch (const NXOpen::NXException& e) {
        throw sheetFailedS{mzComStringC::fromUtf8(e.Message())};
    }
    current = 0;
    UF_CALL(UF_DRAW_ask_current_drawing(&current));
    if (current != 0) return;
    int count = 0;
    tag_t* drawings = nullptr;
    if (UF_CALL(UF_DRAW_ask_drawings(&count, &drawings)) == 0 && count > 0)
        UF_CALL(UF_DRAW_open_drawing(drawings[0]));
    if (drawings) UF_free(drawings);
}

int Build(const m2dDocumentC& metaDoc, mzComStringC& resultFile, nxCreation3dS& options, bool setUp) {
    options = nxCreation3dS::createForLocal();
    const metaTreePtrT node = metaDoc.getNode();
    try {
        m2dDocumentC document(node, 0);
        const double unitBase = designUnitBase(metaObjectC(document.getNode(), 0));
        document.setUnitBase(unitBase);
        // 25.4000001 is a metric unit base: the comparison is closer than a millionth.
        const bool inch = std::abs(unitBase - 25.4) < kInchUnitBaseTolerance;
        if (setUp && !TviaCadXchg::setupMetaCreationOptions(node)) {
            TRACE(kTraceLevelInfo, "Failed to setup meta creation options.");
            return 0;
        }
        const mDocumentCreationOptionsC creation = getCreationOptions(metaObjectC(node, 0));
        resultFile = targetPartName(Setting(creation, "FileName"));
        mzComPtrT<mzIException> holder;
        if (!fireCreationEvent(Setting(creation, "AppBeforeCreate"), node, 0, holder)) {
            if (holder) throw holder;
            throw errorC(mzComStringC("Stop in AppBeforeCreate"));
        }
        EnsureDrawing(creation, inch, resultFile);

        vectorC3d<double> picked{0.0, 0.0, 0.0};
        const int answer = getScreenPosition(picked);
        if (answer == UF_UI_POS_BACK || answer == UF_UI_POS_CANCEL) {
            TRACE(kTraceLevelInfo, "-------------2D creation cancelled by user-----------");
            return 1;
        }
        if (answer != UF_UI_PICK_RESPONSE) throw errorC(mzComStringC("Screen position selection failed."));

        localData2dC local;
        local.insertPoint = {picked.x, picked.y};
        ugReader2dC reader(local);
        reader.addCommand(new meta2dComDrawingC);
        reader.addCommand(new meta2dComFigureC);
        reader.execute(node, nullptr);

        if (!fireCreationEvent(Setting(creation, "AppAfterCreate"), node, 0, holder)) {
            if (holder) throw holder;
            throw errorC(mzComStringC("Stop in AppAfterCreate"));
        }
        TRACE(kTraceLevelInfo, "-------------2D creation finished-----------");
        return 1;
    } catch (const sheetFailedS& e) {
        options.errorText = e.message;
        TRACE(kTraceLevelInfo, mzComStringC("Failed to create a new draft file. Reason: ") + e.message);
        return 0;
    } catch (const NXOpen::NXException& e) {
        options.errorText = mzComStringC::fromUtf8(e.Message());
    } catch (const mzComPtrT<mzIException>& e) {
        mzComStringC message;
        if (e) e->getMessage(message);
        options.errorText = message;
    } catch (...) {
        // Other failures keep the text they left.
    }
    TRACE(kTraceLevelInfo, "-------------2D creation failed-----------");
    return 0;
}

} // namespace

int createInternal2D(const m2dDocumentC& metaDoc, mzComStringC& resultFile, nxCreation3dS& options) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createInternal2D(metaDoc, resultFile, options)"};
    return traceRoutine(site, [&]() -> int {
        UF_CALL(UF_UI_toggle_stoplight(1));
        const int result = startCreation2D(metaDoc, resultFile, options);
        UF_CALL(UF_UI_toggle_stoplight(0));
        return result;
    });
}

int startCreation2D(const m2dDocumentC& metaDoc, mzComStringC& resultFile, nxCreation3dS& options) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "startCreation2D(metaDoc, resultFile, options)"};
    return traceRoutine(site, [&]() -> int { return Build(metaDoc, resultFile, options, true); });
}

int startCreation2DPrepared(const m2dDocumentC& metaDoc, mzComStringC& resultFile, nxCreation3dS& options) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "startCreation2DPrepared(metaDoc, resultFile, options)"};
    return traceRoutine(site, [&]() -> int { return Build(metaDoc, resultFile, options, false); });
}
