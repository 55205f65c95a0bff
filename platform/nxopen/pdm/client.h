// The server's client: the store's calls, made over the socket. Each call is one request; a
// write that returns kOk is durable on the server.
#pragma once

#include "platform/nxopen/pdm/protocol.h"
#include "platform/nxopen/pdm/store.h"

#include <memory>
#include <string>
#include <vector>

namespace nxopen::pdm {

class Client {
public:
    static Status Connect(const std::string& socketPath, std::unique_ptr<Client>* client, std::string* error);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // The server's text for the last call that failed.
    const std::string& LastError() const { return error_; }

    // One round trip; kNoServer when the connection failed (the client is then closed).
    Status Call(const Request& request, Reply* reply);

    Status Ping();
    Status CreateItem(const NewItem& item);
    Status FindItem(const std::string& number, ItemInfo* item);
    Status ListItems(std::vector<ItemInfo>* items); // numbers and types
    Status SetAttribute(const std::string& number, const std::string& title, const std::string& value);
    Status AddRevision(const std::string& number, const std::string& revision);
    Status Revisions(const std::string& number, std::vector<std::string>* revisions);
    Status AddDataset(const std::string& number, const std::string& revision, const DatasetInfo& dataset);
    Status Datasets(const std::string& number, const std::string& revision,
                    std::vector<DatasetInfo>* datasets);
    Status FindDataset(const std::string& encodedName, DatasetInfo* dataset);
    Status StoreBytes(const std::string& encodedName, const std::string& bytes, int32_t attributeCount);
    Status FetchBytes(const std::string& encodedName, std::string* bytes);
    Status RootFolder(int64_t* folder);
    Status UserFolder(const std::string& user, int64_t* folder);
    Status CreateFolder(int64_t parent, const std::string& name, int64_t* folder);
    Status AddOtherEntry(int64_t folder, const std::string& name);
    Status FolderName(int64_t folder, std::string* name);
    Status FolderContents(int64_t folder, std::vector<FolderEntry>* entries);
    Status SetDefaultFolder(int64_t folder);
    Status DefaultFolder(int64_t* folder);
    Status AssignNumber(const std::string& type, std::string* number);
    Status AssignRevision(const std::string& type, const std::string& number, std::string* revision);
    Status SetAutoLock(bool on);
    Status AutoLock(bool* on);
    Status AssignProject(const std::string& number, const std::string& project);
    Status Projects(const std::string& number, std::vector<std::string>* projects);
    Status RecordCheckIn(const CheckIn& checkIn);
    Status CheckIns(std::vector<CheckIn>* checkIns);
    Status InvokeSiteFunction(int32_t function, const std::string& input, int32_t* output);
    Status Invocations(std::vector<Invocation>* invocations);

private:
    Client() = default;
    // Call, then checks the reply's values against the shape ('t' text, 'i' integer, repeated as
    // a whole when repeat is set).
    Status Ask(Op op, std::vector<Value> values, const char* shape, bool repeat, Reply* reply);

    int fd_ = -1;
    std::string error_;
};

} // namespace nxopen::pdm
