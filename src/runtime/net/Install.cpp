/*
 * Hands the runtime a network service to own and registers a script step that overrides what the
 * service reports.
 */
#include "runtime/net/Install.h"

#include <memory>

#include "runtime/core/Runtime.h"
#include "runtime/net/HostNetwork.h"

void InstallNetwork(Runtime& runtime) {
    HostNetwork& network = runtime.Own(std::make_unique<HostNetwork>());
    runtime.MutableServices().network = &network;
    const RunOptions& o = runtime.options;
    // Offline is tested first, so it also wins in a headless or scripted run.
    if (o.offline) network.Force(false);
    else if (o.headless || !o.script.empty() || !o.screenshot.empty()) network.Force(true);

    runtime.steps.Add("network", "network on|off", [&network](ScriptContext&, const std::vector<std::string>& a) {
        if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) return std::string("usage: network on|off");
        network.Force(a[0] == "on");
        return std::string();
    });
}
