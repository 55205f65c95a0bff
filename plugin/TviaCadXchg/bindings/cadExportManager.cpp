// The export manager: identifier, descriptor, method table and the conversion of script objects.
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/service_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using M = cadExportManagerC;
using R = ProxyPtrT<cadScriptingRootC>;

R RootOf(const mzComVariantC& root) {
    return variantToProxy<cadScriptingRootC>(root);
}

// Every row takes the root first as the argument's own value: anything but an object is a null root.
int32_t CountRow(M& m, const mzComVariantC& root) {
    return m.GetCountHistoryEntries(RootOf(root));
}
bool HasRow(M& m, const mzComVariantC& root, const mzComStringC& name) {
    return m.HasHistoryEntry(RootOf(root), name);
}
mzComVariantArrayC EntriesRow(M& m, const mzComVariantC& root) {
    return m.GetHistoryEntries(RootOf(root));
}
// A null entry is an empty value, not an object value holding nothing.
mzComVariantC EntryRow(M& m, const mzComVariantC& root, const mzComStringC& name) {
    const ProxyPtrT<cadExportHistoryEntryC> entry = m.GetHistoryEntry(RootOf(root), name);
    if (!entry) return mzComVariantC();
    return variantFromDispatchPtr(entry->getDispatch());
}
int32_t AddEntryRow(M& m, const mzComVariantC& root, const mzComStringC& text1, const mzComStringC& text2,
                    metaTreePtrT node, const mzIDispatchC& object) {
    return m.AddHistoryEntry(RootOf(root), text1, text2, node, object);
}
int32_t RemoveEntryRow(M& m, const mzComVariantC& root, const mzComStringC& name) {
    return m.RemoveHistoryEntry(RootOf(root), name);
}
mzComStringC ModeRow(M& m, const mzComVariantC& root) {
    return m.GetExportMode(RootOf(root));
}
int32_t SetModeRow(M& m, const mzComVariantC& root, const mzComStringC& mode) {
    return m.SetExportMode(RootOf(root), mode);
}
int32_t AddCallbackRow(M& m, const mzComVariantC& root, const mzComStringC& a, const mzComStringC& b,
                       const mzComStringC& c, const mzComStringC& d, const mzIDispatchC& handler) {
    return m.AddCallbackHandler(RootOf(root), a, b, c, d, handler);
}
int32_t RemoveCallbackRow(M& m, const mzComVariantC& root, const mzComStringC& a, const mzComStringC& b) {
    return m.RemoveCallbackHandler(RootOf(root), a, b);
}
int32_t AddExportHandlerRow(M& m, const mzComVariantC& root, const mzComStringC& a, const mzComStringC& b,
                            const mzComStringC& c, const mzComStringC& d, const mzComStringC& e,
                            const mzIDispatchC& handler) {
    return m.AddCadExportHandler(RootOf(root), a, b, c, d, e, handler);
}
int32_t RemoveExportHandlerRow(M& m, const mzComVariantC& root, const mzComStringC& a, const mzComStringC& b,
                               const mzComStringC& c, const mzComStringC& d) {
    return m.RemoveCadExportHandler(RootOf(root), a, b, c, d);
}
int32_t RegisterRow(M& m, const mzComVariantC& root, const mzIDispatchC& object) {
    return m.RegisterCadInstance(RootOf(root), object);
}
int32_t UnregisterRow(M& m, const mzComVariantC& root) {
    return m.UnregisterCadInstance(RootOf(root));
}

using S = argString;
using O = argDispatchOrNull;

// The history first, then the mode, the handlers and the instances.
} // namespace

#define TVIA_CAD_SELF cadExportManagerC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadExportManager.inc"
// Always a new wrapper, over a native manager's dispatch too.
#define TVIA_CAD_CONVERSION wrappedToProxy<cadExportManagerC, cadExportManagerVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
