// NXOpen's data management over the session's connection to the server.
#include "platform/nxopen/nxopen/pdm.h"

#include "platform/nxopen/core/host.h"
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/model/partfile.h"
#include "platform/nxopen/nxopen/drawings.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/nxopen/wrap.h"
#include "platform/nxopen/uf/pdm_link.h"

#include <memory>

namespace NXOpen {

namespace core = nxopen::core;
namespace pdm = nxopen::pdm;
using namespace nxopen::model;
using nxopen::core::H;
using nxopen::cxx::Throw;

namespace {

// What this side of the session remembers between calls: the preferences, and one PdmPart per part
// tag. The map owns the PdmPart objects; BasePart::PDMPart hands out plain pointers into it.
struct State {
    int unpopulatedBehaviour = 0;
    int synchroniseOnSave = 0;
    int synchroniseOnLoad = 0;
    std::map<tag_t, std::unique_ptr<PDM::PdmPart>> parts;
};

// A static inside the function is built on first use, so the state does not depend on the order in
// which the program's globals are initialised.
State& S() {
    static State state;
    return state;
}

// Registers the reset hook when the program's globals are initialised. A reset puts the
// preferences back to 0 and destroys the PdmPart objects, so pointers got from BasePart::PDMPart
// end with it.
const bool g_hooked = [] {
    core::AddResetHook([] { S() = State(); });
    return true;
}();

// The way to the server for code that cannot work without one: it throws when there is no
// connection. The client is looked up on each call, because a connection can end between two
// requests.
pdm::Client& Connected() {
    (void)g_hooked;
    pdm::Client* client = core::PdmClient();
    if (!client) Throw(core::kErrPdmNotConnected);
    return *client;
}

// Throws the session's exception for a failed request, with the server's reason.
void Check(pdm::Status status) {
    if (status == pdm::Status::kOk) return;
    // The client may be gone by the time its failure is reported, so the server's reason is added
    // only when there is one to ask for.
    pdm::Client* client = core::PdmClient();
    const std::string reason = client ? client->LastError() : "";
    const int code = core::PdmCode(status);
    throw NXException(code, core::FailMessage(code) + (reason.empty() ? "" : ": " + reason));
}

// Reads item number and revision out of the part's path. A part under a plain file name throws
// here, whereas BasePart::PDMPart answers null for it. The tag is checked first, as Get needs a
// live part.
pdm::PartName NameOfPart(tag_t part) {
    pdm::PartName name;
    Throw(nxopen::model::Check(part, kTypePart));
    if (pdm::DecodePartName(Get(part).As<PartData>().path, &name) != pdm::NameError::kNone)
        Throw(core::kErrPdmBadName);
    return name;
}

} // namespace

// ---- preferences -------------------------------------------------------------------------------

int Preferences::SessionPdm::UnpopulatedBehaviour() {
    // The preferences here are kept as given, with no check of their range. They live in S(), so
    // every SessionPdm object sees the same values.
    NX_ENTER_CXX("SessionPdm::UnpopulatedBehaviour");
    return S().unpopulatedBehaviour;
}
void Preferences::SessionPdm::SetUnpopulatedBehaviour(int behaviour) {
    NX_ENTER_CXX("SessionPdm::SetUnpopulatedBehaviour", behaviour);
    S().unpopulatedBehaviour = behaviour;
}
int Preferences::SessionPdm::SynchroniseOnSave() {
    NX_ENTER_CXX("SessionPdm::SynchroniseOnSave");
    return S().synchroniseOnSave;
}
void Preferences::SessionPdm::SetSynchroniseOnSave(int synchronise) {
    NX_ENTER_CXX("SessionPdm::SetSynchroniseOnSave", synchronise);
    S().synchroniseOnSave = synchronise;
}
int Preferences::SessionPdm::SynchroniseOnLoad() {
    NX_ENTER_CXX("SessionPdm::SynchroniseOnLoad");
    return S().synchroniseOnLoad;
}
void Preferences::SessionPdm::SetSynchroniseOnLoad(int synchronise) {
    NX_ENTER_CXX("SessionPdm::SetSynchroniseOnLoad", synchronise);
    S().synchroniseOnLoad = synchronise;
}

// ---- attributes --------------------------------------------------------------------------------

AttributePropertiesBuilder*
AttributeManager::CreateAttributePropertiesBuilder(BasePart* part, const std::vector<NXObject*>& objects,
                                                   int option) {
    NX_ENTER_CXX("AttributeManager::CreateAttributePropertiesBuilder", part ? part->Tag() : 0,
                 static_cast<int>(objects.size()), option);
    // Checked before the builder is made, so a null object leaves no builder behind. An empty list
    // is accepted; CreateAttribute then writes nothing and returns true.
    for (NXObject* object : objects)
        if (!object) Throw(core::kErrBadArgument);
    auto* builder = nxopen::cxx::Keep(new AttributePropertiesBuilder);
    builder->objects_ = objects;
    return builder;
}

// Writes the current title and value to each object of the builder at once, by one of three routes
// depending on the object and on what has been set. An empty title gives false, not an exception.
// A failure part way throws, and the objects already done keep their new attribute.
bool AttributePropertiesBuilder::CreateAttribute() {
    NX_ENTER_CXX("AttributePropertiesBuilder::CreateAttribute", title_.str(), value_.str());
    if (title_.str().empty()) return false;
    // An index of -1 stands for an attribute that is not an array element; arrayIndex_ counts only
    // while array_ is set.
    const int index = array_ ? arrayIndex_ : -1;
    for (NXObject* object : objects_) {
        // A logical object describes an item still to be made, so its attributes stay in the
        // object itself as category and text, where CreateInServer reads them. Setting a title
        // again replaces the earlier entry.
        if (auto* logical = dynamic_cast<PDM::LogicalObject*>(object)) {
            logical->attributes_[title_.str()] = {category_.str(), value_.str()};
            continue;
        }
        // With no type, expression or category set, the plain user attribute call is enough. Any
        // one of them needs the full record built below.
        if (dataType_ == DataTypeOptionsNotSet && !expression_ && category_.str().empty()) {
            object->SetUserAttribute(title_, index, value_, 0);
            continue;
        }
        Attribute a;
        a.title = title_.str();
        a.index = index;
        a.category = category_.str();
        // Only the field of the chosen type is filled, and only a real number takes a unit. An
        // unset type that got here because of a category or an expression is written as a string.
        switch (dataType_) {
        case DataTypeOptionsBoolean:
            a.type = kAttrBoolean;
            a.boolean = boolean_;
            break;
        case DataTypeOptionsInteger:
            a.type = kAttrInteger;
            a.integer = integer_;
            break;
        case DataTypeOptionsNumber:
            a.type = kAttrReal;
            a.real = number_;
            a.unit = units_.str();
            break;
        default:
            a.type = kAttrString;
            a.text = value_.str();
            break;
        }
        // The expression is tied to the attribute by its name, in addition to the value set above.
        if (expression_) a.expression = expression_->Name().str();
        Throw(SetAttribute(object->Tag(), a));
    }
    return true;
}

// Nothing is left to do here: CreateAttribute has already written the attributes, and there is no
// object to return.
NXObject* AttributePropertiesBuilder::Commit() {
    NX_ENTER_CXX("AttributePropertiesBuilder::Commit");
    return nullptr;
}

void AttributePropertiesBuilder::Destroy() {
    nxopen::cxx::Release(this);
}

// ---- the create operation ----------------------------------------------------------------------

namespace PDM {

// The operation has one logical object, made on the first call; later calls return the same one.
// CreateInServer reads its attributes.
std::vector<LogicalObject*> PartOperationCreateBuilder::CreateLogicalObjects() {
    NX_ENTER_CXX("PartOperationCreateBuilder::CreateLogicalObjects");
    if (objects_.empty()) objects_.push_back(nxopen::cxx::Keep(new LogicalObject));
    return objects_;
}

// Only sets a mark. CreateInServer looks at it when an alternative representation has no name, and
// then makes one up.
void PartOperationCreateBuilder::AutoAssignAttributes(const std::vector<LogicalObject*>& objects) {
    NX_ENTER_CXX("PartOperationCreateBuilder::AutoAssignAttributes", static_cast<int>(objects.size()));
    for (LogicalObject* object : objects) {
        if (!object) Throw(core::kErrBadArgument);
        object->autoAssigned_ = true;
    }
}

void PartOperationCreateBuilder::CreateSpecificationsForLogicalObjects(
    const std::vector<LogicalObject*>& objects) {
    NX_ENTER_CXX("PartOperationCreateBuilder::CreateSpecificationsForLogicalObjects",
                 static_cast<int>(objects.size()));
    // The list must hold the same objects in the same order as CreateLogicalObjects returned. This
    // step must come before FileNew::Commit, since CreateInServer refuses an operation that is not
    // specified.
    if (objects.empty() || objects != objects_) Throw(core::kErrBadArgument);
    specified_ = true;
}

// The operation is carried out by FileNew::Commit, which enters a call under this same name.
// Calling this method alone makes nothing.
NXObject* PartOperationCreateBuilder::Commit() {
    NX_ENTER_CXX("PartOperationCreateBuilder::Commit");
    return nullptr;
}

void PartOperationCreateBuilder::Destroy() {
    nxopen::cxx::Release(this);
}

// Walks the path down from the root folder, one request per level, matching names exactly. The
// default folder is set only once the whole path has been found, so a missing folder leaves the
// old default in place.
void PdmSession::SetDefaultFolder(const NXString& folderPath) {
    NX_ENTER_CXX("PdmSession::SetDefaultFolder", folderPath.str());
    pdm::Client& client = Connected();
    int64_t folder = 0;
    Check(client.RootFolder(&folder));
    // Both kinds of slash separate names: "\Projects\Pumps" becomes "/Projects/Pumps" and gives
    // "Projects", then "Pumps". Empty names from leading, doubled or trailing slashes are skipped,
    // and a path with no names at all selects the root.
    std::string path = folderPath.str();
    for (char& c : path)
        if (c == '\\') c = '/';
    size_t at = 0;
    while (at < path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        const std::string name = path.substr(at, end - at);
        at = end + 1;
        if (name.empty()) continue;
        std::vector<pdm::FolderEntry> entries;
        Check(client.FolderContents(folder, &entries));
        // 0 marks "not found", which relies on the server giving no folder the id 0.
        int64_t found = 0;
        for (const pdm::FolderEntry& e : entries)
            if (e.kind == pdm::EntryKind::kFolder && e.name == name) {
                found = e.id;
                break;
            }
        if (!found)
            throw NXException(core::kErrPdmNotFound,
                              core::FailMessage(core::kErrPdmNotFound) + ": no folder " + name);
        folder = found;
    }
    Check(client.SetDefaultFolder(folder));
}

PartOperationCreateBuilder* PdmSession::CreateCreateOperationBuilder(int type) {
    NX_ENTER_CXX("PdmSession::CreateCreateOperationBuilder", type);
    // Called only for its exception: without a connection no builder is made.
    Connected();
    return nxopen::cxx::Keep(new PartOperationCreateBuilder);
}

// ---- a part's PDM side -------------------------------------------------------------------------

int ErrorList::ErrorCode(int index) const {
    // Valid indexes run from 0 to Length() - 1. The negative case must be caught before the cast,
    // which would turn it into a huge index.
    if (index < 0 || index >= Length()) Throw(core::kErrBadArgument);
    return errors_[static_cast<size_t>(index)].code;
}

NXString ErrorList::ErrorMessage(int index) const {
    if (index < 0 || index >= Length()) Throw(core::kErrBadArgument);
    return errors_[static_cast<size_t>(index)].message;
}

// The manager works on the values held by this PdmPart, so several managers of one part see each
// other's loaded and changed attributes.
DatabaseAttributeManager* PdmPart::NewDatabaseAttributeManager() {
    NX_ENTER_CXX("PdmPart::NewDatabaseAttributeManager", part_);
    Throw(nxopen::model::Check(part_, kTypePart));
    return nxopen::cxx::Keep(new DatabaseAttributeManager(this));
}

// Checks the parts in one by one and turns each NXException into an entry of the list, so one bad
// part does not stop the rest. Only a connection missing at the start fails the whole call. The
// caller owns the returned list; it is empty when all went well.
ErrorList* PdmPart::CheckinParts(const std::vector<BasePart*>& parts, const CheckinInput& input) {
    NX_ENTER_CXX("PdmPart::CheckinParts", static_cast<int>(parts.size()), input.flags_[0], input.flags_[1],
                 input.flags_[2]);
    Connected();
    auto errors = std::make_unique<ErrorList>();
    for (BasePart* part : parts) {
        try {
            // Thrown inside the try, so a null part becomes an entry of its own in the list.
            if (!part) Throw(core::kErrBadArgument);
            const pdm::PartName name = NameOfPart(part->Tag());
            // Unsaved changes are written first, so that the check-in records the part as it now
            // stands. If the save fails, this part is listed and not checked in.
            if (Get(part->Tag()).As<PartData>().modified) {
                std::string error;
                const std::string path = Get(part->Tag()).As<PartData>().path;
                if (int rc = SavePartFile(part->Tag(), path, &error)) throw NXException(rc, error);
            }
            // Asked anew: a lost server ends the connection, and the parts after it are listed.
            Check(Connected().RecordCheckIn({name.number, name.revision, core::PdmUser(), ""}));
        } catch (const NXException& e) {
            errors->errors_.push_back({part, e.ErrorCode(), e.Message()});
        }
    }
    return errors.release();
}

// Replaces the part's values with the server's, dropping changes that were set but not stored. The
// number and revision come from the part's own name, whatever the item's attributes say. A failed
// request throws before anything is replaced.
void DatabaseAttributeManager::LoadAttributes(bool flag) {
    NX_ENTER_CXX("DatabaseAttributeManager::LoadAttributes", flag);
    const pdm::PartName name = NameOfPart(part_->part_);
    pdm::ItemInfo item;
    Check(Connected().FindItem(name.number, &item));
    part_->values_ = item.attributes;
    part_->values_["DB_PART_NO"] = name.number;
    part_->values_["DB_PART_REV"] = name.revision;
    part_->changed_.clear();
    part_->loaded_ = true;
}

NXString DatabaseAttributeManager::GetAttribute(const NXString& title) {
    NX_ENTER_CXX("DatabaseAttributeManager::GetAttribute", title.str());
    // The first access loads the attributes; afterwards the held values are answered without
    // asking the server.
    if (!part_->loaded_) LoadAttributes(true);
    const auto found = part_->values_.find(title.str());
    if (found == part_->values_.end()) Throw(core::kErrNotFound);
    return found->second;
}

void DatabaseAttributeManager::SetAttribute(const NXString& title, const NXString& value) {
    NX_ENTER_CXX("DatabaseAttributeManager::SetAttribute", title.str(), value.str());
    if (title.str().empty()) Throw(core::kErrBadArgument);
    // Must come before the change is noted: LoadAttributes replaces the values and clears the list
    // of changes, so loading later would lose this one.
    if (!part_->loaded_) LoadAttributes(true);
    part_->values_[title.str()] = value.str();
    part_->changed_.push_back(title.str());
}

// Sends the changed attributes to the server in two passes. The first refuses a new value for the
// number or revision, since these name the part, before anything has been sent; the second sends
// the rest.
void DatabaseAttributeManager::StoreAttributes() {
    NX_ENTER_CXX("DatabaseAttributeManager::StoreAttributes");
    const pdm::PartName name = NameOfPart(part_->part_);
    pdm::Client& client = Connected();
    for (const std::string& title : part_->changed_) {
        const std::string& value = part_->values_[title];
        if ((title == "DB_PART_NO" && value != name.number) ||
            (title == "DB_PART_REV" && value != name.revision))
            throw NXException(core::kErrPdmRefused,
                              core::FailMessage(core::kErrPdmRefused) + ": " + title + " names the part");
    }
    // A number or revision that got this far equals the part's own, so there is nothing to send
    // for it.
    for (const std::string& title : part_->changed_)
        if (title != "DB_PART_NO" && title != "DB_PART_REV")
            Check(client.SetAttribute(name.number, title, part_->values_[title]));
    // Reached only when every request succeeded. After a failure the whole list remains, and the
    // next call sends it again.
    part_->changed_.clear();
}

} // namespace PDM

// ---- the session's side ------------------------------------------------------------------------

PDM::PdmSession* Session::PdmSession() {
    // One object serves every caller, made on the first call and kept to the program's end;
    // callers must not delete it.
    static PDM::PdmSession session;
    return &session;
}

Preferences::SessionPreferences* Session::Preferences() {
    static NXOpen::Preferences::SessionPreferences preferences;
    return &preferences;
}

AttributeManager* Session::AttributeManager() {
    // The type is written with its namespace because inside this method the bare name means the
    // method itself.
    static NXOpen::AttributeManager manager;
    return &manager;
}

// Assigns each object to each project: 2 objects and 3 projects make 6 requests. The vectors are
// read in pairs, types beside objects and states beside projects, so each pair must be of equal
// length. Only type 1 and state 12 are accepted.
void Session::AssignRemoveProjects(const std::vector<NXString>& objects, const std::vector<int>& types,
                                   const std::vector<NXString>& projects, const std::vector<int>& states) {
    NX_ENTER_CXX("Session::AssignRemoveProjects", static_cast<int>(objects.size()),
                 static_cast<int>(projects.size()));
    pdm::Client& client = Connected();
    if (objects.size() != types.size() || projects.size() != states.size()) Throw(core::kErrBadArgument);
    for (int type : types)
        if (type != 1) Throw(core::kErrBadArgument);
    for (int state : states)
        if (state != 12) Throw(core::kErrBadArgument);
    // All names are decoded before the first request, so one bad name means that nothing is
    // assigned. Only the item number is sent; the revision plays no part.
    std::vector<pdm::PartName> names;
    for (const NXString& object : objects) {
        std::string encoded;
        pdm::PartName name;
        if (pdm::CliToEncoded(object.str(), &encoded) != pdm::NameError::kNone ||
            pdm::DecodePartName(encoded, &name) != pdm::NameError::kNone)
            Throw(core::kErrPdmBadName);
        names.push_back(name);
    }
    for (const pdm::PartName& name : names)
        for (const NXString& project : projects)
            Check(client.AssignProject(name.number, project.str()));
}

PDM::PdmPart* BasePart::PDMPart() {
    NX_ENTER_CXX("BasePart::PDMPart", Tag());
    Throw(nxopen::model::Check(Tag(), kTypePart));
    pdm::PartName name;
    // No connection, or a path that is not an encoded name, is an ordinary answer of null here and
    // not an error.
    if (!core::PdmClient() ||
        pdm::DecodePartName(Get(Tag()).As<PartData>().path, &name) != pdm::NameError::kNone)
        return nullptr;
    // One PdmPart per tag, made on first demand. Repeated calls return the same object, which is
    // how loaded values and unstored changes last from one call to the next.
    auto& slot = S().parts[Tag()];
    if (!slot) slot = std::make_unique<PDM::PdmPart>(Tag());
    return slot.get();
}

// ---- the new-part builder ----------------------------------------------------------------------

LoadOptions* PartCollection::LoadOptions() {
    static NXOpen::LoadOptions options;
    return &options;
}

// The customer default "Assemblies_DefaultReferenceSets": names separated by ';'. Unset, NX's own
// list.
std::vector<NXString> LoadOptions::GetDefaultReferenceSets() {
    NX_ENTER_CXX("LoadOptions::GetDefaultReferenceSets");
    const auto& defaults = nxopen::core::H().customerDefaults;
    const auto it = defaults.find("Assemblies_DefaultReferenceSets");
    const std::string list = it == defaults.end() ? "MODEL;Entire Part;Empty" : it->second;
    std::vector<NXString> names;
    size_t start = 0;
    // Cuts the list at each ';' and drops empty pieces: "MODEL;;Empty" gives two names, and ";"
    // alone gives none. Running up to start == size is harmless, as the last piece is then empty
    // and is dropped.
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) names.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

FileNew* PartCollection::FileNew() {
    NX_ENTER_CXX("PartCollection::FileNew");
    return nxopen::cxx::Keep(new NXOpen::FileNew);
}

namespace {

// The template's text: a command-line name of the vault, an encoded name, or a file.
std::string TemplateText(const std::string& name) {
    // The name is first tried as a command-line name. If that does not lead to a name in the
    // vault, it goes to ReadPartText as it stands, which covers encoded names and files.
    std::string file = name, encoded, text, error;
    if (pdm::CliToEncoded(name, &encoded) == pdm::NameError::kNone && IsVaultName(encoded)) file = encoded;
    if (int rc = ReadPartText(file, &text, &error))
        throw NXException(rc, core::FailMessage(rc) + ": " + error);
    return text;
}

// The part under its name: the template's content (null: none), or a new empty part; not saved.
Tag MakePart(const FileNew& builder, const std::string& path, const std::string* text) {
    Tag part = kNullTag;
    if (!text) {
        // The builder's 0 is stored as 2 in the part, which is inches, and its 1 as 1. Without a
        // template any value other than 0 gives 1; with one, a value other than 0 or 1 leaves the
        // template's own units. Only the unit field is set here; no lengths are converted.
        part = NewPart(path, builder.units_ == 0 ? 2 : 1);
    } else {
        const ReadResult read = ReadPart(*text, path);
        if (read.part == kNullTag) throw NXException(core::kErrFileRefused, read.error);
        part = read.part;
        if (builder.units_ == 0 || builder.units_ == 1)
            M().Edit(part, true).As<PartData>().units = builder.units_ == 0 ? 2 : 1;
    }
    M().Edit(part, true).As<PartData>().modified = true;
    return part;
}

// A title that was never set gives an empty text, not an exception.
std::string AttributeText(const PDM::LogicalObject& object, const std::string& title) {
    const auto found = object.attributes_.find(title);
    return found == object.attributes_.end() ? "" : found->second.text;
}

// The name of an alternative representation: its object_name attribute.
std::string AltrepName(const PDM::LogicalObject& object) {
    // Only the end of the title has to match, so "object_name" and a longer title such as
    // "Dataset.object_name" both count; the first match wins.
    const std::string suffix = "object_name";
    for (const auto& [title, value] : object.attributes_)
        if (title.size() >= suffix.size() &&
            title.compare(title.size() - suffix.size(), suffix.size(), suffix) == 0)
            return value.text;
    return "";
}

// Makes the item (or representation) the operation describes; its encoded name.
std::string CreateInServer(const FileNew& builder, PDM::PartOperationCreateBuilder& operation) {
    // For a master this creates the item and sets its attributes. For an alternative
    // representation it only settles a free name; the save in FileNew::Commit then writes the part
    // under it.
    pdm::Client& client = Connected();
    if (!operation.specified_ || operation.objects_.empty()) Throw(core::kErrBadArgument);
    const PDM::LogicalObject& object = *operation.objects_.front();
    // The builder's item type goes before the operation's; "Item" is used when neither is set.
    // Only a new master item uses it.
    const std::string type = !builder.itemType_.empty()     ? builder.itemType_
                             : !operation.itemType_.empty() ? operation.itemType_
                                                            : "Item";
    std::string encoded;
    if (operation.modelType_ == "altrep") {
        if (!builder.canAltrep_) Throw(core::kErrBadArgument);
        pdm::PartName master;
        std::string masterEncoded;
        if (pdm::CliToEncoded(operation.masterFile_, &masterEncoded) != pdm::NameError::kNone ||
            pdm::DecodePartName(masterEncoded, &master) != pdm::NameError::kNone || !master.IsMaster())
            Throw(core::kErrPdmBadName);
        // Starts from the master's number and revision, so the representation belongs to the same
        // revision and differs only in its dataset.
        pdm::PartName altrep = master;
        altrep.datasetType = "UGALTREP";
        altrep.datasetName = AltrepName(object);
        // Without a name, one is made up only if AutoAssignAttributes has marked the object. It is
        // one more than the number of representations present: with two of them the new one is
        // "altrep3".
        if (altrep.datasetName.empty()) {
            if (!object.autoAssigned_) Throw(core::kErrBadArgument);
            std::vector<pdm::DatasetInfo> datasets;
            Check(client.Datasets(master.number, master.revision, &datasets));
            int count = 1;
            for (const pdm::DatasetInfo& d : datasets)
                count += d.type == "UGALTREP";
            altrep.datasetName = "altrep" + std::to_string(count);
        }
        if (!pdm::EncodePartName(altrep, &encoded)) Throw(core::kErrPdmBadName);
        pdm::DatasetInfo existing;
        // The master itself must exist in the server; otherwise this throws.
        Check(client.FindDataset(masterEncoded, &existing));
        // Here "not found" is the wanted answer. A hit means the name is taken, also when it was
        // made up above, and any other status is a real failure for Check to throw.
        const pdm::Status found = client.FindDataset(encoded, &existing);
        if (found == pdm::Status::kOk) Throw(core::kErrPdmExists);
        if (found != pdm::Status::kNotFound) Check(found);
        return encoded;
    }
    if (operation.modelType_ != "master") Throw(core::kErrBadArgument);
    pdm::NewItem item;
    item.number = AttributeText(object, "DB_PART_NO");
    item.revision = AttributeText(object, "DB_PART_REV");
    item.name = AttributeText(object, "DB_PART_NAME");
    item.description = AttributeText(object, "DB_PART_DESC");
    item.type = type;
    // Encoding comes before the request, so a number or revision that cannot form a name creates
    // no item.
    if (!pdm::EncodePartName({item.number, item.revision, "", ""}, &encoded)) Throw(core::kErrPdmBadName);
    // A new revision of an existing item is not made here.
    Check(client.CreateItem(item));
    // The rest of the attributes can be set only once the item exists. Titles that begin with
    // "DB_PART_" are left out; the four used above went in with the new item.
    for (const auto& [title, value] : object.attributes_)
        if (title.rfind("DB_PART_", 0) != 0) Check(client.SetAttribute(item.number, title, value.text));
    return encoded;
}

} // namespace

// Makes the new part and puts it in the session. Under the data-management server the operation
// supplies the name and the part is saved at once; otherwise newFile_ is the name, and the part
// stays unsaved and marked modified.
NXObject* FileNew::Commit() {
    NX_ENTER_CXX("FileNew::Commit", template_, newFile_);
    // A missing template makes nothing.
    const std::string text = template_.empty() ? "" : TemplateText(template_);
    // A null pointer tells MakePart that there is no template, which the text alone could not tell
    // from a template without content.
    const std::string* content = template_.empty() ? nullptr : &text;
    Tag part = kNullTag;
    if (H().ugmanager) {
        if (!operation_) Throw(core::kErrBadArgument);
        NX_ENTER_CXX("PartOperationCreateBuilder::Commit");
        const std::string encoded = CreateInServer(*this, *operation_);
        // The encoded name is known only after CreateInServer has settled it, so the look for a
        // loaded part of that name comes here.
        if (FindPart(encoded) != kNullTag) Throw(core::kErrNameInUse);
        part = MakePart(*this, encoded, content);
        std::string error;
        if (int rc = SavePartFile(part, encoded, &error)) {
            // A part that could not be saved is closed again, so the session does not keep it
            // after the exception.
            ClosePart(part);
            throw NXException(rc, core::FailMessage(rc) + ": " + error);
        }
    } else {
        if (newFile_.empty()) Throw(core::kErrBadArgument);
        if (FindPart(newFile_) != kNullTag) Throw(core::kErrNameInUse);
        part = MakePart(*this, newFile_, content);
    }
    // The new part becomes the displayed part or only the work part, as display_ says.
    if (display_)
        nxopen::model::SetDisplay(part);
    else
        nxopen::model::SetWork(part);
    // A drawing template brings its first sheet: A3, or B for an inch part.
    if (application_ == "DrawingTemplate" && Members(part, kTypeDrawing).empty())
        nxopen::cxx::As<Part>(part)->DrawingSheets()->InsertSheet(
            "SHT1", Get(part).As<PartData>().units == 2 ? 1 : 8, 1.0, 1.0, 2);
    return nxopen::cxx::As<BasePart>(part);
}

void FileNew::Destroy() {
    nxopen::cxx::Release(this);
}

} // namespace NXOpen
