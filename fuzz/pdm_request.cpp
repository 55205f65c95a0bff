// The data-management server's requests are outside input: any bytes must be read or refused
// without harm, and what is read must encode back to the same bytes.
#include "platform/nxopen/pdm/protocol.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nxopen::pdm::Request request;
    std::string error;
    if (!nxopen::pdm::ReadRequest({data, size}, &request, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    const std::string again = nxopen::pdm::EncodeRequest(request);
    if (again.size() != size + 4 || (size && std::memcmp(again.data() + 4, data, size) != 0)) std::abort();
    return 0;
}
