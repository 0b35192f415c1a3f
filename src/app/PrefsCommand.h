#pragma once
// `nightward prefs`: inspect and repair the saves from the command line.
#include <string>
#include <vector>

class Prefs;

// Runs `list`, `get KEY`, `set KEY VALUE` or `reset-progress` on the store in dataDir; the exit code
// (0 done, 1 `get` of a key that is not stored, 2 bad arguments or a store that cannot be used).
// `set` refuses a key the game does not use and a value outside its key's range unless forced.
int RunPrefsCommand(const std::vector<std::string>& args, const std::string& dataDir, bool force = false);

// True when KEY is one the game uses and TEXT lies in its range; else false with the reason
// (naming the nearest known key for a misspelt one).
bool CheckKnownPref(const std::string& key, const std::string& text, std::string& error);

// Stores VALUE under KEY: an int when it reads as an integer, else a float (an integer given for a
// key already stored as a float, or one the game reads as a float, stays a float, so
// `set sensitivity 2` keeps working for the game).
// False, with the reason in error, for a key that is not plain ASCII or a value that is not a number.
bool SetPrefFromText(Prefs& prefs, const std::string& key, const std::string& text, std::string& error);

// An int as itself, a float in its shortest exact form, always with a '.' or an exponent ("2.0").
std::string FormatPref(bool isFloat, int intValue, float floatValue);
