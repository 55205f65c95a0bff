// pdmctl --socket PATH COMMAND ...: lists and makes items, folders and datasets of a running
// pdmserver, imports part files as items and shows the check-ins.
#include "platform/nxopen/pdm/client.h"
#include "platform/usage/usage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace nxopen::pdm;

constexpr wq5usage::Usage
    kUsage("pdmctl",
           "usage: pdmctl --socket PATH COMMAND\n"
           "  items                                 list the items\n"
           "  item NUMBER                           an item's attributes, revisions and datasets\n"
           "  create-item NUMBER [TYPE [REVISION [NAME [DESCRIPTION]]]]\n"
           "  folder [ID]                           a folder's entries (the root folder by default)\n"
           "  create-folder PARENT NAME             prints the new folder's id\n"
           "  default-folder [ID]                   shows or sets the default folder\n"
           "  create-dataset NUMBER REVISION TYPE NAME\n"
           "  import FILE NUMBER [REVISION [ATTRIBUTES]]  a part file as an item's master\n"
           "  checkins                              the check-ins\n");

int Fail(Client& client, Status status) {
    std::fprintf(stderr, "pdmctl: %s: %s\n", StatusText(status), client.LastError().c_str());
    return 1;
}

bool Number(const char* text, int64_t* value) {
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    if (errno || end == text || *end) return false;
    *value = parsed;
    return true;
}

int Run(Client& client, const std::vector<std::string>& a) {
    const std::string& command = a[0];
    const size_t n = a.size();
    Status status = Status::kOk;
    if (command == "items" && n == 1) {
        std::vector<ItemInfo> items;
        if ((status = client.ListItems(&items)) != Status::kOk) return Fail(client, status);
        for (const ItemInfo& item : items)
            std::printf("%s\t%s\n", item.number.c_str(), item.type.c_str());
        return 0;
    }
    if (command == "item" && n == 2) {
        ItemInfo item;
        std::vector<std::string> revisions;
        if ((status = client.FindItem(a[1], &item)) != Status::kOk) return Fail(client, status);
        if ((status = client.Revisions(a[1], &revisions)) != Status::kOk) return Fail(client, status);
        std::printf("item %s\ttype %s\tfolder %lld\n", item.number.c_str(), item.type.c_str(),
                    static_cast<long long>(item.folder));
        for (const auto& [title, value] : item.attributes)
            std::printf("  %s = %s\n", title.c_str(), value.c_str());
        for (const std::string& revision : revisions) {
            std::printf("revision %s\n", revision.c_str());
            std::vector<DatasetInfo> datasets;
            if ((status = client.Datasets(a[1], revision, &datasets)) != Status::kOk)
                return Fail(client, status);
            for (const DatasetInfo& d : datasets)
                std::printf("  dataset %s/%s\tfile %s\t%s\t%d attributes\n", d.type.c_str(), d.name.c_str(),
                            d.file.empty() ? "-" : d.file.c_str(), d.resolves ? "resolves" : "unresolved",
                            d.attributeCount);
        }
        return 0;
    }
    if (command == "create-item" && n >= 2 && n <= 6) {
        NewItem item;
        item.number = a[1];
        if (n > 2) item.type = a[2];
        if (n > 3) item.revision = a[3];
        if (n > 4) item.name = a[4];
        if (n > 5) item.description = a[5];
        if ((status = client.CreateItem(item)) != Status::kOk) return Fail(client, status);
        return 0;
    }
    if (command == "folder" && n <= 2) {
        int64_t folder = 0;
        if (n == 2 ? !Number(a[1].c_str(), &folder) : (status = client.RootFolder(&folder)) != Status::kOk)
            return n == 2 ? kUsage.Wrong("not a folder id: " + a[1]) : Fail(client, status);
        std::vector<FolderEntry> entries;
        if ((status = client.FolderContents(folder, &entries)) != Status::kOk) return Fail(client, status);
        for (const FolderEntry& e : entries) {
            const char* kind = e.kind == EntryKind::kFolder ? "folder"
                               : e.kind == EntryKind::kItem ? "item"
                                                            : "other";
            std::printf("%s\t%lld\t%s\n", kind, static_cast<long long>(e.id), e.name.c_str());
        }
        return 0;
    }
    if (command == "create-folder" && n == 3) {
        int64_t parent = 0, folder = 0;
        if (!Number(a[1].c_str(), &parent)) return kUsage.Wrong("not a folder id: " + a[1]);
        if ((status = client.CreateFolder(parent, a[2], &folder)) != Status::kOk) return Fail(client, status);
        std::printf("%lld\n", static_cast<long long>(folder));
        return 0;
    }
    if (command == "default-folder" && n <= 2) {
        int64_t folder = 0;
        if (n == 2) {
            if (!Number(a[1].c_str(), &folder)) return kUsage.Wrong("not a folder id: " + a[1]);
            if ((status = client.SetDefaultFolder(folder)) != Status::kOk) return Fail(client, status);
            return 0;
        }
        if ((status = client.DefaultFolder(&folder)) != Status::kOk) return Fail(client, status);
        std::printf("%lld\n", static_cast<long long>(folder));
        return 0;
    }
    if (command == "create-dataset" && n == 5) {
        if ((status = client.AddDataset(a[1], a[2], {a[3], a[4], "", false, 0})) != Status::kOk)
            return Fail(client, status);
        return 0;
    }
    if (command == "import" && n >= 3 && n <= 5) {
        std::ifstream in(a[1], std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        if (!in) return (std::fprintf(stderr, "pdmctl: cannot read %s\n", a[1].c_str()), 1);
        int64_t attributes = 0;
        if (n > 4 && (!Number(a[4].c_str(), &attributes) || attributes < 0 || attributes > INT32_MAX))
            return kUsage.Wrong("not an attribute count: " + a[4]);
        NewItem item;
        item.number = a[2];
        if (n > 3) item.revision = a[3];
        item.name = a[1].substr(a[1].find_last_of('/') == std::string::npos ? 0 : a[1].find_last_of('/') + 1);
        if ((status = client.CreateItem(item)) != Status::kOk) return Fail(client, status);
        std::string encoded;
        if (!EncodePartName({item.number, item.revision, "", ""}, &encoded))
            return kUsage.Wrong("the number or revision cannot be encoded");
        if ((status = client.StoreBytes(encoded, bytes.str(), static_cast<int32_t>(attributes))) !=
            Status::kOk)
            return Fail(client, status);
        std::printf("%s\n", encoded.c_str());
        return 0;
    }
    if (command == "checkins" && n == 1) {
        std::vector<CheckIn> checkIns;
        if ((status = client.CheckIns(&checkIns)) != Status::kOk) return Fail(client, status);
        for (const CheckIn& c : checkIns)
            std::printf("%s/%s\t%s\t%s\n", c.number.c_str(), c.revision.c_str(), c.user.c_str(),
                        c.comment.c_str());
        return 0;
    }
    return kUsage.Wrong("unknown command " + command + ", or the wrong number of arguments for it");
}

} // namespace

int main(int argc, char** argv) {
    if (kUsage.Asked(argc, argv)) return kUsage.Help();
    std::string socketPath;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--socket") == 0) {
            if (i + 1 >= argc) return kUsage.NeedsValue(argv[i]);
            socketPath = argv[++i];
        } else if (args.empty() && wq5usage::IsOptionLike(argv[i])) {
            return kUsage.Unknown(argv[i]);
        } else {
            args.emplace_back(argv[i]);
        }
    }
    if (socketPath.empty()) return kUsage.Wrong("--socket PATH is needed");
    if (args.empty()) return kUsage.Wrong("a command is needed");
    std::unique_ptr<Client> client;
    std::string error;
    if (Client::Connect(socketPath, &client, &error) != Status::kOk) {
        std::fprintf(stderr, "pdmctl: %s\n", error.c_str());
        return 1;
    }
    return Run(*client, args);
}
