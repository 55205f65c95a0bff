#include "plugin/geomcore/build3d/buildfeatures3d.h"
#include "plugin/geomcore/buildfeatures3d/featurecontext3d.h"

#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/uf_disp.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/TviaMetaApi/metaread/metaobjenum.h"
#include "plugin/TviaMetaApi/metaread/metatreeapi.h"
#include "plugin/geomcore/cdlklib/ugdrilling.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/cdlklib/uglayer.h"
#include "plugin/geomcore/cdlklib/ugnames.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/meta/features/body.h"
#include "plugin/meta/features/features_detail.h"
#include "plugin/meta/features/plane.h"
#include "plugin/meta/m3d/drilling.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr char kTraceFile[] = "buildfeatures3d";
constexpr char kExecuteText[] = "execute(reader,node,data)";
using buildfeatures3d::kQuotedName;

// The feature items the walk runs, in the order they are tested.
constexpr const char* kWalkedItems[] = {"CUT",     "BASE",     "SWEEP",   "FEATPATTERN",
                                        "FOEFEAT", "DRILLING", "HISTORY", "BLEND"};

[[noreturn]] void Fail(const mzComStringC& message, unsigned line) {
    UF_CALL(UF_DISP_set_display(UF_DISP_UNSUPPRESS_DISPLAY));
    throw errorC(formatErrorText(message, __FILE__, line));
}

// Drillings that resolved into their history. The reader still reads a node after its command
// returns, so the drilling is replaced once its run is over, by the walk that ran it.
std::vector<metaTreePtrT>& ResolvedDrillings() {
    static std::vector<metaTreePtrT> pending;
    return pending;
}

// A used sketch is built when its feature is, found by name in the feature's collection. Each
// walk of ITEMS keeps, per collection, the first node of each name in the collection's walk order
// (what findFeature answers), so that a plate of many cuts is not searched once per cut. The walk
// drops them whenever it changes the tree.
class FirstByNameC {
public:
    FirstByNameC() { Scopes().push_back(this); }
    ~FirstByNameC() { Scopes().pop_back(); }
    FirstByNameC(const FirstByNameC&) = delete;
    FirstByNameC& operator=(const FirstByNameC&) = delete;

    static void DropAll() {
        for (FirstByNameC* scope : Scopes())
            scope->collections_.clear();
    }
    // The first feature of the name in the collection; findFeature's answer outside a walk.
    static m3dFeatGenC Find(const m3dFeatureBaseCollectionC& collection, const mzComStringC& name) {
        metaTreeApi* api = collection.getNode() ? getMetaTreeApi() : nullptr;
        if (Scopes().empty() || !api) return collection.findFeature(name);
        auto& first = Scopes().back()->collections_[collection.getNode()];
        if (first.empty())
            features_detail::walkFeatures(api, collection.getNode(), [&](metaTreePtrT node) {
                first.emplace(std::u16string(features_detail::nameOf(api, node)), node);
                return false;
            });
        const auto it = first.find(name.toStdWString());
        return m3dFeatGenC(it == first.end() ? nullptr : it->second, 0);
    }

private:
    static std::vector<FirstByNameC*>& Scopes() {
        static std::vector<FirstByNameC*> scopes;
        return scopes;
    }
    std::unordered_map<metaTreePtrT, std::unordered_map<std::u16string, metaTreePtrT>> collections_;
};

// Also what other commands asked to change once their node is done (a pattern resolved into
// individual features).
void ReplaceResolvedDrillings() {
    std::vector<metaTreePtrT> pending;
    pending.swap(ResolvedDrillings());
    if (!pending.empty()) FirstByNameC::DropAll();
    for (metaTreePtrT node : pending)
        m3dFeatGenC(node, 0).replaceWithAlternateHistory();
    if (runAfterCurrentNode()) FirstByNameC::DropAll();
}

// Runs each node from the first on, once each, also when the tree changes underway.
template <class Run> void WalkOnce(metaTreePtrT first, Run&& run) {
    if (!first) return;
    metaObjEnumC items(first, 0);
    for (bool more = items.isValid() != 0; more; more = items.next() != 0)
        if (metaTreePtrT item = items.current()) {
            run(item);
            ReplaceResolvedDrillings();
        }
}

// The body feature of BASE (cut false) or CUT.
void BuildBodyFeature(metaReaderC& reader, metaTreePtrT node, void* data, bool cut) {
    ugPartC& part = partContextOf<ugPartC>(data);
    const metaTreePtrT featureNode = commandNodeOf(node);
    const m3dFeatGenC feature(featureNode, 0);
    if (!feature.isValid()) return;
    const mzComStringC name = feature.getNameValue();
    const mzComStringC used = feature.getUsedName();
    mDocumentCreationOptionSettingsC settings = partSettings(part);
    ugSaveLayerC solid(mzComStringC("solid"), settings);

    featureLookupC lookup;
    if (!part.findBuiltSketch(used, lookup)) {
        const metaTreePtrT sketchNode = FirstByNameC::Find(feature.getOwnerCollection(), used).getNode();
        // The reader refuses a null node with a text that names nothing; the user needs the name.
        if (!sketchNode) {
            mzComStringC text = zTR("Der Sketch '%1' ist nicht im Dokument");
            text.replace(mzComStringC("%1"), used);
            Fail(text, __LINE__);
        }
        reader.exeNode(sketchNode, data, 0);
        if (!part.findBuiltSketch(used, lookup)) {
            if (!cut) Fail(used + " " + zTR("Kein gültiger Sketch") + "!", __LINE__);
            buildfeatures3d::warn(TviaCadXchg::warnFailure, part,
                                  mzComStringC("Error on creating cut feature '") + name + "'",
                                  __PRETTY_FUNCTION__, __LINE__);
            // Without a profile there is nothing to cut: the walk goes on with the next item.
            return;
        }
    }

    const m3dSketchC sketch(lookup.feature.getNode(), 0);
    const int mode = cut ? 2 : (part.firstBodyPending ? 0 : 1);
    NXOpen::Features::Feature* made = nullptr;
    if (feature.getType() == mzComStringC("EXTRUDE")) {
        made = ugFeatureExtrude(m3dFeatExtrudeC(featureNode, 0), sketch, lookup.tags, &part, mode);
        if (!made) Fail(TviaCadComm::translateVorOruText("Extrusion fehlgeschlagen"), __LINE__);
        part.firstBodyPending = 0;
    } else {
        const m3dFeatRotateC rotation(featureNode, 0);
        {
            ugSaveLayerC centerline(mzComStringC("centerline"), settings);
            ugCreateCenterLine(rotation, lookup);
        }
        made = ugFeatureRevolve(rotation, sketch, lookup.tags, &part, mode);
        if (!made) Fail(zTR(cut ? "Revolve fehlgeschlagen" : "Rotation fehlgeschlagen"), __LINE__);
        // A cut revolution leaves the part waiting for its first body.
        if (!cut) part.firstBodyPending = 0;
    }

    try {
        made->SetName(nxValidObjectName(name));
    } catch (const NXOpen::NXException& e) {
        buildfeatures3d::warn(TviaCadXchg::warnValueReplaced, part,
                              mzComStringC("Failed to set feature name '") + name.left(kQuotedName) +
                                  "': " + mzComStringC::fromUtf8(e.Message()),
                              __PRETTY_FUNCTION__, __LINE__);
    }
    ugSaveLayerC thread(mzComStringC("thread"), settings);
    part.addFeatureTag(made->Tag(), feature);
    part.createNativeThread(used, feature);
}

} // namespace

void meta3dComPartItemsC::execute(metaReaderC& reader, metaTreePtrT node, void* data) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, kExecuteText};
    traceRoutine(site, [&] {
        FirstByNameC firstByName;
        try {
            WalkOnce(node, [&](metaTreePtrT item) {
                const metaObjectC view(item, 0);
                for (const char* name : kWalkedItems)
                    if (view.isNamed(name)) {
                        reader.exeNode(item, data, 0);
                        return;
                    }
            });
        } catch (...) {
            // A failure ends the build: what was to change once a node was done is dropped with it,
            // so that no later walk changes nodes of this document.
            ResolvedDrillings().clear();
            dropAfterCurrentNode();
            throw;
        }
    });
}

void meta3dComPlaneC::execute(metaReaderC&, metaTreePtrT node, void* data) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, kExecuteText};
    traceRoutine(site, [&] {
        ugPartC& part = partContextOf<ugPartC>(data);
        mDocumentCreationOptionSettingsC settings = partSettings(part);
        ugSaveLayerC layer(mzComStringC("plane"), settings);
        const m3dPlaneC plane(commandNodeOf(node), 0);
        if (!plane.isValid()) return;
        if (settingFlag(settings, "useCurves") && !plane.isBasicPlane()) return;
        const matrixC4x4<double> m = plane.getMatrix();
        NXOpen::DatumPlane* made =
            createNXDatumPlane(plane.getNameValue(), {m.m[12], m.m[13], m.m[14]}, {m.m[8], m.m[9], m.m[10]});
        if (!made) Fail(mzComStringC("Error while creating fixed plane."), __LINE__);
        part.addFeatureTag(made->Tag(), plane);
        if (settingFlag(settings, "removeParameters")) part.addRemoveParamsTag(static_cast<int>(made->Tag()));
    });
}

void meta3dComFeatBaseC::execute(metaReaderC& reader, metaTreePtrT node, void* data) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, kExecuteText};
    traceRoutine(site, [&] { BuildBodyFeature(reader, node, data, false); });
}

void meta3dComFeatCutC::execute(metaReaderC& reader, metaTreePtrT node, void* data) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, kExecuteText};
    traceRoutine(site, [&] { BuildBodyFeature(reader, node, data, true); });
}

void meta3dComFeatDrillingC::execute(metaReaderC&, metaTreePtrT node, void* data) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, kExecuteText};
    traceRoutine(site, [&] {
        ugPartC& part = partContextOf<ugPartC>(data);
        m3dFeatDrillingC drilling(commandNodeOf(node), 0);
        if (!drilling.isValid()) return;
        int status = 0;
        NXOpen::Features::Feature* made = createDrilling(part, drilling, nullptr, status);
        if (made) {
            part.addFeatureTag(made->Tag(), drilling);
            return;
        }
        if (status != 2)
            throw errorC(mzComStringC("Unable to create drilling '") + drilling.getNameValue() +
                         "' in part '" + partDocumentName(part) + ".");
        // The model keeps a drilling it resolves as it is; its simple features are its history,
        // which takes its place under "_ALT_" names. The walk meets them next.
        drilling.resolveIntoItems();
        ResolvedDrillings().push_back(drilling.getNode());
    });
}

void meta3dComFeatDrillingHistoryC::execute(metaReaderC& reader, metaTreePtrT node, void* data) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, kExecuteText};
    traceRoutine(site, [&] { WalkOnce(node, [&](metaTreePtrT item) { reader.exeNode(item, data, 0); }); });
}
