#pragma once
// What every test folder shares: an in-memory store, and scenes loaded from JSON text.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/Prefs.h"
#include "runtime/core/Engine.h"

class MemoryPrefs : public Prefs {
public:
    int GetInt(const std::string& k, int d) const override {
        auto it = values_.find(k);
        return it == values_.end() || it->second.isFloat ? d : it->second.intValue;
    }
    float GetFloat(const std::string& k, float d) const override {
        auto it = values_.find(k);
        return it == values_.end() || !it->second.isFloat ? d : it->second.floatValue;
    }
    void SetInt(const std::string& k, int v) override {
        values_[k] = {k, false, v, 0.0f};
        NoteChange();
    }
    void SetFloat(const std::string& k, float v) override {
        values_[k] = {k, true, 0, v};
        NoteChange();
    }
    std::vector<Entry> All() const override {
        std::vector<Entry> out;
        for (auto& [k, e] : values_) out.push_back(e);
        return out;
    }

private:
    std::map<std::string, Entry> values_;
};

// A folder of this test process's own, removed when it exits: ctest runs tests side by side,
// so a fixed scratch path would let one test read another's half-written file.
inline const std::filesystem::path& ScratchDir() {
    struct Dir {
        std::filesystem::path path = std::filesystem::path(NW_BINARY_DIR) / "scratch" / std::to_string(::getpid());
        Dir() {
            std::filesystem::remove_all(path);
            std::filesystem::create_directories(path);
        }
        ~Dir() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Dir dir;
    return dir.path;
}

inline std::string ScratchFile(const std::string& name) { return (ScratchDir() / name).string(); }

// Writes the JSON to a scene file named NAME in this process's scratch folder and loads it at
// once; "" on success, else the load error.
inline std::string LoadSceneText(Engine& engine, const std::string& json, const std::string& name) {
    const auto file = ScratchFile(name + ".json");
    std::ofstream(file) << json;
    std::string error;
    engine.LoadNow(file, error);
    return error;
}
