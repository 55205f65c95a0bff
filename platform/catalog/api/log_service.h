// The log service of the core module. A client keeps one channel record per group of its
// sources; the service fills in the channel's threshold for the channel's logger, and a record of
// level L is written when the threshold is at most L.
#pragma once

#include "platform/catalog/api/mz_unknown.h"

#include <atomic>

// The threshold before the service has been asked, and one that admits no record (such a channel
// is not closed at exit).
constexpr int32_t kTraceLevelUnread = -2;
constexpr int32_t kTraceLevelSilent = 100001;

struct traceChannelS {
    std::atomic<int32_t> level;
    const char* loggerName;
};
static_assert(sizeof(std::atomic<int32_t>) == sizeof(int32_t));

struct mzILogService : mzIUnknown {
    MZ_INTERFACE_ID(mzILogService)
    // Sets channel->level to the threshold of its logger.
    /* 3 */ virtual mzStatus readLevel(traceChannelS* channel) = 0;
    /* 4 */ virtual mzStatus writeValues(traceChannelS* channel, int32_t level, const char* file,
                                         const char* signature, int32_t line, uintptr_t value1,
                                         uintptr_t value2, uintptr_t value3, uintptr_t value4) = 0;
    /* 5 */ virtual mzStatus write(traceChannelS* channel, int32_t level, const char* file,
                                   const char* signature, int32_t line, const mzComStringC* message) = 0;
    /* 6 */ virtual mzStatus reserved6() = 0;
    /* 7 */ virtual mzStatus reserved7() = 0;
    /* 8 */ virtual mzStatus reserved8() = 0;
    /* 9 */ virtual mzStatus reserved9() = 0;
    /* 10 */ virtual mzStatus reserved10() = 0;
    /* 11 */ virtual mzStatus close(traceChannelS* channel) = 0;

protected:
    ~mzILogService() = default;
};
