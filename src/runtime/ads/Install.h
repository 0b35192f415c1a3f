#pragma once
class Runtime;

// The local advertising service, its panel component "InterstitialPanel" and the script steps
// `ads loaded true|false` and `expect-ad-shown N`.
void InstallAds(Runtime& runtime);
