/*
 * Answers one decoded request with one reply by running it against the store. Serve wraps the
 * request in a Call and offers it to four handlers in turn; a handler returns nullopt for an
 * operation outside its group, which passes it on. The shape of the values is checked before they
 * are read by position, because Call's accessors index without a check. A request that does not
 * fit gets Bad before the store is called, and a failed store call is answered with the store's
 * error text in place of results.
 */
#include "platform/nxopen/pdm/service.h"

#include <optional>
#include <string_view>

namespace nxopen::pdm {

namespace {

// 't' a text, 'i' an integer, one letter a value.
bool Shaped(const Request& request, std::string_view kinds) {
    // The counts must match exactly, which keeps the loop within the values and lets a handler use
    // each position named in its kinds. Empty kinds accept only a request without values.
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

// Integers travel as 64 bits but some store fields have 32. A value such as 2147483648 is refused
// here instead of wrapping to a negative one, and the output is left as it was.
bool Int32(int64_t value, int32_t* out) {
    if (value < INT32_MIN || value > INT32_MAX) return false;
    *out = static_cast<int32_t>(value);
    return true;
}

// Adds five values for each dataset, in a fixed order. A list has no separators, so a client
// splits it by fives: two datasets make ten values. Adding or moving a value here changes the
// replies of both kDatasets and kFindDataset.
void PutDataset(std::vector<Value>* out, const DatasetInfo& d) {
    out->push_back(T(d.type));
    out->push_back(T(d.name));
    out->push_back(T(d.file));
    out->push_back(I(d.resolves ? 1 : 0));
    out->push_back(I(d.attributeCount));
}

// One request being served: its values by position, and the reply it gets.
class Call {
public:
    // Keeps references only, so the store and the request must outlive the Call.
    Call(Store& store, const Request& request) : store(store), request(request) {}
    bool Fits(std::string_view kinds) const { return Shaped(request, kinds); }
    // Valid only after Fits accepted the request: neither the index nor the kind is checked.
    // Reading a text as a number would give 0, the default of the unused member.
    const std::string& Text(size_t i) const { return request.values[i].text; }
    int64_t Num(size_t i) const { return request.values[i].number; }
    // Drops the reason for a failure; a caller that has to report it decodes the text again.
    bool Name(size_t i, PartName* out) const { return DecodePartName(Text(i), out) == NameError::kNone; }
    // Builds a fresh reply, so nothing collected in the member reaches the client. The operation
    // number is included because the same answer serves unknown operations.
    Reply Bad() const {
        Reply refused;
        refused.status = kBadRequest;
        refused.values.push_back(
            T("the request's values do not fit operation " + std::to_string(request.op)));
        return refused;
    }
    // The reply with the request's status; a failure's values are the store's error alone.
    Reply Done() {
        reply.status = static_cast<int32_t>(status);
        // Replaces whatever a handler had added, which is why the list cases can loop over their
        // results without testing the status first.
        if (status != Status::kOk) reply.values = {T(store.LastError())};
        // Moves the member out, so Done is the last use of a Call's reply.
        return std::move(reply);
    }

    Store& store;
    const Request& request;
    Reply reply;
    // Starts as success, so an operation that never sets it, such as kPing or kRootFolder, is
    // answered with kOk.
    Status status = Status::kOk;
};

// Items, their revisions, attributes, numbers and projects.
std::optional<Reply> ItemRequest(Call& call, Op op) {
    switch (op) {
    case Op::kCreateItem: {
        // Positions 0 to 4 are texts, 5 and 6 integers, 7 a text and 8 an integer. The reads below
        // depend on this order, so the string and the indexes must change together.
        if (!call.Fits("tttttiiti")) return call.Bad();
        NewItem item;
        item.number = call.Text(0);
        item.type = call.Text(1);
        item.revision = call.Text(2);
        item.name = call.Text(3);
        item.description = call.Text(4);
        item.folder = call.Num(5);
        item.withMaster = call.Num(6) != 0;
        item.masterFile = call.Text(7);
        // Tested before CreateItem runs, so an attribute count out of range leaves no item behind.
        if (!Int32(call.Num(8), &item.masterAttributes)) return call.Bad();
        call.status = call.store.CreateItem(item);
        break;
    }
    case Op::kFindItem: {
        if (!call.Fits("t")) return call.Bad();
        ItemInfo item;
        call.status = call.store.FindItem(call.Text(0), &item);
        if (call.status != Status::kOk) break;
        // Three fixed values come first, then a title and a value for each attribute: an item with
        // two attributes gives 3 + 4 = 7 values, and the client derives the number of pairs from
        // the total.
        call.reply.values = {T(item.number), T(item.type), I(item.folder)};
        for (const auto& [title, value] : item.attributes) {
            call.reply.values.push_back(T(title));
            call.reply.values.push_back(T(value));
        }
        break;
    }
    case Op::kListItems: {
        if (!call.Fits("")) return call.Bad();
        std::vector<ItemInfo> items;
        call.status = call.store.ListItems(&items);
        // Two values an item. If ListItems failed, Done discards anything added here.
        for (const ItemInfo& item : items) {
            call.reply.values.push_back(T(item.number));
            call.reply.values.push_back(T(item.type));
        }
        break;
    }
    case Op::kSetAttribute:
        if (!call.Fits("ttt")) return call.Bad();
        call.status = call.store.SetAttribute(call.Text(0), call.Text(1), call.Text(2));
        break;
    case Op::kAddRevision:
        if (!call.Fits("tt")) return call.Bad();
        call.status = call.store.AddRevision(call.Text(0), call.Text(1));
        break;
    case Op::kRevisions: {
        if (!call.Fits("t")) return call.Bad();
        std::vector<std::string> revisions;
        call.status = call.store.Revisions(call.Text(0), &revisions);
        for (std::string& revision : revisions)
            call.reply.values.push_back(T(std::move(revision)));
        break;
    }
    case Op::kAssignNumber: {
        if (!call.Fits("t")) return call.Bad();
        std::string number;
        call.status = call.store.AssignNumber(call.Text(0), &number);
        // A single result is added only on success, so the reply holds either the number or the
        // error text.
        if (call.status == Status::kOk) call.reply.values.push_back(T(std::move(number)));
        break;
    }
    case Op::kAssignRevision: {
        if (!call.Fits("tt")) return call.Bad();
        std::string revision;
        call.status = call.store.AssignRevision(call.Text(0), call.Text(1), &revision);
        if (call.status == Status::kOk) call.reply.values.push_back(T(std::move(revision)));
        break;
    }
    case Op::kAssignProject:
        if (!call.Fits("tt")) return call.Bad();
        call.status = call.store.AssignProject(call.Text(0), call.Text(1));
        break;
    case Op::kProjects: {
        if (!call.Fits("t")) return call.Bad();
        std::vector<std::string> projects;
        call.status = call.store.Projects(call.Text(0), &projects);
        for (std::string& project : projects)
            call.reply.values.push_back(T(std::move(project)));
        break;
    }
    default:
        // Not an operation of this group: the call is still untouched, so the next handler can
        // take it.
        return std::nullopt;
    }
    return call.Done();
}

// Datasets and the files they hold.
std::optional<Reply> DatasetRequest(Call& call, Op op) {
    switch (op) {
    case Op::kAddDataset: {
        if (!call.Fits("ttttti")) return call.Bad();
        DatasetInfo dataset;
        dataset.type = call.Text(2);
        dataset.name = call.Text(3);
        dataset.file = call.Text(4);
        // Like the shape, the range is settled before the store is called. The resolves flag is
        // not taken from the request, though replies carry it.
        if (!Int32(call.Num(5), &dataset.attributeCount)) return call.Bad();
        call.status = call.store.AddDataset(call.Text(0), call.Text(1), dataset);
        break;
    }
    case Op::kDatasets: {
        if (!call.Fits("tt")) return call.Bad();
        std::vector<DatasetInfo> datasets;
        call.status = call.store.Datasets(call.Text(0), call.Text(1), &datasets);
        for (const DatasetInfo& dataset : datasets)
            PutDataset(&call.reply.values, dataset);
        break;
    }
    case Op::kFindDataset: {
        PartName part;
        if (!call.Fits("t")) return call.Bad();
        if (!call.Name(0, &part)) {
            call.status = Status::kInvalid;
            // Decodes a second time to learn the reason that Name dropped. The reply is returned
            // directly because Done would replace this text with the store's last error, which has
            // nothing to do with a name that never reached the store.
            call.reply.values.push_back(T(NameErrorText(DecodePartName(call.Text(0), &part))));
            call.reply.status = static_cast<int32_t>(call.status);
            return call.reply;
        }
        DatasetInfo dataset;
        call.status = call.store.FindDataset(part, &dataset);
        if (call.status == Status::kOk) PutDataset(&call.reply.values, dataset);
        break;
    }
    case Op::kStoreFile: {
        PartName part;
        int32_t attributes = 0;
        // Fits must stay on the left: it guarantees that position 2 exists and is an integer
        // before Num reads it.
        if (!call.Fits("tti") || !Int32(call.Num(2), &attributes)) return call.Bad();
        if (!call.Name(0, &part)) {
            // A malformed name is answered with kInvalid and the reason, unlike wrong kinds or
            // ranges, which get Bad. It also bypasses Done, to keep the reason from the name
            // rules.
            call.reply.status = static_cast<int32_t>(Status::kInvalid);
            call.reply.values.push_back(T(NameErrorText(DecodePartName(call.Text(0), &part))));
            return call.reply;
        }
        // The file's contents travel as an ordinary text value; its length prefix lets them hold
        // any bytes.
        call.status = call.store.StoreBytes(part, call.Text(1), attributes);
        break;
    }
    case Op::kFetchFile: {
        PartName part;
        if (!call.Fits("t")) return call.Bad();
        if (!call.Name(0, &part)) {
            call.reply.status = static_cast<int32_t>(Status::kInvalid);
            call.reply.values.push_back(T(NameErrorText(DecodePartName(call.Text(0), &part))));
            return call.reply;
        }
        std::string bytes;
        call.status = call.store.FetchBytes(part, &bytes);
        if (call.status == Status::kOk) call.reply.values.push_back(T(std::move(bytes)));
        break;
    }
    default:
        return std::nullopt;
    }
    return call.Done();
}

// Folders and what they hold.
std::optional<Reply> FolderRequest(Call& call, Op op) {
    switch (op) {
    case Op::kRootFolder:
        if (!call.Fits("")) return call.Bad();
        // RootFolder returns the id itself rather than a status, so this case has no failure to
        // report.
        call.reply.values.push_back(I(call.store.RootFolder()));
        break;
    case Op::kUserFolder: {
        if (!call.Fits("t")) return call.Bad();
        int64_t folder = 0;
        call.status = call.store.UserFolder(call.Text(0), &folder);
        if (call.status == Status::kOk) call.reply.values.push_back(I(folder));
        break;
    }
    case Op::kCreateFolder: {
        if (!call.Fits("it")) return call.Bad();
        int64_t folder = 0;
        call.status = call.store.CreateFolder(call.Num(0), call.Text(1), &folder);
        if (call.status == Status::kOk) call.reply.values.push_back(I(folder));
        break;
    }
    case Op::kAddOtherEntry:
        if (!call.Fits("it")) return call.Bad();
        call.status = call.store.AddOtherEntry(call.Num(0), call.Text(1));
        break;
    case Op::kFolderName: {
        if (!call.Fits("i")) return call.Bad();
        std::string folderName;
        call.status = call.store.FolderName(call.Num(0), &folderName);
        if (call.status == Status::kOk) call.reply.values.push_back(T(std::move(folderName)));
        break;
    }
    case Op::kFolderContents: {
        if (!call.Fits("i")) return call.Bad();
        std::vector<FolderEntry> entries;
        call.status = call.store.FolderContents(call.Num(0), &entries);
        for (FolderEntry& entry : entries) {
            // Three values an entry, with the kind sent as its number: renumbering the kinds would
            // change what clients read.
            call.reply.values.push_back(I(static_cast<int64_t>(entry.kind)));
            call.reply.values.push_back(I(entry.id));
            call.reply.values.push_back(T(std::move(entry.name)));
        }
        break;
    }
    case Op::kSetDefaultFolder:
        if (!call.Fits("i")) return call.Bad();
        call.status = call.store.SetDefaultFolder(call.Num(0));
        break;
    case Op::kDefaultFolder: {
        if (!call.Fits("")) return call.Bad();
        int64_t folder = 0;
        call.status = call.store.DefaultFolder(&folder);
        if (call.status == Status::kOk) call.reply.values.push_back(I(folder));
        break;
    }
    default:
        return std::nullopt;
    }
    return call.Done();
}

// The session's settings, its check-ins and the site's functions.
std::optional<Reply> SessionRequest(Call& call, Op op) {
    switch (op) {
    case Op::kSetAutoLock:
        if (!call.Fits("i")) return call.Bad();
        // Any non-zero integer turns the setting on, while kAutoLock below answers with exactly 1
        // or 0.
        call.status = call.store.SetAutoLock(call.Num(0) != 0);
        break;
    case Op::kAutoLock: {
        if (!call.Fits("")) return call.Bad();
        bool on = false;
        call.status = call.store.AutoLock(&on);
        if (call.status == Status::kOk) call.reply.values.push_back(I(on ? 1 : 0));
        break;
    }
    case Op::kRecordCheckIn:
        if (!call.Fits("tttt")) return call.Bad();
        call.status = call.store.RecordCheckIn({call.Text(0), call.Text(1), call.Text(2), call.Text(3)});
        break;
    case Op::kCheckIns: {
        if (!call.Fits("")) return call.Bad();
        std::vector<CheckIn> checkIns;
        call.status = call.store.CheckIns(&checkIns);
        // Four texts a check-in, flattened in this order, so three check-ins give twelve values.
        // Moving them out is fine because the list is local and dropped after the loop.
        for (CheckIn& c : checkIns)
            for (std::string* field : {&c.number, &c.revision, &c.user, &c.comment})
                call.reply.values.push_back(T(std::move(*field)));
        break;
    }
    case Op::kInvokeSiteFunction: {
        int32_t function = 0;
        // The shape is tested first so that Num(0) exists; a function number beyond 32 bits is
        // then refused before the store is asked to invoke it.
        if (!call.Fits("it") || !Int32(call.Num(0), &function)) return call.Bad();
        int32_t output = 0;
        call.status = call.store.InvokeSiteFunction(function, call.Text(1), &output);
        if (call.status == Status::kOk) call.reply.values.push_back(I(output));
        break;
    }
    case Op::kInvocations: {
        if (!call.Fits("")) return call.Bad();
        std::vector<Invocation> calls;
        call.status = call.store.Invocations(&calls);
        // Four values an invocation, mixing integers and a text, so a client must read them in
        // this order.
        for (Invocation& invocation : calls) {
            call.reply.values.push_back(I(invocation.function));
            call.reply.values.push_back(T(std::move(invocation.input)));
            call.reply.values.push_back(I(invocation.output));
            call.reply.values.push_back(I(invocation.known ? 1 : 0));
        }
        break;
    }
    default:
        return std::nullopt;
    }
    return call.Done();
}

} // namespace

Reply Serve(Store& store, const Request& request) {
    Call c(store, request);
    // The cast is defined for every 16-bit number because Op has a fixed underlying type. A number
    // without an enumerator, such as 99, matches no case and ends at the last line.
    const Op op = static_cast<Op>(request.op);
    // Answered without calling the store: success with no values, or Bad if the request carries
    // any.
    if (op == Op::kPing) return c.Fits("") ? c.Done() : c.Bad();
    // The first handler to return a reply ends the search. Their cases do not overlap, so the
    // order does not affect the answer. A new operation needs a case in one of them, or it is
    // answered as Bad.
    for (auto serve : {ItemRequest, DatasetRequest, FolderRequest, SessionRequest})
        if (std::optional<Reply> reply = serve(c, op)) return std::move(*reply);
    return c.Bad();
}

} // namespace nxopen::pdm
