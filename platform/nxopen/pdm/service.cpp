#include "platform/nxopen/pdm/service.h"

#include <string_view>

namespace nxopen::pdm {

namespace {

// 't' a text, 'i' an integer, one letter a value.
bool Shaped(const Request& request, std::string_view kinds) {
    if (request.values.size() != kinds.size()) return false;
    for (size_t i = 0; i < kinds.size(); ++i)
        if (request.values[i].isText != (kinds[i] == 't')) return false;
    return true;
}

Value T(std::string text) {
    return Value::Text(std::move(text));
}
Value I(int64_t number) {
    return Value::Int(number);
}

bool Int32(int64_t value, int32_t* out) {
    if (value < INT32_MIN || value > INT32_MAX) return false;
    *out = static_cast<int32_t>(value);
    return true;
}

void PutDataset(std::vector<Value>* out, const DatasetInfo& d) {
    out->push_back(T(d.type));
    out->push_back(T(d.name));
    out->push_back(T(d.file));
    out->push_back(I(d.resolves ? 1 : 0));
    out->push_back(I(d.attributeCount));
}

} // namespace

Reply Serve(Store& store, const Request& request) {
    Reply reply;
    const auto& v = request.values;
    const auto bad = [&] {
        Reply refused;
        refused.status = kBadRequest;
        refused.values.push_back(
            T("the request's values do not fit operation " + std::to_string(request.op)));
        return refused;
    };
    const auto text = [&](size_t i) -> const std::string& { return v[i].text; };
    const auto num = [&](size_t i) { return v[i].number; };
    const auto name = [&](size_t i, PartName* out) {
        return DecodePartName(text(i), out) == NameError::kNone;
    };
    Status status = Status::kOk;
    switch (static_cast<Op>(request.op)) {
    case Op::kPing:
        if (!Shaped(request, "")) return bad();
        break;
    case Op::kCreateItem: {
        if (!Shaped(request, "tttttiiti")) return bad();
        NewItem item;
        item.number = text(0);
        item.type = text(1);
        item.revision = text(2);
        item.name = text(3);
        item.description = text(4);
        item.folder = num(5);
        item.withMaster = num(6) != 0;
        item.masterFile = text(7);
        if (!Int32(num(8), &item.masterAttributes)) return bad();
        status = store.CreateItem(item);
        break;
    }
    case Op::kFindItem: {
        if (!Shaped(request, "t")) return bad();
        ItemInfo item;
        status = store.FindItem(text(0), &item);
        if (status != Status::kOk) break;
        reply.values = {T(item.number), T(item.type), I(item.folder)};
        for (const auto& [title, value] : item.attributes) {
            reply.values.push_back(T(title));
            reply.values.push_back(T(value));
        }
        break;
    }
    case Op::kListItems: {
        if (!Shaped(request, "")) return bad();
        std::vector<ItemInfo> items;
        status = store.ListItems(&items);
        for (const ItemInfo& item : items) {
            reply.values.push_back(T(item.number));
            reply.values.push_back(T(item.type));
        }
        break;
    }
    case Op::kSetAttribute:
        if (!Shaped(request, "ttt")) return bad();
        status = store.SetAttribute(text(0), text(1), text(2));
        break;
    case Op::kAddRevision:
        if (!Shaped(request, "tt")) return bad();
        status = store.AddRevision(text(0), text(1));
        break;
    case Op::kRevisions: {
        if (!Shaped(request, "t")) return bad();
        std::vector<std::string> revisions;
        status = store.Revisions(text(0), &revisions);
        for (std::string& revision : revisions)
            reply.values.push_back(T(std::move(revision)));
        break;
    }
    case Op::kAddDataset: {
        if (!Shaped(request, "ttttti")) return bad();
        DatasetInfo dataset;
        dataset.type = text(2);
        dataset.name = text(3);
        dataset.file = text(4);
        if (!Int32(num(5), &dataset.attributeCount)) return bad();
        status = store.AddDataset(text(0), text(1), dataset);
        break;
    }
    case Op::kDatasets: {
        if (!Shaped(request, "tt")) return bad();
        std::vector<DatasetInfo> datasets;
        status = store.Datasets(text(0), text(1), &datasets);
        for (const DatasetInfo& dataset : datasets)
            PutDataset(&reply.values, dataset);
        break;
    }
    case Op::kFindDataset: {
        PartName part;
        if (!Shaped(request, "t")) return bad();
        if (!name(0, &part)) {
            status = Status::kInvalid;
            reply.values.push_back(T(NameErrorText(DecodePartName(text(0), &part))));
            reply.status = static_cast<int32_t>(status);
            return reply;
        }
        DatasetInfo dataset;
        status = store.FindDataset(part, &dataset);
        if (status == Status::kOk) PutDataset(&reply.values, dataset);
        break;
    }
    case Op::kStoreFile: {
        PartName part;
        int32_t attributes = 0;
        if (!Shaped(request, "tti") || !Int32(num(2), &attributes)) return bad();
        if (!name(0, &part)) {
            reply.status = static_cast<int32_t>(Status::kInvalid);
            reply.values.push_back(T(NameErrorText(DecodePartName(text(0), &part))));
            return reply;
        }
        status = store.StoreBytes(part, text(1), attributes);
        break;
    }
    case Op::kFetchFile: {
        PartName part;
        if (!Shaped(request, "t")) return bad();
        if (!name(0, &part)) {
            reply.status = static_cast<int32_t>(Status::kInvalid);
            reply.values.push_back(T(NameErrorText(DecodePartName(text(0), &part))));
            return reply;
        }
        std::string bytes;
        status = store.FetchBytes(part, &bytes);
        if (status == Status::kOk) reply.values.push_back(T(std::move(bytes)));
        break;
    }
    case Op::kRootFolder:
        if (!Shaped(request, "")) return bad();
        reply.values.push_back(I(store.RootFolder()));
        break;
    case Op::kUserFolder: {
        if (!Shaped(request, "t")) return bad();
        int64_t folder = 0;
        status = store.UserFolder(text(0), &folder);
        if (status == Status::kOk) reply.values.push_back(I(folder));
        break;
    }
    case Op::kCreateFolder: {
        if (!Shaped(request, "it")) return bad();
        int64_t folder = 0;
        status = store.CreateFolder(num(0), text(1), &folder);
        if (status == Status::kOk) reply.values.push_back(I(folder));
        break;
    }
    case Op::kAddOtherEntry:
        if (!Shaped(request, "it")) return bad();
        status = store.AddOtherEntry(num(0), text(1));
        break;
    case Op::kFolderName: {
        if (!Shaped(request, "i")) return bad();
        std::string folderName;
        status = store.FolderName(num(0), &folderName);
        if (status == Status::kOk) reply.values.push_back(T(std::move(folderName)));
        break;
    }
    case Op::kFolderContents: {
        if (!Shaped(request, "i")) return bad();
        std::vector<FolderEntry> entries;
        status = store.FolderContents(num(0), &entries);
        for (FolderEntry& entry : entries) {
            reply.values.push_back(I(static_cast<int64_t>(entry.kind)));
            reply.values.push_back(I(entry.id));
            reply.values.push_back(T(std::move(entry.name)));
        }
        break;
    }
    case Op::kSetDefaultFolder:
        if (!Shaped(request, "i")) return bad();
        status = store.SetDefaultFolder(num(0));
        break;
    case Op::kDefaultFolder: {
        if (!Shaped(request, "")) return bad();
        int64_t folder = 0;
        status = store.DefaultFolder(&folder);
        if (status == Status::kOk) reply.values.push_back(I(folder));
        break;
    }
    case Op::kAssignNumber: {
        if (!Shaped(request, "t")) return bad();
        std::string number;
        status = store.AssignNumber(text(0), &number);
        if (status == Status::kOk) reply.values.push_back(T(std::move(number)));
        break;
    }
    case Op::kAssignRevision: {
        if (!Shaped(request, "tt")) return bad();
        std::string revision;
        status = store.AssignRevision(text(0), text(1), &revision);
        if (status == Status::kOk) reply.values.push_back(T(std::move(revision)));
        break;
    }
    case Op::kSetAutoLock:
        if (!Shaped(request, "i")) return bad();
        status = store.SetAutoLock(num(0) != 0);
        break;
    case Op::kAutoLock: {
        if (!Shaped(request, "")) return bad();
        bool on = false;
        status = store.AutoLock(&on);
        if (status == Status::kOk) reply.values.push_back(I(on ? 1 : 0));
        break;
    }
    case Op::kAssignProject:
        if (!Shaped(request, "tt")) return bad();
        status = store.AssignProject(text(0), text(1));
        break;
    case Op::kProjects: {
        if (!Shaped(request, "t")) return bad();
        std::vector<std::string> projects;
        status = store.Projects(text(0), &projects);
        for (std::string& project : projects)
            reply.values.push_back(T(std::move(project)));
        break;
    }
    case Op::kRecordCheckIn:
        if (!Shaped(request, "tttt")) return bad();
        status = store.RecordCheckIn({text(0), text(1), text(2), text(3)});
        break;
    case Op::kCheckIns: {
        if (!Shaped(request, "")) return bad();
        std::vector<CheckIn> checkIns;
        status = store.CheckIns(&checkIns);
        for (CheckIn& c : checkIns)
            for (std::string* field : {&c.number, &c.revision, &c.user, &c.comment})
                reply.values.push_back(T(std::move(*field)));
        break;
    }
    case Op::kInvokeSiteFunction: {
        int32_t function = 0;
        if (!Shaped(request, "it") || !Int32(num(0), &function)) return bad();
        int32_t output = 0;
        status = store.InvokeSiteFunction(function, text(1), &output);
        if (status == Status::kOk) reply.values.push_back(I(output));
        break;
    }
    case Op::kInvocations: {
        if (!Shaped(request, "")) return bad();
        std::vector<Invocation> calls;
        status = store.Invocations(&calls);
        for (Invocation& call : calls) {
            reply.values.push_back(I(call.function));
            reply.values.push_back(T(std::move(call.input)));
            reply.values.push_back(I(call.output));
            reply.values.push_back(I(call.known ? 1 : 0));
        }
        break;
    }
    default:
        return bad();
    }
    reply.status = static_cast<int32_t>(status);
    if (status != Status::kOk) reply.values = {T(store.LastError())};
    return reply;
}

} // namespace nxopen::pdm
