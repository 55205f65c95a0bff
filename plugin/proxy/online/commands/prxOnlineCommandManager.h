// The command manager of the online scripting root: the commands of every manager, then the
// online layer's own, registered with the script registry when it is made.
#pragma once

#include "plugin/proxy/core/commands/prxCommand.h"

namespace TviaCadProxies::RIVU {

class OnlineCommandManager : public CommandManager {
public:
    OnlineCommandManager();

    // The process-wide online manager: made on first use, answered while it lives, released by
    // Teardown.
    static ProxyPtrT<cadCommandManagerC> InitInstance();
    static ProxyPtrT<cadCommandManagerC> Instance();
    static void Teardown();
};

} // namespace TviaCadProxies::RIVU
