// The profile section "DB" of the application's ini file, where the manager keeps its list of
// databases and the cache its write targets and the state of its texture table. Without an
// application nothing is read (the defaults answer) and nothing is written.
#pragma once

#include "platform/mfc/winapp.h"

#include <string>

namespace persistence::db::profile {

inline CString String(const std::string& key) {
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString("DB", key.c_str(), "") : CString();
}
inline int Int(const std::string& key, int fallback) {
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt("DB", key.c_str(), fallback)) : fallback;
}
// A null value deletes the key.
inline void Write(const std::string& key, const char* value) {
    if (CWinApp* app = AfxGetApp()) app->WriteProfileString("DB", key.c_str(), value);
}
inline void WriteInt(const std::string& key, int value) {
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("DB", key.c_str(), value);
}

} // namespace persistence::db::profile
