/*
 * Restarts its bound sound on each Play; an unset Sound is skipped.
 */
#include "game/common/ClickSound.h"

#include "game/common/Show.h"
#include "platform/Binder.h"

void ClickSound::Bind(Binder& b) {
    b("Sound", Sound);
    b.Op("Play", &ClickSound::Play);
}

void ClickSound::Play() { PlayFromStart(Sound); }
