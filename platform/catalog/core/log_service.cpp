/*
 * Keeps the log in memory: a channel asks for its level, writes records and is closed, and the
 * free functions set the levels and read back what arrived. Both write forms turn their input into
 * one text and pass it to Add, which journals it and stores a record. Levels, records and close
 * counts share one state behind one mutex. Channels are told apart by logger name alone, and a
 * channel without a name counts as the empty name.
 */
#include "platform/catalog/core/log_service.h"

#include "platform/catalog/api/handle_cells.h"
#include "platform/catalog/api/object.h"
#include "platform/catalog/core/journal.h"
#include "platform/catalog/core/string_service.h"
#include "platform/win32/text.h"

#include <deque>
#include <map>
#include <mutex>

namespace platform::catalog::core {

namespace {

struct LogState {
    std::mutex mutex;
    std::map<std::string, int32_t> levels;
    int32_t defaultLevel = kTraceLevelSilent;
    // A deque, because appending to it leaves existing elements in place, so a pointer from
    // LogRecordAt survives later writes.
    std::deque<LogRecord> records;
    std::map<std::string, int> closes;
};

LogState& State() {
    static auto* state = new LogState;
    return *state;
}

class CoreLogService final : public StaticObject<mzILogService> {
public:
    mzStatus readLevel(traceChannelS* channel) override {
        if (!channel) return mzStatusFailed;
        auto& s = State();
        std::lock_guard lock(s.mutex);
        // The name must match exactly; a logger without a level of its own gets the default. The
        // level is copied into the channel, so a later SetLoggerLevel shows there only after the
        // next readLevel.
        auto it = s.levels.find(channel->loggerName ? channel->loggerName : "");
        channel->level.store(it == s.levels.end() ? s.defaultLevel : it->second);
        return mzStatusOk;
    }
    mzStatus writeValues(traceChannelS* channel, int32_t level, const char* file, const char* signature,
                         int32_t line, uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d) override {
        // The four values are written as unsigned decimals, for example "values 1,0,0,0".
        return Add(channel, level, file, signature, line,
                   "values " + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," +
                       std::to_string(d));
    }
    mzStatus write(traceChannelS* channel, int32_t level, const char* file, const char* signature,
                   int32_t line, const mzComStringC* message) override {
        const std::string text =
            message ? platform::win32::Utf16ToUtf8(TextUnits(mzHandleOf<mzStringHandle>(*message))) : "";
        return Add(channel, level, file, signature, line, text);
    }
    mzStatus reserved6() override { return mzStatusFailed; }
    mzStatus reserved7() override { return mzStatusFailed; }
    mzStatus reserved8() override { return mzStatusFailed; }
    mzStatus reserved9() override { return mzStatusFailed; }
    mzStatus reserved10() override { return mzStatusFailed; }
    mzStatus close(traceChannelS* channel) override {
        if (!channel) return mzStatusFailed;
        auto& s = State();
        std::lock_guard lock(s.mutex);
        // A first close creates the entry at 0 and then counts it. Levels and records are left
        // alone.
        ++s.closes[channel->loggerName ? channel->loggerName : ""];
        return mzStatusOk;
    }

private:
    // Stores the record whatever its level; nothing is filtered against the level set for the
    // logger.
    static mzStatus Add(traceChannelS* channel, int32_t level, const char* file, const char* signature,
                        int32_t line, std::string message) {
        if (!channel) return mzStatusFailed;
        const std::string logger = channel->loggerName ? channel->loggerName : "";
        // Must come before the message is moved into the record below. It also runs before the
        // state mutex is taken, so that mutex and the journal's own are not held together.
        Journal("log " + std::to_string(level) + " " + message);
        auto& s = State();
        std::lock_guard lock(s.mutex);
        s.records.push_back(
            {logger, level, file ? file : "", signature ? signature : "", line, std::move(message)});
        return mzStatusOk;
    }
};

} // namespace

mzILogService* LogService() {
    static auto* service = new CoreLogService;
    return service;
}

// A null logger sets the default, while an empty name sets the level of unnamed channels. Loggers
// with a level of their own keep it when the default changes.
void SetLoggerLevel(const char* logger, int32_t level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (logger)
        s.levels[logger] = level;
    else
        s.defaultLevel = level;
}

size_t LogRecordCount() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.records.size();
}

// Null when the index is past the end. The lock covers only the lookup; the pointer stays valid
// until ResetLog.
const LogRecord* LogRecordAt(size_t index) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return index < s.records.size() ? &s.records[index] : nullptr;
}

int LogCloseCount(const char* logger) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Null asks for unnamed channels here. Using find keeps a query from adding an entry.
    auto it = s.closes.find(logger ? logger : "");
    return it == s.closes.end() ? 0 : it->second;
}

// Ends the life of pointers from LogRecordAt. Lines already in the journal stay, and channels keep
// the level they last read.
void ResetLog() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.levels.clear();
    s.defaultLevel = kTraceLevelSilent;
    s.records.clear();
    s.closes.clear();
}

} // namespace platform::catalog::core
