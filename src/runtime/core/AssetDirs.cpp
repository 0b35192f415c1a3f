#include "runtime/core/AssetDirs.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct Dirs {
    std::string source, generated;
};

const Dirs& Found() {
    static const Dirs dirs = [] {
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            const std::string installed = InstalledAssetsDir(exe.string());
            if (!installed.empty()) return Dirs{installed, installed};
        }
        // The build tree: the generated assets sit beside the programs, the source tree is fixed.
        const fs::path beside = exe.parent_path() / "assets";
        const bool built = !ec && fs::is_directory(beside, ec);
        return Dirs{NW_SOURCE_ASSETS, built ? beside.string() : std::string(NW_GENERATED_ASSETS)};
    }();
    return dirs;
}

}  // namespace

std::string InstalledAssetsDir(const std::string& exe) {
    // An install is recognised by its share folder alone, so that a broken one fails loudly
    // instead of quietly reading some source tree.
    const fs::path share = fs::path(exe).parent_path().parent_path() / "share" / "nightward";
    std::error_code ec;
    if (fs::path(exe).parent_path().filename() != "bin" || !fs::is_directory(share, ec)) return {};
    return (share / "assets").string();
}

const std::string& SourceAssetsDir() { return Found().source; }
const std::string& GeneratedAssetsDir() { return Found().generated; }
