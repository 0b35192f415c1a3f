/*
 * Chooses between installed and build-tree asset folders: the share folder found from the running
 * executable's path wins when there is one, else the path compiled in through a macro.
 */
#include "runtime/core/AssetDirs.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// Found once: the executable does not move while it runs.
const std::string& Installed() {
    static const std::string dir = [] {
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        return ec ? std::string() : InstalledAssetsDirFor(exe.string());
    }();
    return dir;
}
}  // namespace

std::string InstalledAssetsDirFor(const std::string& exe) {
    std::error_code ec;
    // Two parents above <prefix>/bin/nightward is <prefix>. The share folder counts only if it
    // holds scenes/, and a failed check reads as not installed instead of throwing.
    const fs::path share = fs::path(exe).parent_path().parent_path() / "share" / "nightward";
    return fs::is_directory(share / "scenes", ec) ? share.string() : std::string();
}

std::string SourceAssetsDir() { return Installed().empty() ? std::string(NW_SOURCE_ASSETS) : Installed(); }

std::string GeneratedAssetsDir() { return Installed().empty() ? std::string(NW_GENERATED_ASSETS) : Installed(); }
