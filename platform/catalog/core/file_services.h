// The core module's resolver, path, file, text-stream and environment services, over the host's
// files through the platform's path layer.
#pragma once

#include "platform/catalog/api/file_services.h"

namespace platform::catalog::core {

mzIResolverService* ResolverService();
mzIPathService2* PathService();
mzIFileService* FileService();
mzITextStreamService* TextStreamService();
mzIEnvService* EnvService();

} // namespace platform::catalog::core
