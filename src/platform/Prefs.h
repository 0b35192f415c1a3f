#pragma once
// The preferences store: ints and floats by string key, kept across runs.
// A write is visible to every later read at once and survives the process being killed.
#include <cstdint>
#include <string>
#include <vector>

class Prefs {
public:
    virtual ~Prefs() = default;
    virtual int GetInt(const std::string& key, int defaultValue) const = 0;
    virtual float GetFloat(const std::string& key, float defaultValue) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;

    struct Entry {
        std::string key;
        bool isFloat;
        int intValue;
        float floatValue;
    };
    // Every stored key, sorted by key (for `prefs list` and scripts).
    virtual std::vector<Entry> All() const = 0;

    // Moves whenever a stored value may have changed (every set): a reader that keeps what it
    // read need not look again while this stands.
    uint64_t Changes() const { return changes_; }

protected:
    void NoteChange() { ++changes_; }

private:
    uint64_t changes_ = 0;
};
