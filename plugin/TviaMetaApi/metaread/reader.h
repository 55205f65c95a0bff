// The meta-tree reader: walks the top-level nodes of a document and hands each node's content to the
// command registered for its keyword. The NX builders derive their readers from metaReaderC and
// register one command per keyword of their vocabulary.
#pragma once

#include "platform/catalog/metatree/meta_tree_api.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaMetaApi/common/pagemem.h"

#include <cstdint>
#include <stdexcept>

// The reader's messages, word for word.
inline constexpr char kReaderEmptyRoot[] = "Run to empty Node";
inline constexpr char kReaderNullNode[] = "Exe to a NULL node";
inline constexpr char kReaderNotNameToken[] = "non name token";
inline constexpr char kReaderUnknownCommand[] = "unknown commando:";
// The source its trace records name.
inline constexpr char kReaderTraceSource[] = "..\\..\\libs\\TviaMetaApi\\metaread\\reader";

// The exception of the meta layer; what() is the UTF-8 form of its message.
class metaApiErrorC : public std::runtime_error {
public:
    explicit metaApiErrorC(const mzComStringC& message);
    const char* what() const noexcept override;

private:
    bool empty_;
};

class metaReaderC;

// A command: its keyword (set by the derived command's constructor) and what it does with the
// content (the first child) of a node of that keyword.
class metaComC {
public:
    metaComC() = default;
    explicit metaComC(const mzComStringC& keyword) : keyword(keyword) {}
    virtual ~metaComC() = default;
    virtual void execute(metaReaderC& reader, metaTreePtrT node, void* data) = 0;

    mzComStringC keyword;
};

class metaReaderC {
public:
    // The default reader owns its commands and deletes them.
    metaReaderC() : metaReaderC(1) {}
    explicit metaReaderC(int32_t ownsCommands);
    virtual ~metaReaderC();
    metaReaderC(const metaReaderC&) = delete;
    metaReaderC& operator=(const metaReaderC&) = delete;

    // No test for doubles: the command registered first for a keyword wins.
    void addCommand(metaComC* command);
    metaComC* findCommand(const mzComStringC& keyword) const;
    metaComC* commandAt(int32_t i) const;
    int32_t commandCount() const { return static_cast<int32_t>(commands_.count()); }

    // exeNode for the root and each node after it.
    virtual void execute(metaTreePtrT root, void* data);
    // The command of the node's keyword gets the node's content; without one the node is skipped, or
    // with forceClass refused.
    virtual void exeNode(metaTreePtrT node, void* data, int32_t forceClass);
    // Called when the location of a dispatched node differs from the last one; does nothing here.
    virtual void onLocation(uint32_t location);

    void* context = nullptr;

protected:
    uint32_t lastLocation_ = 0;

private:
    pageMemC<metaComC*> commands_;
    int32_t ownsCommands_;
};
