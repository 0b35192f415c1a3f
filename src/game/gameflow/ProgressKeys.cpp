/*
 * Resets progress by storing 0 under each key, deleting none.
 */
#include "game/gameflow/ProgressKeys.h"

#include "platform/Prefs.h"

void WipeProgress(Prefs& prefs) {
    for (const char* key : PROGRESS_WIPE_KEYS) prefs.SetInt(key, 0);
}
