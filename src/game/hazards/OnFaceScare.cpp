#include "game/hazards/OnFaceScare.h"

#include "game/common/Show.h"
#include "game/player/PlayerControl.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Binder.h"
#include "platform/Random.h"

void OnFaceScare::Bind(Binder& b) {
    b("ScareGlitch", ScareGlitch);
    b("ScareSound", ScareSound);
    b("Player", Player);
    b.Op("ShowScare", &OnFaceScare::ShowScare);  // scripts show one at will
}

void OnFaceScare::Start() { Invoke(&OnFaceScare::ShowScare, static_cast<float>(GetRandom().Range(FIRST_MIN, FIRST_END))); }

// The glitch shows even over a dead player; only its sound is held back.
void OnFaceScare::ShowScare() {
    if (ScareGlitch) ScareGlitch->Play();
    if (!(Player && Player->isDead())) PlayUnlessPlaying(ScareSound);
    Invoke(&OnFaceScare::ShowScare, static_cast<float>(GetRandom().Range(NEXT_MIN, NEXT_END)));
}
