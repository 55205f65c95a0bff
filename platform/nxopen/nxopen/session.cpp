// NXOpen's session: parts, the listing window, undo, update, applications.
#include "platform/nxopen/nxopen/session.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/model/partfile.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/dex.h"
#include "platform/nxopen/nxopen/menubar.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/wrap.h"
#include "platform/nxopen/pdm/names.h"

#include <filesystem>

namespace NXOpen {

using namespace nxopen::model;
using nxopen::core::H;
using nxopen::cxx::As;
using nxopen::cxx::Throw;

// ---- load and save status ----------------------------------------------------------------------

NXString PartLoadStatus::GetPartName(int index) const {
    // Valid indexes run from 0 to the count less one. A status without entries refuses index 0
    // too, so callers must ask for the count first.
    if (index < 0 || index >= NumberUnloadedParts()) Throw(nxopen::core::kErrBadArgument);
    return parts_[index].name;
}
int PartLoadStatus::GetStatus(int index) const {
    if (index < 0 || index >= NumberUnloadedParts()) Throw(nxopen::core::kErrBadArgument);
    return parts_[index].status;
}
NXString PartLoadStatus::GetStatusDescription(int index) const {
    if (index < 0 || index >= NumberUnloadedParts()) Throw(nxopen::core::kErrBadArgument);
    return parts_[index].description;
}
// The counterpart of Keep in LoadStatus. The caller must not use the pointer after this call.
void PartLoadStatus::Dispose() {
    nxopen::cxx::Release(this);
}

BasePart* PartSaveStatus::GetPart(int index) const {
    if (index < 0 || index >= NumberUnsavedParts()) Throw(nxopen::core::kErrBadArgument);
    return parts_[index].part;
}
int PartSaveStatus::GetStatus(int index) const {
    if (index < 0 || index >= NumberUnsavedParts()) Throw(nxopen::core::kErrBadArgument);
    return parts_[index].status;
}
NXString PartSaveStatus::GetStatusDescription(int index) const {
    if (index < 0 || index >= NumberUnsavedParts()) Throw(nxopen::core::kErrBadArgument);
    return parts_[index].description;
}
void PartSaveStatus::Dispose() {
    nxopen::cxx::Release(this);
}

// ---- session -----------------------------------------------------------------------------------

Session* Session::GetSession() {
    // Made on the first call and kept until the process ends. The pointer stays the same and is
    // not the caller's to delete; the managers below are handed out the same way.
    static Session session;
    return &session;
}

PartCollection* Session::Parts() {
    // PartCollection has no data members: the parts it reports are read from M(), so one instance
    // serves all callers.
    static PartCollection parts;
    return &parts;
}

ListingWindow* Session::ListingWindow() {
    // The NXOpen:: is needed because inside Session the bare name means this method, not the
    // class. DexManager below needs it for the same reason.
    static NXOpen::ListingWindow window;
    return &window;
}

MenuBar::MenuBarManager* Session::MenuBarManager() {
    static MenuBar::MenuBarManager manager;
    return &manager;
}

Update* Session::UpdateManager() {
    static Update update;
    return &update;
}

DexManager* Session::DexManager() {
    static NXOpen::DexManager dex;
    return &dex;
}

Session::UndoMarkId Session::SetUndoMark(MarkVisibility visibility, const NXString& name) {
    NX_ENTER_CXX("Session::SetUndoMark", static_cast<int>(visibility), name.str());
    // Only MarkVisibilityInvisible makes a hidden mark; MarkVisibilityAnyVisibility, meant for
    // searching, counts as visible here.
    return nxopen::model::SetMark(name.str(), visibility != MarkVisibilityInvisible);
}

void Session::UndoToMark(UndoMarkId mark, const NXString& name) {
    NX_ENTER_CXX("Session::UndoToMark", mark, name.str());
    // The name matters only when the id is 0; with another id it is not looked at. The model's
    // function is called by its full name because the bare one would find this method.
    if (mark == 0) mark = FindMark(name.str());
    Throw(nxopen::model::UndoToMark(mark));
}

void Session::DeleteUndoMark(UndoMarkId mark, const NXString& name) {
    NX_ENTER_CXX("Session::DeleteUndoMark", mark, name.str());
    if (mark == 0) mark = FindMark(name.str());
    Throw(nxopen::model::DeleteMark(mark));
}

Session::UndoMarkId Session::GetNewestUndoMark(MarkVisibility visibility) {
    const auto& marks = H().marks;
    // Walks from the back, where the newest mark stands. When none fits the answer is 0, which
    // UndoToMark and DeleteUndoMark take as a request to search by name.
    for (auto it = marks.rbegin(); it != marks.rend(); ++it)
        if (visibility == MarkVisibilityAnyVisibility || it->visible == (visibility == MarkVisibilityVisible))
            return it->id;
    return 0;
}

namespace {
// NX's application modules by application name, as UF_ask_application_module reports them.
struct App {
    const char* name;
    int module;
};
// The order matters: two names share module 0, and ApplicationName answers the first match. After
// a switch to UG_APP_NOPART it therefore reports UG_APP_GATEWAY.
constexpr App kApps[] = {{"UG_APP_GATEWAY", 0},     {"UG_APP_MODELING", 1}, {"UG_APP_DRAFTING", 2},
                         {"UG_APP_ASSEMBLIES", 40}, {"UG_APP_SBSM", 48},    {"UG_APP_NOPART", 0}};
} // namespace

void Session::ApplicationSwitchImmediate(const NXString& application) {
    NX_ENTER_CXX("Session::ApplicationSwitchImmediate", application.str());
    // Names must match exactly, case included. An unknown one throws and leaves the current
    // application as it was.
    for (const App& a : kApps)
        if (application.str() == a.name) {
            H().applicationModule = a.module;
            return;
        }
    Throw(nxopen::core::kErrBadArgument);
}

NXString Session::ApplicationName() {
    for (const App& a : kApps)
        if (a.module == H().applicationModule) return a.name;
    // Reached when the current module number is not in the table.
    return "UG_APP_GATEWAY";
}

bool Session::IsBatch() {
    NX_ENTER_CXX("Session::IsBatch");
    return H().batch;
}

// The mark is only recorded on entry and does not narrow the work: every part in the session is
// updated, and the failed features of all of them are added up.
int Update::DoUpdate(Session::UndoMarkId mark) {
    NX_ENTER_CXX("Update::DoUpdate", mark);
    int failed = 0;
    // Loops over a copy, so a change to the part list during an update cannot invalidate the
    // iteration. An error from one part throws and leaves the parts after it without their update.
    for (tag_t p : std::vector<tag_t>(M().parts)) {
        Throw(nxopen::model::Update(p));
        for (tag_t f : Get(p).As<PartData>().features)
            failed += Get(f).As<FeatureData>().failed;
    }
    return failed;
}

// ---- listing window ----------------------------------------------------------------------------

void ListingWindow::Open() {
    NX_ENTER_CXX("ListingWindow::Open");
    // Only the flag changes, here and in Close. Text written earlier stays, and a reopened window
    // continues after it.
    H().listingOpen = true;
}
void ListingWindow::Close() {
    NX_ENTER_CXX("ListingWindow::Close");
    H().listingOpen = false;
}
bool ListingWindow::IsOpen() {
    NX_ENTER_CXX("ListingWindow::IsOpen");
    return H().listingOpen;
}
void ListingWindow::WriteLine(const NXString& text) {
    NX_ENTER_CXX("ListingWindow::WriteLine", text.str());
    // Writing to a closed window is an error and the text is not stored, so callers must call Open
    // first.
    if (!H().listingOpen) Throw(nxopen::core::kErrNoDialog);
    H().listing += text.str() + "\n";
}
// Same result as WriteLine: both add one line end.
void ListingWindow::WriteFullline(const NXString& text) {
    NX_ENTER_CXX("ListingWindow::WriteFullline", text.str());
    if (!H().listingOpen) Throw(nxopen::core::kErrNoDialog);
    H().listing += text.str() + "\n";
}

// ---- parts -------------------------------------------------------------------------------------

Part* PartCollection::Work() {
    return As<Part>(M().work);
}
BasePart* PartCollection::BaseWork() {
    return As<BasePart>(M().work);
}
Assemblies::Component* PartCollection::WorkComponent() {
    // The stored tag may belong to a component that has since been deleted, hence the Alive test.
    return M().Alive(M().workOccurrence) ? As<Assemblies::Component>(M().workOccurrence) : nullptr;
}
Part* PartCollection::Display() {
    return As<Part>(M().display);
}
BasePart* PartCollection::BaseDisplay() {
    return As<BasePart>(M().display);
}

BasePart* PartCollection::FindObject(const NXString& name) {
    NX_ENTER_CXX("PartCollection::FindObject", name.str());
    tag_t t = FindPart(name.str());
    // A part of the vault is also found by its command-line name.
    std::string encoded;
    // The order of the tests counts: the name is converted only when the direct search failed, and
    // encoded is used only after the conversion succeeded. A file on disk is not opened here; use
    // OpenBase for that.
    if (t == kNullTag && nxopen::pdm::CliToEncoded(name.str(), &encoded) == nxopen::pdm::NameError::kNone &&
        IsVaultName(encoded))
        t = FindPart(encoded);
    if (t == kNullTag) Throw(nxopen::core::kErrNotLoaded);
    return As<BasePart>(t);
}

BasePart* PartCollection::NewBase(const NXString& file, int units) {
    NX_ENTER_CXX("PartCollection::NewBase", file.str(), units);
    if (file.str().empty()) Throw(nxopen::core::kErrBadArgument);
    // Both refusals come before NewPart, so a failed call creates nothing and leaves the work part
    // alone.
    if (FindPart(file.str()) != kNullTag) Throw(nxopen::core::kErrNameInUse);
    // Inches become 2 and everything else 1, so an unknown units number is taken as millimetres.
    const tag_t t = NewPart(file.str(), units == BasePart::UnitsInches ? 2 : 1);
    M().Edit(t, true).As<PartData>().modified = true;
    // Goes through the method, not the model's function, so that the work component is cleared as
    // well.
    SetWork(As<BasePart>(t));
    return As<BasePart>(t);
}

Part* PartCollection::NewDisplay(const NXString& file, int units) {
    BasePart* p = NewBase(file, units);
    nxopen::model::SetDisplay(p->Tag());
    // NewBase has already made it the work part. The cast gives null if the object is not a Part.
    return dynamic_cast<Part*>(p);
}

namespace {
// Turns a read result into the status a caller gets. The error of the file itself comes first,
// then one entry for each missing part: an error and two missing parts give three entries, with
// the file at index 0. An empty result gives a status with no entries, which means nothing failed.
PartLoadStatus* LoadStatus(const ReadResult& r, const std::string& file) {
    auto* status = nxopen::cxx::Keep(new PartLoadStatus);
    if (!r.error.empty()) status->parts_.push_back({file, nxopen::core::kErrFileRefused, r.error});
    for (const std::string& m : r.missing)
        status->parts_.push_back(
            {m, nxopen::core::kErrFileNotFound, nxopen::core::FailMessage(nxopen::core::kErrFileNotFound)});
    return status;
}
} // namespace

// A part already loaded is returned as it is, without reading its file again. Where status is
// given, it is set on each path, also before a throw, so a caller that catches the exception still
// has an object to read and dispose of.
BasePart* PartCollection::OpenBase(const NXString& file, PartLoadStatus** status) {
    NX_ENTER_CXX("PartCollection::OpenBase", file.str());
    tag_t t = FindPart(file.str());
    if (t == kNullTag) {
        if (!PartFileExists(file.str())) {
            // This status has no entries: that the file is missing is told by the exception alone.
            if (status) *status = LoadStatus({}, file.str());
            Throw(nxopen::core::kErrFileNotFound);
        }
        const ReadResult r = OpenPartFile(file.str());
        if (status) *status = LoadStatus(r, file.str());
        // Only a result without a part fails the call. Missing parts leave it successful and show
        // up in the status.
        if (r.part == kNullTag)
            throw NXException(nxopen::core::kErrFileRefused, "'" + file.str() + "': " + r.error);
        t = r.part;
    } else if (status) {
        *status = LoadStatus({}, file.str());
    }
    return As<BasePart>(t);
}

BasePart* PartCollection::OpenActiveDisplay(const NXString& file, DisplayPartOption option,
                                            PartLoadStatus** status) {
    // If opening throws, the displayed part stays as it was. The option has no effect.
    BasePart* p = OpenBase(file, status);
    nxopen::model::SetDisplay(p->Tag());
    return p;
}

PartCollection::SdpsStatus PartCollection::SetActiveDisplay(BasePart* part, DisplayPartOption, int,
                                                            PartLoadStatus** status) {
    // The option and the number are ignored; a null part is refused in SetDisplay.
    return SetDisplay(part, false, false, status);
}

PartCollection::SdpsStatus PartCollection::SetDisplay(BasePart* part, bool, bool, PartLoadStatus** status) {
    NX_ENTER_CXX("PartCollection::SetDisplay", part ? part->Tag() : 0);
    if (!part) Throw(nxopen::core::kErrBadArgument);
    Throw(nxopen::model::Check(part->Tag(), kTypePart));
    nxopen::model::SetDisplay(part->Tag());
    if (status) *status = LoadStatus({}, "");
    // The only value returned, as failures are thrown.
    return SdpsStatusOk;
}

void PartCollection::SetWork(BasePart* part) {
    NX_ENTER_CXX("PartCollection::SetWork", part ? part->Tag() : 0);
    if (!part) Throw(nxopen::core::kErrBadArgument);
    Throw(nxopen::model::Check(part->Tag(), kTypePart));
    nxopen::model::SetWork(part->Tag());
    // Without this, WorkComponent would go on naming the component of the former work part.
    M().workOccurrence = kNullTag;
}

void PartCollection::SetWorkComponent(Assemblies::Component* component, RefsetOption refset,
                                      WorkComponentOption option, PartLoadStatus** status) {
    NX_ENTER_CXX("PartCollection::SetWorkComponent", component ? component->Tag() : 0,
                 static_cast<int>(refset), static_cast<int>(option));
    // Null ends editing in place: the displayed part becomes the work part again.
    if (!component) {
        M().workOccurrence = kNullTag;
        nxopen::model::SetWork(M().display);
    } else {
        Throw(nxopen::model::Check(component->Tag(), kTypeComponent));
        const nxopen::model::OccurrenceData& o =
            nxopen::model::Get(component->Tag()).As<nxopen::model::OccurrenceData>();
        // A component can be there while its part is not loaded. This is tested before anything is
        // changed, so a refusal keeps the current work part and component.
        if (o.prototype == kNullTag || !M().Alive(o.prototype)) Throw(nxopen::core::kErrNotLoaded);
        // An occurrence without a parent is the root of the tree, so there is no component to edit
        // in and WorkComponent answers null.
        M().workOccurrence = o.parent == kNullTag ? kNullTag : component->Tag();
        nxopen::model::SetWork(o.prototype);
    }
    if (status) *status = LoadStatus({}, "");
}

std::vector<BasePart*> PartCollection::ToArray() {
    std::vector<BasePart*> out;
    for (tag_t t : M().parts)
        out.push_back(As<BasePart>(t));
    return out;
}

void PartCollection::CloseAll(int, void*) {
    NX_ENTER_CXX("PartCollection::CloseAll");
    // Loops over a copy because closing changes the list of parts. Neither argument has an effect.
    for (tag_t t : std::vector<tag_t>(M().parts))
        ClosePart(t);
}

} // namespace NXOpen
