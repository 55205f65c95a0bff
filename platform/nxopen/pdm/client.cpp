/*
 * Carries each store operation to the server as one request over a Unix stream socket and blocks
 * until its reply arrives. The public methods pack their arguments into positional values and
 * mostly go through Ask, which uses Call for the exchange, then turns the reply's status into a
 * Status and checks the types of its values. That check is what lets the methods index the reply
 * directly. Results are written to the caller's variables only on success, so a failed call leaves
 * them as they were. The calls share one socket and one error text without a lock, so a client
 * must serve one call at a time.
 */
#include "platform/nxopen/pdm/client.h"

#include "platform/base/little_endian.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nxopen::pdm {

namespace {

Value T(std::string text) {
    return Value::Text(std::move(text));
}
Value I(int64_t number) {
    return Value::Int(number);
}

// Compares the values with a shape string: 't' demands text, any other letter an integer. Without
// repeat the counts must be equal, so an empty shape demands an empty reply. With repeat the count
// must be a multiple of the shape's length: for "tttii", 10 values pass as two records, 7 fail,
// and 0 pass as an empty list.
bool Shaped(const std::vector<Value>& values, std::string_view shape, bool repeat) {
    // An empty shape is refused first when repeating, since the remainder would otherwise divide
    // by zero.
    if (repeat ? (shape.empty() || values.size() % shape.size() != 0) : values.size() != shape.size())
        return false;
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i].isText != (shape[i % shape.size()] == 't')) return false;
    return true;
}

// Reads five values from i without checking bounds, so the reply must already have passed Ask with
// the shape "tttii". The fourth value becomes a flag and the fifth is narrowed to 32 bits.
DatasetInfo DatasetAt(const std::vector<Value>& v, size_t i) {
    return {v[i].text, v[i + 1].text, v[i + 2].text, v[i + 3].number != 0,
            static_cast<int32_t>(v[i + 4].number)};
}

} // namespace

Status Client::Connect(const std::string& socketPath, std::unique_ptr<Client>* client, std::string* error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The comparison is >= because the terminating zero needs a byte too: with the 108 bytes
    // sun_path has on Linux, the longest path accepted is 107.
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) {
        *error = "the socket path is empty or too long";
        return Status::kNoServer;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // SOCK_CLOEXEC keeps the descriptor from being inherited by a program this process executes.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        *error = socketPath + ": " + std::strerror(errno);
        // Closed only after the message is built, because close may overwrite errno. The
        // descriptor is negative when socket itself failed.
        if (fd >= 0) ::close(fd);
        return Status::kNoServer;
    }
    // The constructor is private, so make_unique cannot reach it. Once fd_ is set, the destructor
    // is responsible for closing the socket.
    std::unique_ptr<Client> made(new Client());
    made->fd_ = fd;
    *client = std::move(made);
    return Status::kOk;
}

Client::~Client() {
    if (fd_ >= 0) ::close(fd_);
}

// Sends the encoded request, then reads a four-byte length and that many bytes of payload. Here
// kOk means only that a well-formed reply arrived; the server's own verdict is in reply->status.
// Failures of the exchange close the socket and nothing reconnects, so later calls answer "not
// connected" until a new client is made.
Status Client::Call(const Request& request, Reply* reply) {
    // Reads errno before close can change it, and adds the system's text only when errno is not
    // zero. Callers whose failure is not a system error therefore clear errno first.
    const auto lost = [&](const char* what) {
        error_ = std::string(what) + (errno ? std::string(": ") + std::strerror(errno) : std::string());
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        return Status::kNoServer;
    };
    if (fd_ < 0) return (error_ = "not connected", Status::kNoServer);
    const std::string bytes = EncodeRequest(request);
    size_t sent = 0;
    // A server that refuses the connection says why before it closes it: that reply is read even
    // when the request could not be sent.
    bool refused = false;
    int sendError = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a closed peer show up as EPIPE instead of a SIGPIPE that could end
        // the process. The call may take only part of the bytes, hence the loop over the
        // remainder.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) {
            refused = true;
            // Saved because errno is cleared before the reply is read, and recv may set it again.
            sendError = errno;
            break;
        }
        if (n <= 0) return lost("sending a request");
        sent += static_cast<size_t>(n);
    }
    // A stream may deliver a message in pieces, so this loops until size bytes are in. It returns
    // false on an error and also when the peer closes early, in which case recv returns 0 and sets
    // no errno.
    const auto receive = [&](void* out, size_t size) {
        size_t got = 0;
        while (got < size) {
            const ssize_t n = ::recv(fd_, static_cast<char*>(out) + got, size - got, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            got += static_cast<size_t>(n);
        }
        return true;
    };
    // Without this, a plain close by the server would be reported with the text of some earlier,
    // unrelated error.
    errno = 0;
    uint8_t header[4];
    if (!receive(header, 4)) {
        // With no reply waiting, the failed send is the real cause, so its error is restored and
        // reported.
        if (refused) errno = sendError;
        return lost(refused ? "sending a request" : "reading a reply");
    }
    const uint32_t length = platform::base::LoadU32(header);
    // The length comes from the other side, so it is bounded before it sizes the buffer. The
    // connection is given up because the unread payload would otherwise be taken for the next
    // reply's header.
    if (length > kMaxFrame) return lost("a reply longer than a message may be");
    std::string payload(length, '\0');
    if (!receive(payload.data(), length)) return lost("reading a reply");
    std::string why;
    if (!ReadReply(platform::base::ByteView(reinterpret_cast<const uint8_t*>(payload.data()), length), reply,
                   &why)) {
        // A malformed payload is not a system error, so no errno text should follow the reason.
        errno = 0;
        return lost(("a malformed reply: " + why).c_str());
    }
    return Status::kOk;
}

// A reply passes three gates in turn: the status must be a known number, it must be kOk, and the
// values must fit the shape. The first and last failures answer kBadRequest and leave the socket
// open, since the message itself was read completely.
Status Client::Ask(Op op, std::vector<Value> values, const char* shape, bool repeat, Reply* reply) {
    Request request{static_cast<uint16_t>(op), std::move(values)};
    if (const Status status = Call(request, reply); status != Status::kOk) return status;
    const Status status = static_cast<Status>(reply->status);
    // Tests the raw number, because casting an unknown one to Status does not make it a valid
    // enumerator. This relies on kNoServer being the highest value.
    if (reply->status < 0 || reply->status > static_cast<int32_t>(Status::kNoServer)) {
        error_ = "an unknown status " + std::to_string(reply->status);
        return Status::kBadRequest;
    }
    if (status != Status::kOk) {
        // A failed reply may carry its explanation as its first value; when it is absent or not
        // text, the status's general text is used.
        error_ =
            !reply->values.empty() && reply->values[0].isText ? reply->values[0].text : StatusText(status);
        return status;
    }
    if (!Shaped(reply->values, shape, repeat)) {
        error_ = "a reply that does not fit the operation";
        return Status::kBadRequest;
    }
    return Status::kOk;
}

Status Client::Ping() {
    Reply r;
    return Ask(Op::kPing, {}, "", false, &r);
}

// The nine values carry no names, so their order and types are the contract with the server. The
// flag travels as 1 or 0.
Status Client::CreateItem(const NewItem& item) {
    Reply r;
    return Ask(Op::kCreateItem,
               {T(item.number), T(item.type), T(item.revision), T(item.name), T(item.description),
                I(item.folder), I(item.withMaster ? 1 : 0), T(item.masterFile), I(item.masterAttributes)},
               "", false, &r);
}

// Uses Call directly, because the reply is two texts and an integer followed by any number of text
// pairs, which one shape string cannot describe. The status handling of Ask is therefore repeated,
// except that a failure without text leaves the error empty.
Status Client::FindItem(const std::string& number, ItemInfo* item) {
    Reply r;
    Request request{static_cast<uint16_t>(Op::kFindItem), {T(number)}};
    if (const Status status = Call(request, &r); status != Status::kOk) return status;
    if (r.status != 0) {
        error_ = !r.values.empty() && r.values[0].isText ? r.values[0].text : "";
        return r.status > 0 && r.status <= static_cast<int32_t>(Status::kNoServer)
                   ? static_cast<Status>(r.status)
                   : Status::kBadRequest;
    }
    const auto& v = r.values;
    // The size test comes first, so that the indexing and begin() + 3 are valid. Seven values
    // leave four, which makes two attributes; six leave three and are refused.
    if (v.size() < 3 || !v[0].isText || !v[1].isText || v[2].isText ||
        !Shaped(std::vector<Value>(v.begin() + 3, v.end()), "tt", true)) {
        error_ = "a reply that does not fit the operation";
        return Status::kBadRequest;
    }
    ItemInfo out;
    out.number = v[0].text;
    out.type = v[1].text;
    out.folder = v[2].number;
    // Titles and values alternate from index 3; a title that occurs twice keeps its later value.
    for (size_t i = 3; i < v.size(); i += 2)
        out.attributes[v[i].text] = v[i + 1].text;
    *item = std::move(out);
    return Status::kOk;
}

// Sets only the number and type of each item; FindItem also gives the folder and attributes.
Status Client::ListItems(std::vector<ItemInfo>* items) {
    Reply r;
    if (const Status status = Ask(Op::kListItems, {}, "tt", true, &r); status != Status::kOk) return status;
    items->clear();
    for (size_t i = 0; i < r.values.size(); i += 2) {
        ItemInfo item;
        item.number = r.values[i].text;
        item.type = r.values[i + 1].text;
        items->push_back(std::move(item));
    }
    return Status::kOk;
}

Status Client::SetAttribute(const std::string& number, const std::string& title, const std::string& value) {
    Reply r;
    return Ask(Op::kSetAttribute, {T(number), T(title), T(value)}, "", false, &r);
}

Status Client::AddRevision(const std::string& number, const std::string& revision) {
    Reply r;
    return Ask(Op::kAddRevision, {T(number), T(revision)}, "", false, &r);
}

Status Client::Revisions(const std::string& number, std::vector<std::string>* revisions) {
    Reply r;
    if (const Status status = Ask(Op::kRevisions, {T(number)}, "t", true, &r); status != Status::kOk)
        return status;
    revisions->clear();
    for (Value& v : r.values)
        revisions->push_back(std::move(v.text));
    return Status::kOk;
}

// Sends the attribute count but not the flag that DatasetAt reads back from the fourth value of a
// dataset.
Status Client::AddDataset(const std::string& number, const std::string& revision,
                          const DatasetInfo& dataset) {
    Reply r;
    return Ask(Op::kAddDataset,
               {T(number), T(revision), T(dataset.type), T(dataset.name), T(dataset.file),
                I(dataset.attributeCount)},
               "", false, &r);
}

Status Client::Datasets(const std::string& number, const std::string& revision,
                        std::vector<DatasetInfo>* datasets) {
    Reply r;
    if (const Status status = Ask(Op::kDatasets, {T(number), T(revision)}, "tttii", true, &r);
        status != Status::kOk)
        return status;
    datasets->clear();
    // The step must equal the length of the shape given above: ten values give datasets starting
    // at 0 and 5.
    for (size_t i = 0; i < r.values.size(); i += 5)
        datasets->push_back(DatasetAt(r.values, i));
    return Status::kOk;
}

// Without repeat exactly five values are accepted, so an empty reply with kOk is refused and never
// read as a dataset.
Status Client::FindDataset(const std::string& encodedName, DatasetInfo* dataset) {
    Reply r;
    if (const Status status = Ask(Op::kFindDataset, {T(encodedName)}, "tttii", false, &r);
        status != Status::kOk)
        return status;
    *dataset = DatasetAt(r.values, 0);
    return Status::kOk;
}

// The whole content goes out in one request. A std::string holds its length, so zero bytes in the
// content do not cut it short here.
Status Client::StoreBytes(const std::string& encodedName, const std::string& bytes, int32_t attributeCount) {
    Reply r;
    return Ask(Op::kStoreFile, {T(encodedName), T(bytes), I(attributeCount)}, "", false, &r);
}

// The content arrives in a single reply, so together with its encoding it must fit in kMaxFrame; a
// longer one makes Call close the connection.
Status Client::FetchBytes(const std::string& encodedName, std::string* bytes) {
    Reply r;
    if (const Status status = Ask(Op::kFetchFile, {T(encodedName)}, "t", false, &r); status != Status::kOk)
        return status;
    *bytes = std::move(r.values[0].text);
    return Status::kOk;
}

Status Client::RootFolder(int64_t* folder) {
    Reply r;
    if (const Status status = Ask(Op::kRootFolder, {}, "i", false, &r); status != Status::kOk) return status;
    *folder = r.values[0].number;
    return Status::kOk;
}

Status Client::UserFolder(const std::string& user, int64_t* folder) {
    Reply r;
    if (const Status status = Ask(Op::kUserFolder, {T(user)}, "i", false, &r); status != Status::kOk)
        return status;
    *folder = r.values[0].number;
    return Status::kOk;
}

Status Client::CreateFolder(int64_t parent, const std::string& name, int64_t* folder) {
    Reply r;
    if (const Status status = Ask(Op::kCreateFolder, {I(parent), T(name)}, "i", false, &r);
        status != Status::kOk)
        return status;
    *folder = r.values[0].number;
    return Status::kOk;
}

Status Client::AddOtherEntry(int64_t folder, const std::string& name) {
    Reply r;
    return Ask(Op::kAddOtherEntry, {I(folder), T(name)}, "", false, &r);
}

Status Client::FolderName(int64_t folder, std::string* name) {
    Reply r;
    if (const Status status = Ask(Op::kFolderName, {I(folder)}, "t", false, &r); status != Status::kOk)
        return status;
    *name = std::move(r.values[0].text);
    return Status::kOk;
}

// Three values make an entry: kind, number, text. Six values thus give two entries, and none gives
// an empty list with kOk.
Status Client::FolderContents(int64_t folder, std::vector<FolderEntry>* entries) {
    Reply r;
    if (const Status status = Ask(Op::kFolderContents, {I(folder)}, "iit", true, &r); status != Status::kOk)
        return status;
    entries->clear();
    for (size_t i = 0; i < r.values.size(); i += 3)
        entries->push_back(
            {static_cast<EntryKind>(r.values[i].number), r.values[i + 1].number, r.values[i + 2].text});
    return Status::kOk;
}

Status Client::SetDefaultFolder(int64_t folder) {
    Reply r;
    return Ask(Op::kSetDefaultFolder, {I(folder)}, "", false, &r);
}

Status Client::DefaultFolder(int64_t* folder) {
    Reply r;
    if (const Status status = Ask(Op::kDefaultFolder, {}, "i", false, &r); status != Status::kOk)
        return status;
    *folder = r.values[0].number;
    return Status::kOk;
}

Status Client::AssignNumber(const std::string& type, std::string* number) {
    Reply r;
    if (const Status status = Ask(Op::kAssignNumber, {T(type)}, "t", false, &r); status != Status::kOk)
        return status;
    *number = std::move(r.values[0].text);
    return Status::kOk;
}

Status Client::AssignRevision(const std::string& type, const std::string& number, std::string* revision) {
    Reply r;
    if (const Status status = Ask(Op::kAssignRevision, {T(type), T(number)}, "t", false, &r);
        status != Status::kOk)
        return status;
    *revision = std::move(r.values[0].text);
    return Status::kOk;
}

Status Client::SetAutoLock(bool on) {
    Reply r;
    return Ask(Op::kSetAutoLock, {I(on ? 1 : 0)}, "", false, &r);
}

// Any number other than zero reads as on, though SetAutoLock sends only 1 or 0.
Status Client::AutoLock(bool* on) {
    Reply r;
    if (const Status status = Ask(Op::kAutoLock, {}, "i", false, &r); status != Status::kOk) return status;
    *on = r.values[0].number != 0;
    return Status::kOk;
}

Status Client::AssignProject(const std::string& number, const std::string& project) {
    Reply r;
    return Ask(Op::kAssignProject, {T(number), T(project)}, "", false, &r);
}

Status Client::Projects(const std::string& number, std::vector<std::string>* projects) {
    Reply r;
    if (const Status status = Ask(Op::kProjects, {T(number)}, "t", true, &r); status != Status::kOk)
        return status;
    projects->clear();
    for (Value& v : r.values)
        projects->push_back(std::move(v.text));
    return Status::kOk;
}

Status Client::RecordCheckIn(const CheckIn& c) {
    Reply r;
    return Ask(Op::kRecordCheckIn, {T(c.number), T(c.revision), T(c.user), T(c.comment)}, "", false, &r);
}

// Each record is four texts in the order RecordCheckIn sends them: number, revision, user,
// comment.
Status Client::CheckIns(std::vector<CheckIn>* checkIns) {
    Reply r;
    if (const Status status = Ask(Op::kCheckIns, {}, "tttt", true, &r); status != Status::kOk) return status;
    checkIns->clear();
    for (size_t i = 0; i < r.values.size(); i += 4)
        checkIns->push_back(
            {r.values[i].text, r.values[i + 1].text, r.values[i + 2].text, r.values[i + 3].text});
    return Status::kOk;
}

// The status tells whether the request succeeded, while the function's own number comes back in
// output, narrowed to 32 bits.
Status Client::InvokeSiteFunction(int32_t function, const std::string& input, int32_t* output) {
    Reply r;
    if (const Status status = Ask(Op::kInvokeSiteFunction, {I(function), T(input)}, "i", false, &r);
        status != Status::kOk)
        return status;
    *output = static_cast<int32_t>(r.values[0].number);
    return Status::kOk;
}

// The text sits second among integers, so the order in "itii" must match the indexes below: 0 and
// 2 are narrowed to 32 bits, 1 is text, and 3 becomes a flag.
Status Client::Invocations(std::vector<Invocation>* invocations) {
    Reply r;
    if (const Status status = Ask(Op::kInvocations, {}, "itii", true, &r); status != Status::kOk)
        return status;
    invocations->clear();
    for (size_t i = 0; i < r.values.size(); i += 4)
        invocations->push_back({static_cast<int32_t>(r.values[i].number), r.values[i + 1].text,
                                static_cast<int32_t>(r.values[i + 2].number), r.values[i + 3].number != 0});
    return Status::kOk;
}

} // namespace nxopen::pdm
