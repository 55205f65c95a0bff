// The recording mode of the core module's services.
#pragma once

#include <cstddef>
#include <string>

namespace platform::catalog::core {

bool Recording();
void StartRecording();
void StopRecording();
// service names the service ("string", "variant", "array", "binary", "stream").
void AddRecord(const char* service, int operation, std::string arguments);
size_t RecordCount();
int RecordOperation(size_t index);
const char* RecordArguments(size_t index);
const char* RecordService(size_t index);

}  // namespace platform::catalog::core
