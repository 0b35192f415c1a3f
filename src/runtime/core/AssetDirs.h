#pragma once
// Where the program finds its assets, judged from where the program itself is: an installed
// PREFIX/bin/nightward reads PREFIX/share/nightward/assets (hand-made and generated together);
// a program in the build tree reads its source tree's assets and the build's generated ones.
#include <string>

// The hand-made assets: scenes, prefabs, models, clips.
const std::string& SourceAssetsDir();
// The assets the build makes: the sounds.
const std::string& GeneratedAssetsDir();

// The installed assets folder for a program at exe, empty when exe is not installed.
std::string InstalledAssetsDir(const std::string& exe);
