/*
 * Runs the command line's view of the stored prefs: one verb, checked for its argument count
 * before the store is opened. Setting a value passes two gates, first the game's own table of keys
 * and ranges, which --force skips, then the text rules of the store, which it does not. Changes
 * count as done only once the store reports them saved.
 */
#include "app/PrefsCommand.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <limits>

#include "app/KnownKeys.h"
#include "game/gameflow/ProgressKeys.h"
#include "runtime/prefs/SqlitePrefs.h"

namespace {

constexpr const char* USAGE =
    "usage: nightward prefs list | get KEY | set KEY VALUE [--force] | reset-progress [--data-dir DIR]";

// The bounds hold whether char is signed or not: a byte above 0x7f is either negative, and below
// 0x21, or larger than 0x7e.
bool ValidKey(const std::string& key) {
    if (key.empty()) return false;
    for (const char c : key)
        if (c < 0x21 || c > 0x7e) return false;  // printable ASCII, no spaces
    return true;
}

// One optional sign, then at least one digit: "+7" passes, while "", "-" and "7.0" do not.
bool IsIntegerText(const std::string& text) {
    const size_t start = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (start == text.size()) return false;
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// to_string writes six decimals, so 0.5 comes as "0.500000" and is cut to "0.5". For 10 the point
// stops the trimming at "10.", which keeps the zero of the ten, and then the point goes too.
std::string Number(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

// True means no objection from this check, not that the value is good: a malformed key passes here
// and is refused by SetPrefFromText, so the two must be called in this order.
bool CheckKnownPref(const std::string& key, const std::string& text, std::string& error) {
    if (!ValidKey(key)) return true;  // SetPrefFromText says why
    const StoredKey* known = FindKnownKey(key);
    if (!known) {
        const std::string near = NearestKnownKey(key);
        error = "'" + key + "' is not a key the game uses" + (near.empty() ? "" : " (did you mean '" + near + "'?)") +
                "; --force stores it anyway";
        return false;
    }
    // What is not a number, or not one the store can hold, SetPrefFromText refuses in its own words.
    double v = 0.0;
    // from_chars does not accept a leading '+', so it is stepped over.
    const char* first = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) ||
        std::fabs(v) > (known->isFloat ? double(std::numeric_limits<float>::max()) : double(std::numeric_limits<int>::max())))
        return true;
    // Text with a point is refused even when its value is whole: "2.0" would otherwise be stored
    // as a float under a key the game keeps as an integer.
    if (!known->isFloat && !IsIntegerText(text)) {
        error = "'" + key + "' takes a whole number from " + Number(known->min) + " to " + Number(known->max) +
                " (got '" + text + "')";
        return false;
    }
    if (v < known->min || v > known->max) {
        error = "'" + key + "' takes " + Number(known->min) + " to " + Number(known->max) + " (got " + text +
                "); --force stores it anyway";
        return false;
    }
    return true;
}

// Shows the type as well as the value: integer 3 prints "3", float 3 prints "3.0", and setting
// "3.0" again gives a float. to_chars writes the shortest text that reads back as the same float.
std::string FormatPref(bool isFloat, int intValue, float floatValue) {
    if (!isFloat) return std::to_string(intValue);
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, floatValue);
    std::string s(buf, ec == std::errc() ? end : buf);
    // The finite test keeps "inf" and "nan" from gaining a ".0".
    if (std::isfinite(floatValue) && s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

bool SetPrefFromText(Prefs& prefs, const std::string& key, const std::string& text, std::string& error) {
    if (!ValidKey(key)) {
        error = "the key '" + key + "' must be printable ASCII with no spaces";
        return false;
    }
    const StoredKey* known = FindKnownKey(key);
    // A key keeps its float type when the table or an entry already in the store says so. For such
    // a key "1" is stored as 1.0 and not as an integer.
    bool storedAsFloat = known && known->isFloat;
    for (const Prefs::Entry& e : prefs.All())
        if (e.key == key) storedAsFloat = storedAsFloat || e.isFloat;

    const char* first = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
    const char* last = text.data() + text.size();
    if (IsIntegerText(text) && !storedAsFloat) {
        // Parsed in a wider type so that 2147483648 is seen to be too large before the cast;
        // longer numbers are caught by ec.
        long long v = 0;
        const auto [end, ec] = std::from_chars(first, last, v);
        if (ec != std::errc() || end != last || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            error = "the value '" + text + "' is outside the 32-bit integer range";
            return false;
        }
        prefs.SetInt(key, static_cast<int>(v));
        return true;
    }
    float f = 0.0f;
    const auto [end, ec] = std::from_chars(first, last, f);
    if (text.empty() || ec != std::errc() || end != last || !std::isfinite(f)) {
        error = "the value '" + text + "' is not a number (give an integer like 3 or a float like 0.25)";
        return false;
    }
    prefs.SetFloat(key, f);
    return true;
}

int RunPrefsCommand(const std::vector<std::string>& args, const std::string& dataDir, bool force) {
    const std::string verb = args.empty() ? "" : args[0];
    // The count includes the verb itself, and 0 stands for an unknown or absent one.
    const size_t want = verb == "get" ? 2 : verb == "set" ? 3 : verb == "list" || verb == "reset-progress" ? 1 : 0;
    if (want == 0 || args.size() != want) {
        std::cerr << (want == 0 && !verb.empty() ? "unknown prefs command '" + verb + "'\n" : "") << USAGE << "\n";
        return 2;
    }
    std::string error;
    auto store = SqlitePrefs::Open(dataDir, error);
    if (!store) {
        std::cerr << error << "\n";
        return 2;
    }
    if (verb == "list") {
        for (const Prefs::Entry& e : store->All())
            std::cout << e.key << " = " << FormatPref(e.isFloat, e.intValue, e.floatValue) << "\n";
    } else if (verb == "get") {
        for (const Prefs::Entry& e : store->All()) {
            if (e.key != args[1]) continue;
            std::cout << FormatPref(e.isFloat, e.intValue, e.floatValue) << "\n";
            // Ends here with 0, past the save check below, as a lookup writes nothing.
            return 0;
        }
        std::cerr << "'" << args[1] << "' is not stored in " << store->File() << "\n";
        return 1;
    } else if (verb == "set") {
        if (!force && !CheckKnownPref(args[1], args[2], error)) {
            std::cerr << "prefs set: " << error << "\n";
            return 2;
        }
        if (!SetPrefFromText(*store, args[1], args[2], error)) {
            std::cerr << "prefs set: " << error << "\n";
            return 2;
        }
    } else {
        // The count check above has turned away other verbs, so only reset-progress arrives here.
        WipeProgress(*store);
    }
    // A write that did not reach the file is a failure, whatever the store keeps in memory.
    if (!store->Saved()) {
        std::cerr << "prefs " << verb << ": nothing was saved to " << store->File() << ": " << store->SaveError() << "\n";
        return 1;
    }
    if (verb == "reset-progress")
        std::cout << "wrote 0 to " << PROGRESS_WIPE_KEYS.size() << " progress keys in " << store->File() << "\n";
    return 0;
}
