#include "game/GameRegistry.h"

#include "game/frontend/AdManager.h"
#include "game/frontend/IntroScript.h"
#include "game/frontend/MenuController.h"
#include "game/frontend/NetworkCheckScript.h"
#include "game/frontend/QualitySetter.h"
#include "game/gameflow/GameControl.h"
#include "game/nurse/Nurse.h"
#include "game/player/CameraControl.h"
#include "game/player/CameraEffects.h"
#include "game/player/FixedTouchField.h"
#include "game/player/MovementControls.h"
#include "game/player/PlayerControl.h"
#include "game/player/TouchControl.h"
#include "runtime/core/Registry.h"

void RegisterGameBehaviours(Registry& r) {
    // Game flow and player.
    r.Add<GameControl>("GameControl");
    r.Add<PlayerControl>("PlayerControl");
    r.Add<MovementControls>("MovementControls");
    r.Add<FixedTouchField>("FixedTouchField");
    r.Add<TouchControl>("TouchControl");
    r.Add<CameraControl>("CameraControl");
    r.Add<CameraShake>("CameraShake");
    r.Add<LookAt>("LookAt");
    r.Add<Rotation>("Rotation");
    // The Nurse.
    r.Add<Nurse>("Nurse");

    // The building: hiding, doors, traps.

    // Keys and puzzle items.

    // Power and weapons.

    // Scares and ambient sound.

    // Front end.
    r.Add<MenuController>("MenuController");
    r.Add<IntroScript>("IntroScript");
    r.Add<NetworkCheckScript>("NetworkCheckScript");
    r.Add<QualitySetter>("QualitySetter");
    r.Add<AdManager>("AdManager");
}
