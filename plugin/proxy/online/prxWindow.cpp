#include "plugin/proxy/online/prxWindow.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_ui.h"
#include "platform/user32/user32.h"
#include "plugin/TviaCadWin/TviaCadWin.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/proxy/core/prxConstants.h"
#include "plugin/proxy/core/prxDocument.h"
#include "plugin/proxy/core/prxModelRepresentation.h"
#include "plugin/proxy/core/prxNxObjects.h"

#include <set>

namespace TviaCadProxies::RIVU {

namespace {

constexpr char kTraceFile[] = "prxWindow";
constexpr char kActivationFailed[] =
    "Activation of window FAILED. Window proxy is invalid or CAD-System is blocked";
constexpr char kNoParts[] = "Activation of window FAILED. No parts available in the current session";
constexpr char kClosingFailed[] =
    "Closing of window FAILED. Window proxy is invalid or CAD-System is blocked";

[[noreturn]] void Fail(const char* text) {
    throw cadExceptionC(mzComStringC(text));
}

HWND MainWindow() {
    void* parent = nullptr;
    if (UF_UI_get_default_parent(&parent) != 0) return nullptr;
    return static_cast<HWND>(parent);
}

RECT MainWindowRect() {
    RECT rect{};
    if (HWND window = MainWindow(); !window || !GetWindowRect(window, &rect)) rect = RECT{};
    return rect;
}

// The first part with unsaved changes among the part and the loaded parts of its components, at
// any depth; null when none has any.
NXOpen::BasePart* FirstModified(NXOpen::BasePart* part, std::set<tag_t>& seen) {
    if (!part || !seen.insert(part->Tag()).second) return nullptr;
    if (part->IsModified()) return part;
    NXOpen::Assemblies::Component* root = part->ComponentAssembly()->RootComponent();
    if (!root) return nullptr;
    std::vector<NXOpen::Assemblies::Component*> pending = root->GetChildren();
    while (!pending.empty()) {
        NXOpen::Assemblies::Component* component = pending.back();
        pending.pop_back();
        if (NXOpen::Part* child = livePrototype(component)) {
            if (!seen.insert(child->Tag()).second) continue;
            if (child->IsModified()) return child;
        }
        for (NXOpen::Assemblies::Component* grandChild : component->GetChildren())
            pending.push_back(grandChild);
    }
    return nullptr;
}

} // namespace

mzStatus Window::queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    return answerOwnIdentifier<cadDocumentWindowImplT<cadDocumentWindowC>>(this, "Window", id, out);
}

ProxyPtrT<cadScriptingRootC> Window::onGetScriptingRoot() {
    return getNXScriptingRoot();
}

bool Window::onIsValid() {
    PRX_HANDLER(kTraceFile, "onIsValid()", { return m_tag != 0; });
}

int32_t Window::onActivate() {
    PRX_HANDLER(kTraceFile, "onActivate()", {
        NXOpen::Session* session = NXOpen::Session::GetSession();
        if (!session) Fail(kActivationFailed);
        // Only a part can be displayed: the session's own window names none.
        auto* part = resolveAs<NXOpen::BasePart>(m_tag);
        if (!part) Fail(kNoParts);
        NXOpen::PartLoadStatus* status = nullptr;
        session->Parts()->SetDisplay(part, true, false, &status);
        if (status) status->Dispose();
        return int32_t{1};
    });
}

int32_t Window::onClose() {
    PRX_HANDLER(kTraceFile, "onClose()", {
        NXOpen::Session* session = NXOpen::Session::GetSession();
        if (!session) Fail(kClosingFailed);
        NXOpen::BasePart* shown = session->Parts()->BaseDisplay();
        if (!shown) return int32_t{1};
        // Unsaved work is never thrown away by a script: the part stays and the call says which.
        std::set<tag_t> seen;
        if (NXOpen::BasePart* modified = FirstModified(shown, seen))
            throw cadExceptionC(mzComStringC("Closing of window FAILED. The part '") +
                                NXStr2Str(modified->FullPath()) + mzComStringC("' has unsaved changes."));
        shown->Close(NXOpen::BasePart::CloseWholeTreeTrue, NXOpen::BasePart::CloseModifiedDontCloseModified,
                     nullptr);
        return int32_t{1};
    });
}

int32_t Window::Raise() {
    return TviaCadWin::setApplicationForegroundWindow(MainWindow()) ? 1 : 0;
}

int32_t Window::GetX() {
    return MainWindowRect().left;
}
int32_t Window::GetY() {
    return MainWindowRect().top;
}
int32_t Window::GetWidth() {
    const RECT rect = MainWindowRect();
    return rect.right - rect.left;
}
int32_t Window::GetHeight() {
    const RECT rect = MainWindowRect();
    return rect.bottom - rect.top;
}

ProxyPtrT<cadDocumentC> Window::onGetDocument() {
    PRX_HANDLER(kTraceFile, "onGetDocument()", {
        NXOpen::Session* session = NXOpen::Session::GetSession();
        NXOpen::Part* shown = session ? session->Parts()->Display() : nullptr;
        if (!shown) return ProxyPtrT<cadDocumentC>();
        NXOpen::Assemblies::Component* root = shown->ComponentAssembly()->RootComponent();
        return ProxyPtrT<cadDocumentC>(new Document(root ? root->Tag() : shown->Tag()));
    });
}

ProxyPtrT<cadModelRepresentationC> Window::onGetActiveRepresentation() {
    PRX_HANDLER(kTraceFile, "onGetActiveRepresentation()", {
        NXOpen::Session* session = NXOpen::Session::GetSession();
        if (!session) Fail(kActivationFailed);
        NXOpen::Part* shown = session->Parts()->Display();
        if (!shown) return ProxyPtrT<cadModelRepresentationC>();
        return ProxyPtrT<cadModelRepresentationC>(new ModelRepresentation(shown->Tag()));
    });
}

} // namespace TviaCadProxies::RIVU
