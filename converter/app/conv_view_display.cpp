// The converter view's work on the document's objects: showing them and their lights in the
// control, giving parts other materials, the light dialog, the preview object file and the
// commands of the view.
#include "api/wrappers/material_transfer.h"
#include "converter/app/conv_app.h"
#include "converter/app/conv_doc.h"
#include "converter/app/conv_view.h"
#include "converter/app/conv_view_host.h"
#include "converter/app/conv_view_panel.h"
#include "converter/app/conversion_dialogs.h"
#include "converter/app/light_dialog.h"
#include "converter/app/material_saving.h"
#include "converter/app/stats_dialog.h"
#include "converter/drivers/conversion_drivers.h"
#include "converter/drivers/object_file_format.h"
#include "engine/scene/light.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/material.h"
#include "engine/scene/material_slots.h"
#include "framework/resources/checked_format.h"
#include "platform/mfc/commondialog.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/winapp.h"
#include "platform/shell32/shellapi.h"

#include <string>
#include <vector>

namespace {

// Carries out the view's commands on the loaded document's two object lists and passes the results
// to the viewer control. Commands enter through OnCmdMsg, which tries the print commands, then
// RunCommand or UpdateCommand, and leaves the rest to MFC. Material commands take their part from
// the options panel and change it through ApplyMaterial, which keeps the written and the displayed
// list in step before it refreshes the panel. The light list and EditLight share selectedLight_:
// zero and above is a light slot of the job, a negative value a light of the current light set.
// The work on objects, materials and lights depends on LoadedDocument and stops when it gives
// null.
constexpr UINT kEditMaterial = 563, kSaveMaterial = 564, kSaveObjectMaterials = 565, kMaterialFromFile = 566,
               kPasteMaterial = 568, kCopyMaterial = 569, kSave = 571, kShowAsObjectFile = 572,
               kSaveMaterialToFolder = 573, kSaveObjectMaterialsToFolder = 574, kObjectStatistics = 577,
               kLightListTool = 739, kEditLight = 641, kFirstLightSet = 764, kLastLightSet = 766,
               kShadows = 827;
constexpr UINT kFileSave = 57603;
constexpr UINT kShadowsBeforeLight = 825, kLightNotInSet = 826, kFirstLightSetName = 810,
               kRecalcShadows = 828;
constexpr UINT kStatisticsTitle = 740;
constexpr LONG kHostLightsBit = 0x10;
// The folder beside the program that preview object files are written into.
constexpr char kPreviewFolder[] = "Temporäre Objekte";

// This list and the switch in RunCommand must agree: an id let through here without a case there
// lands in the default branch and is taken for a light set. An added id 570, for instance, would
// make currentLightSet_ 570 - 764 = -194.
bool IsViewCommand(UINT command) {
    switch (command) {
    case kEditMaterial:
    case kSaveMaterial:
    case kSaveObjectMaterials:
    case kMaterialFromFile:
    case kPasteMaterial:
    case kCopyMaterial:
    case kSave:
    case kShowAsObjectFile:
    case kSaveMaterialToFolder:
    case kSaveObjectMaterialsToFolder:
    case kObjectStatistics:
    case kEditLight:
        return true;
    default:
        return command >= kFirstLightSet && command <= kLastLightSet;
    }
}

// VARIANT_TRUE is -1, not 1, so the test is against VARIANT_FALSE and any other value counts as
// true.
bool IsTrue(VARIANT_BOOL value) {
    return value != VARIANT_FALSE;
}

// Reads the control's light flags first and changes one bit, so the other flags survive: 0x13
// becomes 0x03 when switched off and 0x13 again when switched on.
void SetLightsBit(IWQ5Player2* player, bool on) {
    if (!player) return;
    LONG lights = 0;
    player->get_Lights(&lights);
    player->put_Lights(on ? (lights | kHostLightsBit) : (lights & ~kHostLightsBit));
}

// A material of its own, equal to the given one; empty for none.
qornvis::qvhMaterialWrapper CopyOf(const qornvis::qvhMaterialWrapper& material) {
    qornvis::qvhMaterialWrapper copy = qornvis::qvhMaterialWrapper::Empty();
    if (material.Get()) copy.Attach(material.Get()->Clone(), false);
    return copy;
}

// Cuts the last name off the control file's path, so "C:\Conv\wq5Player.ocx" gives "C:\Conv"
// without a closing separator. A path without any separator gives an empty string.
std::string ProgramFolder() {
    const std::string control = ViewerControlPath();
    const size_t cut = control.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : control.substr(0, cut);
}

// Both kinds of slash end a folder, because the paths built here mix them; a name without a folder
// comes back whole.
std::string FileNameOf(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace

// --- Lists and showing

Cwq5ConvDoc* Cwq5ConvChildView::LoadedDocument() const {
    // A null document and one of another class both fail the cast. A non-null answer means that
    // the job exists and is loaded, which is why callers use GetJob() without testing it again.
    auto* document = dynamic_cast<Cwq5ConvDoc*>(m_pDocument);
    return document && document->GetJob() && document->GetJob()->IsLoaded() ? document : nullptr;
}

// The pointer leads into the job, which keeps the list; callers must neither delete it nor hold it
// beyond the job's life.
qornvis::CQVLoadedObjects* Cwq5ConvChildView::WrittenList() const {
    Cwq5ConvDoc* document = LoadedDocument();
    return document ? &document->GetJob()->GetWrittenList() : nullptr;
}

qornvis::CQVLoadedObjects* Cwq5ConvChildView::DisplayedList() const {
    Cwq5ConvDoc* document = LoadedDocument();
    return document ? &document->GetJob()->GetDisplayedList() : nullptr;
}

void Cwq5ConvChildView::ShowObjects(qornvis::CQVLoadedObjects& list, bool keep) {
    if (!private_) return;
    DWORD count = 0;
    Object_** objects = nullptr;
    qornvis::ToPointerArray(list.Objects(), &count, &objects);
    BOOL done = FALSE;
    private_->SetObjectsEx(objects, static_cast<LONG>(count), keep ? 1 : 0, &done);
    // Only the pointer array made by ToPointerArray is freed; the objects themselves still belong
    // to the list.
    delete[] objects;
    Cwq5ConvDoc* document = LoadedDocument();
    // Without light sets of its own the scene gets the host lights. When the file has sets the bit
    // is left as it is, and ShowLights decides it.
    if (!document || !document->GetJob()->HasLightSets()) SetLightsBit(player_, true);
}

void Cwq5ConvChildView::ShowLights(const std::vector<std::vector<Light_*>>* sets,
                                   const std::vector<Light_*>& lights) {
    if (!private_) return;
    // The order of the two light blocks decides the host light bit. Sets alone leave it off; sets
    // together with host lights switch it off and then on again; host lights alone switch it on;
    // with neither it keeps its value.
    if (sets && !sets->empty()) {
        private_->SetLightSets(sets);
        if (player_) player_->SelectLightSet(0);
        // Has to follow the set selected in the control, since EditLight finds its light through
        // this index and UpdateCommand sets the menu's check mark by it.
        currentLightSet_ = 0;
        SetLightsBit(player_, false);
        if (lightCombo_) {
            lightCombo_->SetLightSet(&sets->front());
            // A list without a window is not refilled; PlaceLightCombo fills it when it creates
            // the window.
            if (lightCombo_->m_hWnd) lightCombo_->Refill();
        }
    }
    if (!lights.empty()) SetLightsBit(player_, true);
    // An empty list is handed over as well; only switching the bit on depends on there being
    // lights.
    private_->SetHostLights(&lights);
}

// --- Materials

void Cwq5ConvChildView::ApplyMaterial(int32_t object, int32_t part,
                                      const qornvis::qvhMaterialWrapper& material, bool singleSlot) {
    Cwq5ConvDoc* document = LoadedDocument();
    // Only the object number and the material are checked here. The part number is cast to
    // unsigned below, so the caller must pass a valid one.
    if (!material.Get() || object < 0 || !document) return;
    auto& written = document->GetJob()->GetWrittenList().Objects();
    auto& displayed = document->GetJob()->GetDisplayedList().Objects();
    const auto index = static_cast<size_t>(object);
    // Tells the control which displayed object has new materials. The index comes from the written
    // list, so it is tested against the displayed list's own size.
    const auto changed = [&](size_t at) {
        if (private_ && at < displayed.size()) private_->ObjectChanged(displayed[at].Get());
    };
    // With the panel's option on, all parts in all objects that use the old material are changed;
    // singleSlot overrides the option and keeps the change to one part.
    if (!singleSlot && optionsPanel_ && optionsPanel_->ApplyOnChange()) {
        if (index >= written.size()) return;
        // The old material is fetched before the loop because the loop replaces it in this very
        // part; a later lookup would find the new material and match nothing else.
        const qornvis::qvhMaterialWrapper old = convapp::GetPartMaterial(
            document->GetJob()->GetWrittenList(), static_cast<uint32_t>(object), static_cast<uint32_t>(part));
        if (!old.Get()) return;
        for (size_t at = 0; at < written.size(); ++at) {
            Material_** materials = nullptr;
            DWORD count = 0;
            // An object whose materials cannot be read is passed over, and the others are still
            // changed.
            if (!written[at].Get() || FAILED(GetObjectMaterials(written[at].Get(), &materials, &count)) ||
                !materials)
                continue;
            std::vector<int32_t> parts;
            // Parts match by material pointer, not by equal contents. With slots A, B, A and old
            // material A, parts becomes 0 and 2, while an equal but separate copy of A stays
            // untouched.
            for (DWORD slot = 0; slot < count; ++slot)
                if (materials[slot] == old.Get()) parts.push_back(static_cast<int32_t>(slot));
            ReleasePartArray(&materials, count);
            if (parts.empty()) continue;
            const auto partCount = static_cast<DWORD>(parts.size());
            SetObjectPartsMaterial(written[at].Get(), material.Get(), parts.data(), partCount);
            // The displayed object gets the same part numbers as the written one, so both lists
            // must keep the same order of objects and parts.
            if (at < displayed.size())
                SetObjectPartsMaterial(displayed[at].Get(), material.Get(), parts.data(), partCount);
            changed(at);
        }
    } else if (index < written.size()) {
        SetObjectMaterial(written[index].Get(), static_cast<DWORD>(part), material.Get());
        if (index < displayed.size())
            SetObjectMaterial(displayed[index].Get(), static_cast<DWORD>(part), material.Get());
        changed(index);
    }
    // Runs after either branch, so the panel returns to the part that was asked for even when
    // parts in other objects changed too.
    SelectAndRedraw(object, part, false);
}

void Cwq5ConvChildView::SelectAndRedraw(int32_t object, int32_t part, bool reset) {
    // A reset drops the stored view state of the material selector; changing a material passes
    // false and keeps it.
    if (reset) storedState_.reset();
    if (private_) private_->Invalidate();
    if (!optionsPanel_) return;
    optionsPanel_->Refresh();
    // The part is selected after Refresh, so that the choice is made on the panel's updated
    // contents.
    optionsPanel_->SelectSubObject(static_cast<uint32_t>(object), static_cast<uint32_t>(part), true);
    if (CExtSubObjNoCB* combo = optionsPanel_->SubObjectCombo(); combo && combo->m_hWnd) combo->Invalidate();
}

void Cwq5ConvChildView::SetLastPick(int32_t object, int32_t part) {
    // The old pick is cleared before anything is checked, so a negative number, a missing document
    // or a part without material leaves no valid pick behind.
    lastPick_ = LastPick{};
    qornvis::CQVLoadedObjects* written = WrittenList();
    pickedPartSharesMaterial = false;
    if (!written || object < 0 || part < 0) return;
    lastPick_.material =
        convapp::GetPartMaterial(*written, static_cast<uint32_t>(object), static_cast<uint32_t>(part));
    if (!lastPick_.material.Get()) return;
    lastPick_.valid = true;
    lastPick_.object = object;
    lastPick_.part = part;
    Material_** materials = nullptr;
    DWORD count = 0;
    if (SUCCEEDED(
            GetObjectMaterials(written->Objects()[static_cast<size_t>(object)].Get(), &materials, &count)) &&
        materials) {
        // Looks for the same material pointer in the other slots of this object only. With slots
        // A, B, A, part 0 counts as sharing and part 1 does not; use by other objects is not
        // looked at.
        for (DWORD slot = 0; slot < count; ++slot)
            if (static_cast<int32_t>(slot) != part && materials[slot] == lastPick_.material.Get())
                pickedPartSharesMaterial = true;
        ReleasePartArray(&materials, count);
    }
}

void Cwq5ConvChildView::SeparateMaterial() {
    if (!lastPick_.valid || !LoadedDocument()) return;
    CMatPromptDlg prompt(this);
    if (prompt.DoModal() != CMatPromptDlg::kYes) return;
    // The part gets a clone, so later edits of its material do not reach the parts that keep the
    // old one.
    const qornvis::qvhMaterialWrapper copy = CopyOf(lastPick_.material);
    pickWithPart_ = true;
    // The single slot mode is essential: with the panel's option on, the other mode would give the
    // copy to all parts that shared the old material, and they would share again.
    ApplyMaterial(lastPick_.object, lastPick_.part, copy, true);
}

// --- Lights

void Cwq5ConvChildView::EditLight() {
    Cwq5ConvDoc* document = LoadedDocument();
    if (!document || !private_ || !player_) return;
    Cwq5ConversionJob& job = *document->GetJob();
    VARIANT_BOOL showing = VARIANT_FALSE, calculated = VARIANT_FALSE, ambient = VARIANT_FALSE;
    player_->IsShowingShadows(&showing);
    player_->HasCalculatedShadows(&calculated);
    player_->IsShowingAmbientShadows(&ambient);
    // Shadows count as on only when they are both shown and calculated; this one answer decides
    // the question here and the restoring at the end.
    const bool shadows = IsTrue(showing) && IsTrue(calculated);
    if (shadows && AfxMessageBox(convapp::ResourceText(kShadowsBeforeLight).c_str(),
                                 MB_OKCANCEL | MB_ICONQUESTION, kShadowsBeforeLight) == IDCANCEL)
        return;
    // The list was built on the address of selectedLight_, so its choice is saved before that
    // field is read below.
    if (lightCombo_ && lightCombo_->m_hWnd) lightCombo_->SaveValue();

    Light_* light = nullptr;
    uint32_t typeWord = 0;
    const bool slotLight = selectedLight_ >= 0;
    if (!slotLight) {
        const auto* sets = job.HasLightSets();
        const auto set = static_cast<size_t>(currentLightSet_);
        // Negative values count from -1: -1 is the set's light 0 and -3 its light 2. The value is
        // widened before negation because the smallest 32-bit number has no positive counterpart.
        const auto which = static_cast<size_t>(-static_cast<int64_t>(selectedLight_) - 1);
        if (sets && set < sets->size() && which < (*sets)[set].size()) light = (*sets)[set][which];
    } else {
        job.GetLight(static_cast<size_t>(selectedLight_), &light, &typeWord);
    }
    if (!light) return;
    // Keeps the light's values from before the dialog, to be put back when it is left without OK.
    LightDesc saved{};
    GetLightDesc(light, &saved);

    // A slot light's type word has one bit for each light set: with currentLightSet_ 2 the bit is
    // 4, and a light with type word 3 belongs to sets 0 and 1 only.
    const uint32_t setBit = 1u << currentLightSet_;
    if (slotLight && !(typeWord & setBit)) {
        const std::string setName =
            convapp::ResourceText(kFirstLightSetName + static_cast<UINT>(currentLightSet_));
        const std::string question = framework::resources::FormatChecked(
            convapp::ResourceText(kLightNotInSet), "%s", {framework::resources::Arg(setName.c_str())});
        const int answer = AfxMessageBox(question.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION, kLightNotInSet);
        // Cancel gives up the whole edit; No goes on to the dialog but leaves the light out of the
        // current set.
        if (answer == IDCANCEL) return;
        if (answer == IDYES) {
            typeWord |= setBit;
            job.SetLightType(static_cast<size_t>(selectedLight_), typeWord);
            // The membership has just changed, so the lights of this set are fetched anew and
            // handed to the control before the dialog opens.
            const std::vector<Light_*>& lights = job.GetLights(setBit);
            if (!lights.empty()) SetLightsBit(player_, true);
            private_->SetHostLights(&lights);
        }
    }

    // Shadows are off while the light is being edited; the block after the dialog turns them on
    // again if they were on before.
    player_->SetShowShadows(VARIANT_FALSE, VARIANT_FALSE);
    CPlayerLightViewer<IWQ5Player2> viewer(player_);
    const INT_PTR result = ::EditLight(light, &viewer, this);
    if (result != IDOK) {
        // Puts back the light's description only. A light added to the set by the question above
        // stays in it.
        SetLightDesc(light, &saved);
    } else if (slotLight) {
        LightDesc edited{};
        GetLightDesc(light, &edited);
        Light_* writtenLight = nullptr;
        // The dialog worked on the job's light; when the written list has a separate one, the
        // edited values are copied there too. If both are the same object there is nothing to
        // copy.
        if (job.GetWrittenLight(static_cast<size_t>(selectedLight_), &writtenLight) && writtenLight != light)
            SetLightDesc(writtenLight, &edited);
        uint32_t stored = 0;
        if (job.GetLight(static_cast<size_t>(selectedLight_), nullptr, &stored) && stored != typeWord)
            job.SetLightType(static_cast<size_t>(selectedLight_), typeWord);
    }
    // Runs after OK and after cancel, with the ambient setting read at the start. Recalculating is
    // a separate question, so the shadows are shown again even if the answer is No.
    if (shadows) {
        player_->SetShowShadows(VARIANT_TRUE, ambient);
        if (AfxMessageBox(convapp::ResourceText(kRecalcShadows).c_str(), MB_YESNO | MB_ICONQUESTION,
                          kRecalcShadows) == IDYES)
            player_->ReCalcShadows();
    }
}

void Cwq5ConvChildView::PlaceLightCombo() {
    Cwq5ConvViewHostIF* host = GetConvViewHost();
    CWnd* toolbar = host ? host->GetToolbarWindow() : nullptr;
    RECT slot{};
    if (!toolbar || !toolbar->m_hWnd || !host->GetToolbarSlotRect(convapp::kLightSlot, &slot)) return;
    // The list keeps working on this view's selectedLight_, so it must not outlive the view;
    // DestroyPanels removes it.
    if (!lightCombo_) lightCombo_ = std::make_unique<CExtLampNoCB>(&selectedLight_);
    if (!lightCombo_->m_hWnd) {
        if (Cwq5ConvDoc* document = LoadedDocument()) {
            size_t count = 0;
            // The job is asked slot by slot until GetLight refuses: if slots 0 to 4 answer and 5
            // does not, count is 5. The null arguments ask for no values.
            while (document->GetJob()->GetLight(count, nullptr, nullptr))
                ++count;
            lightCombo_->SetLightSlotCount(count);
            const auto* sets = document->GetJob()->HasLightSets();
            lightCombo_->SetLightSet(sets && !sets->empty() ? &sets->front() : nullptr);
        }
        // Room below the slot for the open list.
        const RECT area{slot.left, slot.top, slot.right, slot.bottom + 200};
        if (!lightCombo_->Create(CExtLampNoCB::kStyle, area, toolbar, convapp::kLightSlot)) return;
        lightCombo_->SetFont(toolbar->GetFont());
        // The slot count and the light set are given to the list before this, as filling needs
        // them; the stored choice is loaded last, when the entries exist.
        lightCombo_->FillList(true);
        lightCombo_->LoadValue();
    }
    ::MoveWindow(lightCombo_->m_hWnd, slot.left, slot.top, slot.right - slot.left,
                 slot.bottom - slot.top + 200, TRUE);
    lightCombo_->ShowWindow(SW_SHOW);
    // The slot hands back the window it held, such as another view's list, which is hidden so that
    // the two do not lie over each other. When it is already this list, it stays visible.
    CWnd* previous = host->ExchangeToolbarSlotWindow(convapp::kLightSlot, lightCombo_.get());
    if (previous && previous != lightCombo_.get() && previous->m_hWnd) previous->ShowWindow(SW_HIDE);
    FocusPlayer();
}

bool Cwq5ConvChildView::LightComboShown() const {
    // IsWindowVisible also looks at the parent windows, so a hidden toolbar makes the answer false
    // and UpdateCommand disables the light commands.
    return lightCombo_ && lightCombo_->m_hWnd && ::IsWindowVisible(lightCombo_->m_hWnd);
}

void Cwq5ConvChildView::DestroyPanels() {
    Cwq5ConvViewHostIF* host = GetConvViewHost();
    if (optionsPanel_) {
        // The bar hides every panel but its top window: a shown panel is the bar's, and only then
        // is it taken out (another view's panel stays).
        if (host && optionsPanel_->m_hWnd && (optionsPanel_->GetStyle() & WS_VISIBLE))
            host->SetPanelTopWindow(nullptr);
        // The window is destroyed while its C++ object still exists, then the object is released;
        // the light list below goes the same way.
        if (optionsPanel_->m_hWnd) optionsPanel_->DestroyWindow();
        optionsPanel_.reset();
    }
    if (lightCombo_) {
        if (host) {
            // The slot is given back only when it still shows this view's list.
            CWnd* shown = host->ExchangeToolbarSlotWindow(convapp::kLightSlot, nullptr);
            // Exchanging with null is how the slot's window is learned. If another view's list was
            // there, it is put straight back.
            if (shown && shown != lightCombo_.get())
                host->ExchangeToolbarSlotWindow(convapp::kLightSlot, shown);
        }
        if (lightCombo_->m_hWnd) lightCombo_->DestroyWindow();
        lightCombo_.reset();
    }
    // Only this view's own interface is withdrawn, since another view may have set its own by now.
    // The comparison needs player_, so this has to run before player_ is cleared.
    if (host && player_ && host->GetViewerInterface() == player_) host->SetViewerInterface(nullptr);
}

// --- The preview object file and the statistics

void Cwq5ConvChildView::ShowAsObjectFile() {
    Cwq5ConvDoc* document = LoadedDocument();
    if (!document || !private_) return;
    const qornvis::CQVLoadedObjects& written = document->GetJob()->GetWrittenList();
    const std::string source = written.GetFileName();
    // Only the file name of the source is kept, so the preview lands in the program's folder and
    // the source's folder is not written to.
    const std::string target =
        ProgramFolder() + "/" + kPreviewFolder + "/" + FileNameOf(MakeObjectFileName(source));
    auto* progress = new CConvProgDialog;
    progress->Open(AfxGetMainWnd(), 0, 0, false);
    // Holds bare pointers into source and target; both strings live until the end of the method
    // and so outlast the progress window.
    const ConvProgressFileNames names{source.c_str(), target.c_str()};
    progress->ShowFileNames(&names);
    // A copy, so that setting the callback here leaves the document's own parameters alone.
    P3DParams params = document->CopyParams();
    params.textureCallback = document;
    NetworkRoots roots;
    const bool written_ = WriteLoadedObject(written, target, params, &roots, progress->DriverProgress());
    if (written_) ShowConversionWarnings(roots);
    // Comes before the test for success, so that the progress window is removed after a failed
    // write as well.
    CQFProgressDialog::Destroy(progress);
    if (!written_) return;
    // With the converter's application object the file goes through its own opener, otherwise
    // straight to the shell.
    if (CWQ5ConverterApp* app = GetConverterApp())
        app->OpenFileWithShell(target.c_str());
    else
        ShellExecuteA(m_hWnd, "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    ShowObjectStatistics(target.c_str(), this);
}

// --- Commands

bool Cwq5ConvChildView::CurrentPart(int32_t* object, int32_t* part) const {
    // On false the outputs are left untouched. On true they are the object and the part taken out
    // of the panel's one sub-object value.
    if (!optionsPanel_ || !optionsPanel_->CurrentMaterial().Get()) return false;
    *object = static_cast<int32_t>(convapp::SubObjectObject(optionsPanel_->CurrentSubObject()));
    *part = static_cast<int32_t>(convapp::SubObjectPart(optionsPanel_->CurrentSubObject()));
    return true;
}

bool Cwq5ConvChildView::RunCommand(UINT command) {
    if (!IsViewCommand(command)) return false;
    Cwq5ConvDoc* document = LoadedDocument();
    // True means the command is dealt with: without a document or control it does nothing and is
    // not passed on to other handlers.
    if (!document || !private_) return true;
    qornvis::CQVLoadedObjects& written = document->GetJob()->GetWrittenList();
    Cwq5ConvViewHostIF* host = GetConvViewHost();
    int32_t object = 0, part = 0;
    const bool hasPart = CurrentPart(&object, &part);
    // Reads the part's material from the written list at the moment of the call, and gives an
    // empty wrapper when no part is chosen.
    const auto current = [&] {
        return hasPart ? convapp::GetPartMaterial(written, static_cast<uint32_t>(object),
                                                  static_cast<uint32_t>(part))
                       : qornvis::qvhMaterialWrapper::Empty();
    };
    switch (command) {
    case kEditMaterial: {
        qornvis::qvhMaterialWrapper material = current();
        if (!material.Get()) break;
        DWORD count = 0;
        Object_** objects = nullptr;
        qornvis::ToPointerArray(written.Objects(), &count, &objects);
        const bool edited = EditMaterialInSelector(material, this, objects, static_cast<int32_t>(count), this,
                                                   GetConverterMaterialStore().database);
        delete[] objects;
        // Nothing is assigned unless the selector reports a change. The last argument lets the
        // panel's option extend the change to all parts with the old material.
        if (edited) ApplyMaterial(object, part, material, false);
        break;
    }
    case kSaveMaterial:
    case kSaveMaterialToFolder: {
        const qornvis::qvhMaterialWrapper material = current();
        if (!material.Get()) break;
        // Only the folder command names a folder, and only with a host window; otherwise
        // SaveMaterialToDatabase gets null.
        hierarchy::CHierNodeBase* folder =
            command == kSaveMaterialToFolder && host ? host->GetCurrentMaterialFolder() : nullptr;
        SaveMaterialToDatabase(folder, material, this);
        break;
    }
    case kSaveObjectMaterials:
    case kSaveObjectMaterialsToFolder: {
        hierarchy::CHierNodeBase* folder =
            command == kSaveObjectMaterialsToFolder && host ? host->GetCurrentMaterialFolder() : nullptr;
        // Without a host window the choices are to create a category and not to append the
        // object's name. The first is passed on inverted.
        const bool category = host ? host->CreateObjectCategory() : true;
        const bool appendName = host ? host->AppendObjectName() : false;
        SaveObjectMaterialsToDatabase(folder, written, !category, appendName, this);
        break;
    }
    case kMaterialFromFile: {
        qornvis::qvhMaterialWrapper material = qornvis::qvhMaterialWrapper::Empty();
        // The part is tested first, so the user is not asked for a file that could not be applied
        // to anything.
        if (hasPart && LoadMaterialFromFile(material, this)) ApplyMaterial(object, part, material, false);
        break;
    }
    case kPasteMaterial:
        if (hasPart && qornvis::IsMaterialOnClipboard()) {
            const qornvis::qvhMaterialWrapper material = qornvis::PasteFromClipboard();
            // The clipboard test above does not guarantee a material, so the pasted result is
            // tested again.
            if (material.Get()) ApplyMaterial(object, part, material, false);
        }
        break;
    case kCopyMaterial:
        if (const qornvis::qvhMaterialWrapper material = current(); material.Get())
            material.CopyToClipboard();
        break;
    case kSave:
        // Sent on as the general save command. That id is not in IsViewCommand, so RunCommand lets
        // it pass and it takes the normal MFC route instead of coming back here.
        SendMessage(WM_COMMAND, kFileSave, 0);
        break;
    case kShowAsObjectFile:
        ShowAsObjectFile();
        break;
    case kObjectStatistics: {
        const std::string title = convapp::ResourceText(kStatisticsTitle);
        CFileDialog dialog(TRUE, GetObjectFileExtension(), nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                           GetObjectFileFilter().c_str(), this);
        // The dialog stores only the pointer, so title must live until DoModal has returned.
        dialog.m_ofn.lpstrTitle = title.c_str();
        if (dialog.DoModal() == IDOK) ShowObjectStatistics(dialog.GetPathName().GetString(), this);
        break;
    }
    case kEditLight:
        EditLight();
        break;
    default: // the light sets
        // IsViewCommand has let only the light set ids reach this point: 764 gives set 0 and 766
        // gives set 2.
        currentLightSet_ = static_cast<int32_t>(command - kFirstLightSet);
        if (player_) player_->SelectLightSet(currentLightSet_);
        break;
    }
    return true;
}

// True ends the routing with the state set here; false leaves the command to the base class, which
// also happens for a null ui.
bool Cwq5ConvChildView::UpdateCommand(UINT command, CCmdUI* ui) {
    if (!ui) return false;
    Cwq5ConvDoc* document = LoadedDocument();
    switch (command) {
    case kPasteMaterial:
        ui->Enable(document && private_ && qornvis::IsMaterialOnClipboard());
        return true;
    case kShadows: {
        VARIANT_BOOL showing = VARIANT_FALSE, calculated = VARIANT_FALSE;
        if (player_) {
            player_->IsShowingShadows(&showing);
            player_->HasCalculatedShadows(&calculated);
        }
        ui->SetCheck(IsTrue(showing) && IsTrue(calculated) ? 1 : 0);
        return true;
    }
    case kLightListTool:
    case convapp::kLightSlot:
    case kEditLight:
        // The light commands can be used only while this view's list is visible in the toolbar.
        ui->Enable(LightComboShown());
        return true;
    default:
        break;
    }
    if (command >= kFirstLightSet && command <= kLastLightSet) {
        const auto set = static_cast<size_t>(command - kFirstLightSet);
        const auto* sets = document ? document->GetJob()->HasLightSets() : nullptr;
        // A set can be chosen only if the file has it and it holds lights. With two sets, command
        // 766 gives index 2, which is not below 2, and is disabled.
        ui->Enable(sets && set < sets->size() && !(*sets)[set].empty());
        ui->SetCheck(static_cast<int32_t>(set) == currentLightSet_ ? 1 : 0);
        return true;
    }
    return false;
}

BOOL Cwq5ConvChildView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // With pHandlerInfo set, MFC only asks whether a handler exists and nothing may be carried
    // out, so all of the view's own handling is limited to a null pHandlerInfo.
    if (!pHandlerInfo && RoutePrintCommand(nID, nCode, pExtra)) return TRUE;
    if (nCode == CN_COMMAND && !pHandlerInfo && RunCommand(nID)) return TRUE;
    if (nCode == CN_UPDATE_COMMAND_UI && !pHandlerInfo && UpdateCommand(nID, static_cast<CCmdUI*>(pExtra)))
        return TRUE;
    return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void Cwq5ConvChildView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    // MFC also calls this when the view loses activation; the shared panel bar and toolbar slot
    // are taken over only when this view becomes the active one.
    if (!bActivate || pActivateView != this || !optionsPanel_) return;
    if (Cwq5ConvViewHostIF* host = GetConvViewHost()) host->SetPanelTopWindow(optionsPanel_.get());
    PlaceLightCombo();
    FocusPlayer();
}
