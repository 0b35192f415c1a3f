/*
 * Ties the game's behaviour classes to the text names that scene data uses for them. The one
 * function is a flat run of calls with no branch, result or state of its own, so its whole effect
 * lands in the Registry passed in. Each call pairs a class, given as the template argument, with a
 * string spelled the same as that class. The groups only sort the list for readers; no code
 * depends on them.
 */
#include "game/GameRegistry.h"

#include "game/common/ClickSound.h"
#include "game/common/FlashGuard.h"
#include "game/frontend/AdManager.h"
#include "game/frontend/ComfortSettings.h"
#include "game/frontend/IntroScript.h"
#include "game/frontend/KeyBindings.h"
#include "game/frontend/KeyHint.h"
#include "game/frontend/MenuController.h"
#include "game/frontend/NetworkCheckScript.h"
#include "game/frontend/QualitySetter.h"
#include "game/frontend/SettingsPanel.h"
#include "game/frontend/TouchLayoutEditor.h"
#include "game/frontend/SoundSettings.h"
#include "game/frontend/SwitchRow.h"
#include "game/gameflow/GameControl.h"
#include "game/hazards/FootHolderScript.h"
#include "game/hazards/Spears.h"
#include "game/hazards/TrapSpawner.h"
#include "game/hazards/Traps.h"
#include "game/hazards/Ambient.h"
#include "game/hazards/OnFaceScare.h"
#include "game/hazards/Scares.h"
#include "game/nurse/FireWeaponScript.h"
#include "game/nurse/Nurse.h"
#include "game/nurse/NurseSpot.h"
#include "game/player/CameraControl.h"
#include "game/player/Captions.h"
#include "game/player/CameraEffects.h"
#include "game/player/FixedTouchField.h"
#include "game/player/MapView.h"
#include "game/player/MovementControls.h"
#include "game/player/PlayerControl.h"
#include "game/player/TouchControl.h"
#include "game/world/Crowbar.h"
#include "game/world/DoorScript.h"
#include "game/world/FakeDoorScript.h"
#include "game/world/FinalDoorScript.h"
#include "game/world/FuelCanCollectible.h"
#include "game/world/FuelPlacement.h"
#include "game/world/Fuses.h"
#include "game/world/HideScript.h"
#include "game/world/KeyItems.h"
#include "game/world/Pickups.h"
#include "game/world/Power.h"
#include "game/world/StorageInteractable.h"
#include "platform/Registry.h"

// Adding a behaviour takes two edits: an include that declares the class, and a line here with the
// type and its name. The compiler checks the type but not the string, so a misspelt name still
// builds and leaves scene data asking for a name that was not added.
void RegisterGameBehaviours(Registry& r) {
    // Shared.
    r.Add<ClickSound>("ClickSound");
    // Belongs on the effect's own object: it slows clips on that object's Animation, while its
    // dimming also reaches images and lights on the children below.
    r.Add<FlashGuard>("FlashGuard");
    // Game flow and player.
    r.Add<GameControl>("GameControl");
    r.Add<PlayerControl>("PlayerControl");
    r.Add<MovementControls>("MovementControls");
    r.Add<MapView>("MapView");
    r.Add<FixedTouchField>("FixedTouchField");
    r.Add<TouchControl>("TouchControl");
    r.Add<Captions>("Captions");
    r.Add<CameraControl>("CameraControl");
    // No include is named after CameraShake, LookAt or Rotation; one of the headers above declares
    // them under another file name. Do not drop an include just because no line here matches it.
    r.Add<CameraShake>("CameraShake");
    r.Add<LookAt>("LookAt");
    r.Add<Rotation>("Rotation");
    // The Nurse.
    r.Add<Nurse>("Nurse");
    r.Add<NurseSpot>("NurseSpot");

    // The building: hiding, doors, traps.
    r.Add<HideScript>("HideScript");
    r.Add<DoorScript>("DoorScript");
    r.Add<FakeDoorScript>("FakeDoorScript");
    r.Add<FinalDoorScript>("FinalDoorScript");
    r.Add<SwingingAxeTrap>("SwingingAxeTrap");
    r.Add<WiredBoobyTrapScript>("WiredBoobyTrapScript");
    r.Add<SpearScript>("SpearScript");
    r.Add<SpearSpawner>("SpearSpawner");
    r.Add<SawbladeActivator>("SawbladeActivator");
    r.Add<FootHolderScript>("FootHolderScript");
    r.Add<TrapSpawner>("TrapSpawner");

    // Keys and puzzle items.
    r.Add<KeyScript>("KeyScript");
    r.Add<LockerTriggerScript>("LockerTriggerScript");
    // InteractionZone, the helper held as a member by usable objects, is not a Behaviour itself
    // and so has no line here.
    r.Add<StorageInteractable>("StorageInteractable");
    r.Add<CrowbarSpawner>("CrowbarSpawner");
    r.Add<CrowbarCollectible>("CrowbarCollectible");
    r.Add<PlankScript>("PlankScript");
    r.Add<FuseSpawner>("FuseSpawner");
    // FuseSpawner, FuseScript and FusePlacement differ only in their endings. Swapping two of the
    // strings would still compile and tie each name to the wrong class.
    r.Add<FuseScript>("FuseScript");
    r.Add<FusePlacement>("FusePlacement");
    r.Add<FuelCanCollectible>("FuelCanCollectible");
    r.Add<FuelPlacement>("FuelPlacement");

    // Power and weapons.
    r.Add<GeneratorTrigger>("GeneratorTrigger");
    r.Add<LeverScript>("LeverScript");
    r.Add<BulletMaker>("BulletMaker");
    r.Add<GunCollectible>("GunCollectible");
    r.Add<ShellCollectible>("ShellCollectible");
    r.Add<SixthSenseCollectible>("SixthSenseCollectible");
    r.Add<FireWeaponScript>("FireWeaponScript");

    // Scares and ambient sound.
    r.Add<BabyTrigger>("BabyTrigger");
    r.Add<BabyScript>("BabyScript");
    r.Add<DropDownScare>("DropDownScare");
    r.Add<DropDownDisappear>("DropDownDisappear");
    r.Add<GasSmokeScare>("GasSmokeScare");
    r.Add<KnockScareTrigger>("KnockScareTrigger");
    r.Add<LockerScareTrigger>("LockerScareTrigger");
    r.Add<OnFaceScare>("OnFaceScare");
    r.Add<ScareTriggerScript>("ScareTriggerScript");
    r.Add<TriggeredPhotoGlitch>("TriggeredPhotoGlitch");
    r.Add<AmbientScript>("AmbientScript");
    r.Add<SurroundAmbientScript>("SurroundAmbientScript");

    // Front end.
    r.Add<MenuController>("MenuController");
    r.Add<IntroScript>("IntroScript");
    r.Add<NetworkCheckScript>("NetworkCheckScript");
    r.Add<QualitySetter>("QualitySetter");
    // Used in the menu as well as the pause menu, so its camera and player references may be
    // empty.
    r.Add<ComfortSettings>("ComfortSettings");
    r.Add<KeyBindings>("KeyBindings");
    r.Add<KeyHint>("KeyHint");
    r.Add<SettingsPanel>("SettingsPanel");
    r.Add<TouchLayoutEditor>("TouchLayoutEditor");
    r.Add<TouchLayoutHandle>("TouchLayoutHandle");
    r.Add<SwitchRow>("SwitchRow");
    r.Add<SoundSettings>("SoundSettings");
    // The strings in its Bind are names for scene data too, so renaming one there needs the same
    // care as here.
    r.Add<AdManager>("AdManager");
}
