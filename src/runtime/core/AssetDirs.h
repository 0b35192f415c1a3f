#pragma once
// Where the game's files are. An installed game keeps them in <prefix>/share/nightward beside
// <prefix>/bin/nightward; a build runs from the source tree's assets and the build's generated ones.
#include <string>

// The hand-made assets: scenes/, prefabs/, clips/, models/.
std::string SourceAssetsDir();
// The generated assets: sounds/.
std::string GeneratedAssetsDir();
// The share folder that an executable at exe would use when installed; "" when it is not installed.
std::string InstalledAssetsDirFor(const std::string& exe);
