// The core module's log service: a threshold per logger (set by tests through the control
// export; loggers without one get the default) and the records written, kept for inspection.
#pragma once

#include "platform/catalog/api/log_service.h"

#include <cstddef>
#include <string>

namespace platform::catalog::core {

mzILogService* LogService();

struct LogRecord {
    std::string logger;
    int32_t level;
    std::string file;
    std::string signature;
    int32_t line;
    std::string message; // UTF-8
};

// A null logger sets the default threshold.
void SetLoggerLevel(const char* logger, int32_t level);
size_t LogRecordCount();
const LogRecord* LogRecordAt(size_t index);
int LogCloseCount(const char* logger);
void ResetLog();

} // namespace platform::catalog::core
