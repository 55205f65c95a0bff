// Private messages of the control window that the services post.
#pragma once

#include "platform/base/windows_types.h"

namespace player {

constexpr UINT kMsgRestartDownload = 1099; // lParam: the CAsyncDownload to start again
constexpr UINT kMsgThumbnailRead = 1100;

} // namespace player
