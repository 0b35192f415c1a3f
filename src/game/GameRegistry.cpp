#include "game/GameRegistry.h"

#include "game/frontend/AdManager.h"
#include "game/frontend/QualitySetter.h"
#include "game/gameflow/GameControl.h"
#include "game/nurse/FireWeaponScript.h"
#include "game/nurse/Nurse.h"
#include "game/player/CameraControl.h"
#include "game/player/CameraEffects.h"
#include "game/player/FixedTouchField.h"
#include "game/player/MovementControls.h"
#include "game/player/PlayerControl.h"
#include "game/player/TouchControl.h"
#include "game/world/FuelCanCollectible.h"
#include "game/world/Pickups.h"
#include "game/world/Power.h"
#include "platform/Registry.h"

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
    r.Add<FuelCanCollectible>("FuelCanCollectible");

    // Power and weapons.
    r.Add<GeneratorTrigger>("GeneratorTrigger");
    r.Add<LeverScript>("LeverScript");
    r.Add<BulletMaker>("BulletMaker");
    r.Add<GunCollectible>("GunCollectible");
    r.Add<ShellCollectible>("ShellCollectible");
    r.Add<SixthSenseCollectible>("SixthSenseCollectible");
    r.Add<FireWeaponScript>("FireWeaponScript");

    // Scares and ambient sound.

    // Front end.
    r.Add<QualitySetter>("QualitySetter");
    r.Add<AdManager>("AdManager");
}
