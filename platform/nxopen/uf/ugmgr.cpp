// UF_UGMGR over the data-management server: the session's connection and the tags of the
// database objects it has named.
#include "platform/nxopen/core/host.h"
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/model/partfile.h"
#include "platform/nxopen/pdm/client.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf/pdm_link.h"
#include "platform/nxopen/uf_ugmgr.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

using nxopen::core::H;
namespace core = nxopen::core;
namespace pdm = nxopen::pdm;

namespace {

struct DbObject {
    int type = 0;       // UF_UGMGR_type_*
    std::string number; // items and revisions
    std::string revision;
    int64_t folder = 0; // folders
    std::string name;   // other entries
};

constexpr UF_UGMGR_tag_t kFirstTag = 1000001;

struct Link {
    std::unique_ptr<pdm::Client> client;
    std::vector<DbObject> objects;
    std::map<std::tuple<int, std::string, std::string, int64_t>, UF_UGMGR_tag_t> tags;

    UF_UGMGR_tag_t Tag(const DbObject& object) {
        const auto key = std::make_tuple(object.type, object.number, object.revision, object.folder);
        // Other entries are told apart by their folder and name.
        const auto fullKey = object.type == UF_UGMGR_type_other
                                 ? std::make_tuple(object.type, object.name, std::string(), object.folder)
                                 : key;
        if (const auto found = tags.find(fullKey); found != tags.end()) return found->second;
        objects.push_back(object);
        const UF_UGMGR_tag_t tag = kFirstTag + static_cast<UF_UGMGR_tag_t>(objects.size() - 1);
        tags.emplace(fullKey, tag);
        return tag;
    }
    const DbObject* Object(UF_UGMGR_tag_t tag) const {
        if (tag < kFirstTag || static_cast<size_t>(tag - kFirstTag) >= objects.size()) return nullptr;
        return &objects[static_cast<size_t>(tag - kFirstTag)];
    }
};

Link& L() {
    static Link link;
    return link;
}

// Encoded names are part files of the vault while the session is connected.
class Vault : public nxopen::model::PartVault {
public:
    bool Claims(const std::string& name) const override {
        return L().client && name.rfind(pdm::kEncodedPrefix, 0) == 0;
    }
    bool Exists(const std::string& name) override;
    int Read(const std::string& name, std::string* text, std::string* error) override;
    int Write(const std::string& name, const std::string& text, int attributeCount,
              std::string* error) override;
};
Vault g_vault;

void Disconnect() {
    L() = Link();
    H().ugmanager = false;
    nxopen::model::SetPartVault(nullptr);
}

// The session's code for a server status; a lost server ends the connection.
int Code(pdm::Status status) {
    switch (status) {
    case pdm::Status::kOk:
        return 0;
    case pdm::Status::kNotFound:
        return core::kErrPdmNotFound;
    case pdm::Status::kExists:
        return core::kErrPdmExists;
    case pdm::Status::kInvalid:
    case pdm::Status::kBadRequest:
        return core::kErrPdmRefused;
    case pdm::Status::kStorage:
        return core::kErrPdmServer;
    case pdm::Status::kNoServer:
        Disconnect();
        return core::kErrPdmNotConnected;
    }
    return core::kErrPdmServer;
}

bool Copy(const std::string& text, char* out, size_t size) {
    if (!out || text.size() >= size) return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

const char* OrEmpty(const char* text) {
    return text ? text : "";
}

void ResetHook() {
    Disconnect();
}

const bool g_hooked = (core::AddResetHook(ResetHook), true);

bool Vault::Exists(const std::string& name) {
    if (!L().client) return false;
    pdm::DatasetInfo dataset;
    const pdm::Status status = L().client->FindDataset(name, &dataset);
    if (status == pdm::Status::kNoServer) Code(status); // ends the connection
    return status == pdm::Status::kOk && dataset.resolves;
}

int Vault::Read(const std::string& name, std::string* text, std::string* error) {
    if (!L().client) return core::kErrPdmNotConnected;
    const pdm::Status status = L().client->FetchBytes(name, text);
    if (status == pdm::Status::kOk) return 0;
    *error = L().client ? L().client->LastError() : core::FailMessage(core::kErrPdmNotConnected);
    return status == pdm::Status::kNotFound ? core::kErrFileNotFound : Code(status);
}

int Vault::Write(const std::string& name, const std::string& text, int attributeCount, std::string* error) {
    if (!L().client) return core::kErrPdmNotConnected;
    const pdm::Status status = L().client->StoreBytes(name, text, attributeCount);
    if (status == pdm::Status::kOk) return 0;
    *error = L().client ? L().client->LastError() : core::FailMessage(core::kErrPdmNotConnected);
    return Code(status);
}

} // namespace

namespace nxopen::core {

pdm::Client* PdmClient() {
    return L().client.get();
}

int PdmCode(pdm::Status status) {
    return Code(status);
}

std::string PdmUser() {
    const auto user = H().variables.find("USER");
    const char* fromEnvironment = std::getenv("USER");
    return user != H().variables.end() ? user->second : fromEnvironment ? fromEnvironment : "user";
}

} // namespace nxopen::core

namespace nxopen::test {

bool ConnectPdm(const std::string& socketPath, std::string* error) {
    (void)g_hooked;
    Disconnect();
    std::unique_ptr<pdm::Client> client;
    if (pdm::Client::Connect(socketPath, &client, error) != pdm::Status::kOk) return false;
    if (client->Ping() != pdm::Status::kOk) {
        *error = client->LastError();
        return false;
    }
    L().client = std::move(client);
    H().ugmanager = true;
    nxopen::model::SetPartVault(&g_vault);
    return true;
}

void DisconnectPdm() {
    Disconnect();
}

void SetConfigRules(const std::vector<std::string>& rules, const std::string& current) {
    H().configRules = rules;
    H().configRule = current;
}

} // namespace nxopen::test

#define PDM_CLIENT                                                                                           \
    if (!L().client) return core::kErrPdmNotConnected;                                                       \
    pdm::Client& client = *L().client

extern "C" {

int UF_UGMGR_encode_part_filename(const char* part_number, const char* part_revision,
                                  const char* part_file_type, const char* part_file_name,
                                  char encoded_name[UF_UGMGR_ENCODED_BUFSIZE]) {
    NX_ENTER("UF_UGMGR_encode_part_filename", part_number, part_revision, part_file_type, part_file_name);
    if (!part_number || !part_revision || !encoded_name) return core::kErrBadArgument;
    std::string encoded;
    if (!pdm::EncodePartName({part_number, part_revision, OrEmpty(part_file_type), OrEmpty(part_file_name)},
                             &encoded))
        return core::kErrPdmBadName;
    return Copy(encoded, encoded_name, UF_UGMGR_ENCODED_BUFSIZE) ? 0 : core::kErrBadArgument;
}

int UF_UGMGR_decode_part_file_name(const char* encoded_name, char part_number[UF_UGMGR_PARTNO_BUFSIZE],
                                   char part_revision[UF_UGMGR_PARTREV_BUFSIZE],
                                   char part_file_type[UF_UGMGR_FTYPE_BUFSIZE],
                                   char part_file_name[UF_UGMGR_FNAME_BUFSIZE]) {
    NX_ENTER("UF_UGMGR_decode_part_file_name", encoded_name);
    if (!encoded_name || !part_number || !part_revision || !part_file_type || !part_file_name)
        return core::kErrBadArgument;
    pdm::PartName name;
    if (pdm::DecodePartName(encoded_name, &name) != pdm::NameError::kNone) return core::kErrPdmBadName;
    if (name.number.size() >= UF_UGMGR_PARTNO_BUFSIZE || name.revision.size() >= UF_UGMGR_PARTREV_BUFSIZE ||
        name.datasetType.size() >= UF_UGMGR_FTYPE_BUFSIZE ||
        name.datasetName.size() >= UF_UGMGR_FNAME_BUFSIZE)
        return core::kErrBadArgument;
    Copy(name.number, part_number, UF_UGMGR_PARTNO_BUFSIZE);
    Copy(name.revision, part_revision, UF_UGMGR_PARTREV_BUFSIZE);
    Copy(name.datasetType, part_file_type, UF_UGMGR_FTYPE_BUFSIZE);
    Copy(name.datasetName, part_file_name, UF_UGMGR_FNAME_BUFSIZE);
    return 0;
}

int UF_UGMGR_convert_file_name_to_cli(const char* encoded_name, char cli_name[UF_UGMGR_ENCODED_BUFSIZE]) {
    NX_ENTER("UF_UGMGR_convert_file_name_to_cli", encoded_name);
    if (!encoded_name || !cli_name) return core::kErrBadArgument;
    std::string cli;
    if (pdm::EncodedToCli(encoded_name, &cli) != pdm::NameError::kNone) return core::kErrPdmBadName;
    return Copy(cli, cli_name, UF_UGMGR_ENCODED_BUFSIZE) ? 0 : core::kErrBadArgument;
}

int UF_UGMGR_convert_name_from_cli(const char* cli_name, char encoded_name[UF_UGMGR_ENCODED_BUFSIZE]) {
    NX_ENTER("UF_UGMGR_convert_name_from_cli", cli_name);
    if (!cli_name || !encoded_name) return core::kErrBadArgument;
    std::string encoded;
    if (pdm::CliToEncoded(cli_name, &encoded) != pdm::NameError::kNone) return core::kErrPdmBadName;
    return Copy(encoded, encoded_name, UF_UGMGR_ENCODED_BUFSIZE) ? 0 : core::kErrBadArgument;
}

int UF_UGMGR_ask_part_tag(const char* part_number, UF_UGMGR_tag_t* part_tag) {
    NX_ENTER("UF_UGMGR_ask_part_tag", part_number);
    if (!part_number || !part_tag) return core::kErrBadArgument;
    PDM_CLIENT;
    pdm::ItemInfo item;
    const pdm::Status status = client.FindItem(part_number, &item);
    *part_tag = 0;
    if (status == pdm::Status::kNotFound) return 0;
    if (status != pdm::Status::kOk) return Code(status);
    *part_tag = L().Tag({UF_UGMGR_type_part, part_number, "", 0, ""});
    return 0;
}

int UF_UGMGR_list_part_revisions(UF_UGMGR_tag_t part, int* count, UF_UGMGR_tag_t** revisions) {
    NX_ENTER("UF_UGMGR_list_part_revisions", part);
    if (!count || !revisions) return core::kErrBadArgument;
    *count = 0;
    *revisions = nullptr;
    PDM_CLIENT;
    const DbObject* object = L().Object(part);
    if (!object) return core::kErrInvalidTag;
    if (object->type != UF_UGMGR_type_part) return core::kErrWrongType;
    const std::string number = object->number;
    std::vector<std::string> ids;
    if (const pdm::Status status = client.Revisions(number, &ids); status != pdm::Status::kOk)
        return Code(status);
    std::vector<UF_UGMGR_tag_t> tags;
    for (const std::string& id : ids)
        tags.push_back(L().Tag({UF_UGMGR_type_part_revision, number, id, 0, ""}));
    *count = static_cast<int>(tags.size());
    *revisions = core::AllocateArray(tags);
    return 0;
}

int UF_UGMGR_ask_part_revision_id(UF_UGMGR_tag_t revision, char revision_id[UF_UGMGR_PARTREV_BUFSIZE]) {
    NX_ENTER("UF_UGMGR_ask_part_revision_id", revision);
    if (!revision_id) return core::kErrBadArgument;
    const DbObject* object = L().Object(revision);
    if (!object) return core::kErrInvalidTag;
    if (object->type != UF_UGMGR_type_part_revision) return core::kErrWrongType;
    return Copy(object->revision, revision_id, UF_UGMGR_PARTREV_BUFSIZE) ? 0 : core::kErrBadArgument;
}

int UF_UGMGR_list_part_rev_files(UF_UGMGR_tag_t revision, int* count, char*** file_types,
                                 char*** file_names) {
    NX_ENTER("UF_UGMGR_list_part_rev_files", revision);
    if (!count || !file_types || !file_names) return core::kErrBadArgument;
    *count = 0;
    *file_types = nullptr;
    *file_names = nullptr;
    PDM_CLIENT;
    const DbObject* object = L().Object(revision);
    if (!object) return core::kErrInvalidTag;
    if (object->type != UF_UGMGR_type_part_revision) return core::kErrWrongType;
    const std::string number = object->number;
    std::vector<pdm::DatasetInfo> datasets;
    if (const pdm::Status status = client.Datasets(number, object->revision, &datasets);
        status != pdm::Status::kOk)
        return Code(status);
    std::vector<char*> types, names;
    for (const pdm::DatasetInfo& dataset : datasets) {
        const bool master = dataset.type == pdm::kMasterType;
        types.push_back(core::AllocateString(master                       ? "master"
                                             : dataset.type == "UGALTREP" ? "altrep"
                                                                          : dataset.type));
        names.push_back(core::AllocateString(master ? number : dataset.name));
    }
    *count = static_cast<int>(datasets.size());
    *file_types = core::AllocateArray(types);
    *file_names = core::AllocateArray(names);
    return 0;
}

int UF_UGMGR_list_config_rules(int* count, char*** rule_names) {
    NX_ENTER("UF_UGMGR_list_config_rules");
    if (!count || !rule_names) return core::kErrBadArgument;
    *count = 0;
    *rule_names = nullptr;
    PDM_CLIENT;
    (void)client;
    std::vector<char*> names;
    for (const std::string& rule : H().configRules)
        names.push_back(core::AllocateString(rule));
    *count = static_cast<int>(names.size());
    *rule_names = core::AllocateArray(names);
    return 0;
}

int UF_UGMGR_ask_config_rule(char rule_name[UF_UGMGR_NAME_BUFSIZE]) {
    NX_ENTER("UF_UGMGR_ask_config_rule");
    if (!rule_name) return core::kErrBadArgument;
    PDM_CLIENT;
    (void)client;
    return Copy(H().configRule, rule_name, UF_UGMGR_NAME_BUFSIZE) ? 0 : core::kErrBadArgument;
}

int UF_UGMGR_ask_root_folder(UF_UGMGR_tag_t* folder) {
    NX_ENTER("UF_UGMGR_ask_root_folder");
    if (!folder) return core::kErrBadArgument;
    PDM_CLIENT;
    int64_t id = 0;
    if (const pdm::Status status = client.RootFolder(&id); status != pdm::Status::kOk) return Code(status);
    *folder = L().Tag({UF_UGMGR_type_folder, "", "", id, ""});
    return 0;
}

int UF_UGMGR_ask_user_folder(UF_UGMGR_tag_t* folder) {
    NX_ENTER("UF_UGMGR_ask_user_folder");
    if (!folder) return core::kErrBadArgument;
    PDM_CLIENT;
    const std::string name = core::PdmUser();
    int64_t id = 0;
    if (const pdm::Status status = client.UserFolder(name, &id); status != pdm::Status::kOk)
        return Code(status);
    *folder = L().Tag({UF_UGMGR_type_folder, "", "", id, ""});
    return 0;
}

int UF_UGMGR_list_folder_contents(UF_UGMGR_tag_t folder, int* count, UF_UGMGR_tag_t** contents) {
    NX_ENTER("UF_UGMGR_list_folder_contents", folder);
    if (!count || !contents) return core::kErrBadArgument;
    *count = 0;
    *contents = nullptr;
    PDM_CLIENT;
    const DbObject* object = L().Object(folder);
    if (!object) return core::kErrInvalidTag;
    if (object->type != UF_UGMGR_type_folder) return core::kErrWrongType;
    const int64_t id = object->folder;
    std::vector<pdm::FolderEntry> entries;
    if (const pdm::Status status = client.FolderContents(id, &entries); status != pdm::Status::kOk)
        return Code(status);
    std::vector<UF_UGMGR_tag_t> tags;
    for (const pdm::FolderEntry& entry : entries) {
        if (entry.kind == pdm::EntryKind::kFolder)
            tags.push_back(L().Tag({UF_UGMGR_type_folder, "", "", entry.id, ""}));
        else if (entry.kind == pdm::EntryKind::kItem)
            tags.push_back(L().Tag({UF_UGMGR_type_part, entry.name, "", 0, ""}));
        else
            tags.push_back(L().Tag({UF_UGMGR_type_other, "", "", id, entry.name}));
    }
    *count = static_cast<int>(tags.size());
    *contents = core::AllocateArray(tags);
    return 0;
}

int UF_UGMGR_ask_object_type(UF_UGMGR_tag_t object, int* type) {
    NX_ENTER("UF_UGMGR_ask_object_type", object);
    if (!type) return core::kErrBadArgument;
    const DbObject* found = L().Object(object);
    if (!found) return core::kErrInvalidTag;
    *type = found->type;
    return 0;
}

int UF_UGMGR_ask_folder_name(UF_UGMGR_tag_t folder, char folder_name[UF_UGMGR_NAME_BUFSIZE]) {
    NX_ENTER("UF_UGMGR_ask_folder_name", folder);
    if (!folder_name) return core::kErrBadArgument;
    PDM_CLIENT;
    const DbObject* object = L().Object(folder);
    if (!object) return core::kErrInvalidTag;
    if (object->type != UF_UGMGR_type_folder) return core::kErrWrongType;
    std::string name;
    if (const pdm::Status status = client.FolderName(object->folder, &name); status != pdm::Status::kOk)
        return Code(status);
    return Copy(name, folder_name, UF_UGMGR_NAME_BUFSIZE) ? 0 : core::kErrBadArgument;
}

int UF_UGMGR_set_default_folder(UF_UGMGR_tag_t folder) {
    NX_ENTER("UF_UGMGR_set_default_folder", folder);
    PDM_CLIENT;
    const DbObject* object = L().Object(folder);
    if (!object) return core::kErrInvalidTag;
    if (object->type != UF_UGMGR_type_folder) return core::kErrWrongType;
    return Code(client.SetDefaultFolder(object->folder));
}

int UF_UGMGR_ask_autolock_status(logical* status) {
    NX_ENTER("UF_UGMGR_ask_autolock_status");
    if (!status) return core::kErrBadArgument;
    PDM_CLIENT;
    bool on = false;
    if (const pdm::Status answer = client.AutoLock(&on); answer != pdm::Status::kOk) return Code(answer);
    *status = on;
    return 0;
}

int UF_UGMGR_set_autolock_status(logical status) {
    NX_ENTER("UF_UGMGR_set_autolock_status", status);
    PDM_CLIENT;
    return Code(client.SetAutoLock(status != 0));
}

int UF_UGMGR_assign_part_number(const char* number_template, const char* item_type,
                                char part_number[UF_UGMGR_PARTNO_BUFSIZE], logical* modifiable) {
    NX_ENTER("UF_UGMGR_assign_part_number", number_template, item_type);
    if (!part_number || !modifiable) return core::kErrBadArgument;
    PDM_CLIENT;
    std::string number;
    const std::string type = item_type && *item_type ? item_type : "Item";
    if (const pdm::Status status = client.AssignNumber(type, &number); status != pdm::Status::kOk)
        return Code(status);
    *modifiable = true;
    return Copy(number, part_number, UF_UGMGR_PARTNO_BUFSIZE) ? 0 : core::kErrBadArgument;
}

int UF_UGMGR_assign_part_rev(const char* part_number, const char* item_type,
                             char part_revision[UF_UGMGR_PARTREV_BUFSIZE], logical* modifiable) {
    NX_ENTER("UF_UGMGR_assign_part_rev", part_number, item_type);
    if (!part_number || !part_revision || !modifiable) return core::kErrBadArgument;
    PDM_CLIENT;
    std::string revision;
    const std::string type = item_type && *item_type ? item_type : "Item";
    if (const pdm::Status status = client.AssignRevision(type, part_number, &revision);
        status != pdm::Status::kOk)
        return Code(status);
    *modifiable = true;
    return Copy(revision, part_revision, UF_UGMGR_PARTREV_BUFSIZE) ? 0 : core::kErrBadArgument;
}

int UF_UGMGR_resolve_part_file_infos(int count, const UF_UGMGR_part_file_request_t* requests,
                                     UF_UGMGR_part_file_info_t** infos) {
    NX_ENTER("UF_UGMGR_resolve_part_file_infos", count);
    if (!infos || count < 0 || (count > 0 && !requests)) return core::kErrBadArgument;
    *infos = nullptr;
    PDM_CLIENT;
    std::vector<UF_UGMGR_part_file_info_t> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const UF_UGMGR_part_file_request_t& request = requests[i];
        UF_UGMGR_part_file_info_t& info = out[static_cast<size_t>(i)];
        pdm::PartName name;
        int failure = 0;
        if (*OrEmpty(request.encoded_name)) {
            if (pdm::DecodePartName(request.encoded_name, &name) != pdm::NameError::kNone)
                failure = core::kErrPdmBadName;
        } else {
            const std::string kind = OrEmpty(request.kind);
            name.number = OrEmpty(request.part_number);
            name.revision = OrEmpty(request.part_revision);
            if (kind == "altrep") {
                name.datasetType = "UGALTREP";
                name.datasetName = OrEmpty(request.dataset_name);
            } else if (kind != "master") {
                failure = core::kErrBadArgument;
            }
        }
        std::string encoded, cli;
        pdm::DatasetInfo dataset;
        if (!failure && !pdm::EncodePartName(name, &encoded)) failure = core::kErrPdmBadName;
        if (!failure) {
            const pdm::Status status = client.FindDataset(encoded, &dataset);
            if (status == pdm::Status::kNoServer) {
                for (int j = 0; j < i; ++j)
                    for (char* text :
                         {out[j].encoded_name, out[j].part_number, out[j].part_revision, out[j].dataset_name,
                          out[j].cli_name, out[j].vault_file, out[j].dataset_type, out[j].kind})
                        UF_free(text);
                return Code(status);
            }
            failure = Code(status);
        }
        if (!failure) pdm::EncodedToCli(encoded, &cli);
        const bool ok = failure == 0;
        info.encoded_name = core::AllocateString(ok ? encoded : "");
        info.part_number = core::AllocateString(ok ? name.number : "");
        info.part_revision = core::AllocateString(ok ? name.revision : "");
        info.dataset_name = core::AllocateString(ok ? name.datasetName : "");
        info.cli_name = core::AllocateString(ok ? cli : "");
        info.vault_file = core::AllocateString(ok ? dataset.file : "");
        info.dataset_type = core::AllocateString(ok ? dataset.type : "");
        info.kind = core::AllocateString(ok ? (name.IsMaster() ? "master" : "altrep") : "");
        info.file_exists = ok && dataset.resolves;
        info.failure = failure;
    }
    *infos = core::AllocateArray(out);
    return 0;
}

int UF_UGMGR_new_part_from_template(const char* encoded_name, const char* item_type,
                                    const char* template_name, tag_t* part) {
    NX_ENTER("UF_UGMGR_new_part_from_template", encoded_name, item_type, template_name);
    if (!encoded_name || !template_name || !part) return core::kErrBadArgument;
    *part = NULL_TAG;
    pdm::PartName name;
    if (pdm::DecodePartName(encoded_name, &name) != pdm::NameError::kNone) return core::kErrPdmBadName;
    PDM_CLIENT;
    if (nxopen::model::FindPart(encoded_name) != nxopen::model::kNullTag) return core::kErrNameInUse;
    std::string text, error;
    if (int rc = nxopen::model::ReadPartText(template_name, &text, &error)) return rc;

    // The item and revision when missing; a part that is there already is not overwritten.
    pdm::ItemInfo item;
    pdm::Status status = client.FindItem(name.number, &item);
    if (status == pdm::Status::kNotFound) {
        pdm::NewItem made;
        made.number = name.number;
        made.revision = name.revision;
        if (item_type && *item_type) made.type = item_type;
        status = client.CreateItem(made);
    } else if (status == pdm::Status::kOk) {
        status = client.AddRevision(name.number, name.revision);
        if (status == pdm::Status::kExists) status = pdm::Status::kOk;
    }
    if (status != pdm::Status::kOk) return Code(status);
    pdm::DatasetInfo dataset;
    status = client.FindDataset(encoded_name, &dataset);
    if (status == pdm::Status::kOk && dataset.resolves && dataset.attributeCount > 0)
        return core::kErrPdmExists;
    if (status != pdm::Status::kOk && status != pdm::Status::kNotFound) return Code(status);

    const nxopen::model::ReadResult read = nxopen::model::ReadPart(text, encoded_name);
    if (read.part == nxopen::model::kNullTag) return core::kErrFileRefused;
    if (int rc = nxopen::model::SavePartFile(read.part, encoded_name, &error)) {
        nxopen::model::ClosePart(read.part);
        return rc;
    }
    nxopen::model::SetDisplay(read.part);
    *part = read.part;
    return 0;
}

int UF_UGMGR_invoke_pdm_server(int function, const char* input, char** output, int* output_code) {
    NX_ENTER("UF_UGMGR_invoke_pdm_server", function, input);
    if (!output || !output_code) return core::kErrBadArgument;
    *output = nullptr;
    PDM_CLIENT;
    int32_t code = 0;
    if (const pdm::Status status = client.InvokeSiteFunction(function, OrEmpty(input), &code);
        status != pdm::Status::kOk)
        return Code(status);
    *output_code = code;
    *output = core::AllocateString("");
    return 0;
}

} // extern "C"
