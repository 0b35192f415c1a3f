/*
 * Creates the local advert service, hands it to the runtime and publishes it as the ads service,
 * then registers the panel component and two script steps. Both steps work directly on that one
 * service.
 */
#include "runtime/ads/Install.h"

#include <memory>

#include "runtime/ads/LocalAds.h"
#include "runtime/core/Runtime.h"

void InstallAds(Runtime& runtime) {
    // The runtime owns the service; the steps below capture it by reference, so it has to live as
    // long as they can run.
    LocalAds& ads = runtime.Own(std::make_unique<LocalAds>(*runtime.engine));
    runtime.MutableServices().ads = &ads;
    runtime.registry.Add<InterstitialPanel>("InterstitialPanel");

    runtime.steps.Add("ads", "ads loaded true|false", [&ads](ScriptContext&, const std::vector<std::string>& a) {
        if (a.size() != 2 || a[0] != "loaded" || (a[1] != "true" && a[1] != "false"))
            return std::string("usage: ads loaded true|false");
        ads.SetScriptedFill(a[1] == "true");
        // An empty string means the step passed; other text is the reason it failed.
        return std::string();
    });
    runtime.steps.Add("expect-ad-shown", "expect-ad-shown N",
                      [&ads](ScriptContext&, const std::vector<std::string>& a) {
                          int n = 0;
                          if (a.size() != 1 || std::sscanf(a[0].c_str(), "%d", &n) != 1)
                              return std::string("usage: expect-ad-shown N");
                          if (ads.InterstitialsShown() == n) return std::string();
                          return "expected " + std::to_string(n) + " interstitials shown, found " +
                                 std::to_string(ads.InterstitialsShown());
                      });
}
