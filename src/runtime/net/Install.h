#pragma once
class Runtime;

// The network reachability service and the script step `network on|off`. Runs on the fixed clock
// (headless, scripted, screenshots) see a network that is up, so they do not depend on the
// machine; a live run asks the system. --offline reports no network in every run.
void InstallNetwork(Runtime& runtime);
