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

// Records one operation without arguments when it ends, if recording was on when it began.
class RecordedOperation {
public:
    RecordedOperation(const char* service, int operation)
        : service_(service), operation_(operation), on_(Recording()) {}
    ~RecordedOperation() {
        if (on_) AddRecord(service_, operation_, std::string());
    }
    RecordedOperation(const RecordedOperation&) = delete;
    RecordedOperation& operator=(const RecordedOperation&) = delete;

private:
    const char* service_;
    int operation_;
    bool on_;
};

} // namespace platform::catalog::core
