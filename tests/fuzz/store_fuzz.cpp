// The store's open-and-validate on any bytes as prefs.db: it opens as a sound store, or refuses
// naming the file and leaves the folder exactly as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "runtime/prefs/SqlitePrefs.h"

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        files[e.path().filename().string()] = s.str();
    }
    return files;
}

const fs::path& Folder() {
    static const fs::path dir = [] {
        const char* base = std::getenv("NW_FUZZ_SCRATCH");  // tools/fuzz.sh points it at memory
        fs::path d = fs::path(base ? base : "/tmp") / ("nw-store-fuzz-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& dir = Folder();
    for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    std::ofstream(dir / "prefs.db", std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const auto before = Snapshot(dir);
    std::string error;
    auto store = SqlitePrefs::Open(dir.string(), error);
    if (store) {
        // A store it accepts reads back what it holds and takes a write.
        for (const Prefs::Entry& e : store->All())
            if (!store->Has(e.key)) std::abort();
        store->SetInt("fuzz", 1);
        if (!store->Saved()) std::abort();
        return 0;
    }
    if (error.find((dir / "prefs.db").string()) == std::string::npos) std::abort();  // names the file
    if (size > 0 && Snapshot(dir) != before) std::abort();                           // and leaves it
    return 0;
}
